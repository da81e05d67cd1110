#pragma once

#include "core/SorvettaProcessor.h"

/** The tests' one view into the processor's own state, where a step must be checked or set
    directly: its two engines (their meters, latency and preparation), the transport flag,
    the sound version, what the last preparation kept and the legacy output gain's ramp. */
struct AccesEssaisProcesseur
{
    static korvane::Magnetophone& magnetophone (SorvettaProcessor& p) { return p.magnetophone; }
    static korvane::Magnetophone11& magnetophone11 (SorvettaProcessor& p) { return p.magnetophone11; }
    static std::atomic<bool>& enLecture (SorvettaProcessor& p) { return p.enLecture; }
    static std::atomic<int>& moteur (SorvettaProcessor& p) { return p.moteur; }
    static double frequence (const SorvettaProcessor& p) { return p.frequence; }
    static int tailleBloc (const SorvettaProcessor& p) { return p.tailleBloc; }
    static float& gainSortie (SorvettaProcessor& p) { return p.gainSortie; }
};
