#pragma once

#include "autocalibration/Abandon.h"
#include "autocalibration/Resultat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace korvane::autoreglage
{
/** Squash in dB that an engine run at this drive gives; one full run per call, which stops
    early (its value then worth nothing) once the abandon is raised. */
using MesureADrive = std::function<double (float drive, const Abandon& abandon)>;

/** The drive search both sound versions share. */
struct RechercheDrive
{
    /** "Input " or "Drive ". */
    juce::String debutTexte;
    /** Notes that stand before the track note (how the engine was set up to measure). */
    juce::String notesAvant;
    /** Notes that stand after it. */
    juce::String notesApres;

    /** Takes the crest factor, bisects the drive over its whole range until the squash
        meets the target, measures the chosen drive once more and writes the result. The
        runs are spread over `fils` threads (0: as many as filsAnalyse gives), with the
        result of one thread whatever their number; with more than one, `mesurer` must be
        callable from several threads at once. Once `abandon` is raised it returns, with an erreur, as soon as
        the runs under way have stopped. */
    Resultat chercher (const juce::AudioBuffer<float>& audio, double frequence, const MesureADrive& mesurer,
                       const Abandon& abandon = Abandon::jamais(), int fils = 1) const;
};
} // namespace korvane::autoreglage
