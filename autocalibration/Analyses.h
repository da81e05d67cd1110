#pragma once

#include "autocalibration/Resultat.h"
#include "engine/Magnetophone.h"

#include <juce_audio_basics/juce_audio_basics.h>

class SorvettaProcessor;

namespace korvane::autoreglage
{
/** The processor's analysis function: reads the sound version and the parameters once,
    on the worker thread, and runs the drive search of that sound version. */
Resultat analyserSelonMoteur (const SorvettaProcessor& processeur, const juce::AudioBuffer<float>& audio,
                              double frequence);

/** Drive search for "SON 2.0" on a copy of the settings: measured at 15 ips when the speed
    is Off, in Repro when the mode is Thru or Input, without wow, noise or output gain and
    with the link on; the text tells which of these changed the measurement. */
Resultat analyser (const juce::AudioBuffer<float>& audio, double frequence, Magnetophone::Reglages reglages);

/** Drive search for the sound of version 1.1, at this bias and speed. */
Resultat analyser11 (const juce::AudioBuffer<float>& audio, double frequence, float grain, bool vitesse30);
} // namespace korvane::autoreglage
