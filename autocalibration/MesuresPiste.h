#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace korvane::autoreglage
{
/** Crest factor of the loud part of a track and the squash it calls for. */
struct MesureCrete
{
    double crete = 0.0; // dB, 20·log10 (peak ÷ RMS)
    double cible = 3.0; // dB of peak squash, 2..4
};

/** Crest factors below this many dB are a constant level: far above the rounding of the
    computation, far below the crest of any real track. */
inline constexpr double creteNulleDb = 1e-6;

/** Peak and mean square of every whole 100 ms window, in time order. */
struct Fenetres
{
    std::vector<double> cretes;
    std::vector<double> puissances;
    int longueur = 1;

    /** The largest window peak, 0 without windows. */
    double creteMax() const;
};

/** Cuts the first one or two channels into whole windows of lround (0.1 × rate) samples,
    each sample read as the engines read it (echantillonEntree). */
Fenetres mesurerFenetres (const juce::AudioBuffer<float>& audio, double frequence);

/** Windows under a tenth of the loudest peak are left out, so a quiet intro does not
    count. {0, 3} when nothing usable was heard, a constant level included. */
MesureCrete mesurerCrete (const juce::AudioBuffer<float>& audio, double frequence);
} // namespace korvane::autoreglage
