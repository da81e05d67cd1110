#pragma once

#include "autocalibration/Auto.h"

/** The tests' one view into the auto-calibration, for what its users do not see: the
    state and position written directly, the capture itself, whether the audio thread may append to it, the values kept for the
    undo, the clock of the 25 s limit and the status message written directly. */
struct AccesEssaisAuto
{
    using Auto = korvane::autoreglage::Auto;

    /** Written directly, to draw or click a state without living through it. */
    static std::atomic<int>& etat (Auto& a) { return a.etat; }
    static std::atomic<int>& position (Auto& a) { return a.position; }
    static const juce::AudioBuffer<float>& capture (const Auto& a) { return a.capture; }
    static bool enCapture (const Auto& a) { return a.enCapture.load(); }
    /** Raised by hand, as the audio thread raises it while it appends to the capture. */
    static std::atomic<bool>& dansCapture (Auto& a) { return a.dansCapture; }
    static std::vector<korvane::autoreglage::Reglage>& precedents (Auto& a) { return a.precedents; }
    /** Replaceable, so that a test needs no 25 s wait. */
    static std::function<double()>& horloge (Auto& a) { return a.horloge; }
    static void definirMessage (Auto& a, const juce::String& texte) { a.definirMessage (texte); }
};
