#pragma once

#include "autocalibration/Abandon.h"
#include "engine/Magnetophone.h"
#include "engine_legacy/Magnetophone11.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace korvane::autoreglage
{
/** Runs a freshly prepared private engine (2× oversampling, blocks of tailleBlocMax) over the
    whole capture at these settings, and returns the mean over the loud windows of each
    window's largest per-sample squash, in dB. Windows under a tenth of the loudest peak
    are left out. Every call starts from a new engine, so runs do not influence each other.
    The run stops before any chunk of tailleBlocMax samples once `abandon` is raised. */
double mesurerTassement (const juce::AudioBuffer<float>& audio, double frequence,
                         const Magnetophone::Reglages& reglages, const Abandon& abandon = Abandon::jamais());

/** The same with the "SON 1.1" engine. */
double mesurerTassement11 (const juce::AudioBuffer<float>& audio, double frequence,
                           const Magnetophone11::Reglages& reglages, const Abandon& abandon = Abandon::jamais());
} // namespace korvane::autoreglage
