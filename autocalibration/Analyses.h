#pragma once

#include "autocalibration/Abandon.h"
#include "autocalibration/Resultat.h"
#include "engine/Magnetophone.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace korvane::autoreglage
{
/** What an analysis needs of the processor, read once on the worker thread. */
struct EntreeAnalyse
{
    int moteur = 2;                  ///< 1: the sound of version 1.1
    Magnetophone::Reglages reglages; ///< the settings of "SON 2.0"
    float grain = 0.0f;              ///< the bias of version 1.1
    bool vitesse30 = false;          ///< version 1.1 at 30 ips
};

/** The processor's analysis function: runs the drive search of the sound version the
    processor had when its settings were read. Each analysis below stops within a chunk of
    an engine run once `abandon` is raised, and its result is then an erreur. Its engine
    runs are spread over `fils` threads (0: filsAnalyse), with the same result whatever
    their number. */
Resultat analyserSelonMoteur (const EntreeAnalyse& entree, const juce::AudioBuffer<float>& audio, double frequence,
                              const Abandon& abandon = Abandon::jamais(), int fils = 0);

/** Drive search for "SON 2.0" on a copy of the settings: measured at 15 ips when the speed
    is Off, in Repro when the mode is Thru or Input, without wow, noise or output gain and
    with the link on; the text tells which of these changed the measurement. */
Resultat analyser (const juce::AudioBuffer<float>& audio, double frequence, Magnetophone::Reglages reglages,
                   const Abandon& abandon = Abandon::jamais(), int fils = 0);

/** Drive search for the sound of version 1.1, at this bias and speed. */
Resultat analyser11 (const juce::AudioBuffer<float>& audio, double frequence, float grain, bool vitesse30,
                     const Abandon& abandon = Abandon::jamais(), int fils = 0);
} // namespace korvane::autoreglage
