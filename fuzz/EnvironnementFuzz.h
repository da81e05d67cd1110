#pragma once

#include "core/SorvettaProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// What every fuzz target shares: a JUCE environment, one processor kept for the whole run
// (state carries over from input to input, as in a host), and the check that ends the run
// on a finding.
namespace korvane::fuzz
{
inline void preparerEnvironnement()
{
    // Headless, and a network range no leader listens on: a real leader on this computer
    // would change parameters behind the fuzzer's back.
    setenv ("DISPLAY", ":5999", 1);
    setenv ("KORVANE_PORT_ESSAI", "65530", 1);
    // Never shut down: at exit, JUCE's own statics are already gone.
    static auto* initialiseur = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiseur);
}

inline SorvettaProcessor& processeur()
{
    static auto* p = new SorvettaProcessor(); // never destroyed: the run ends with exit()
    return *p;
}

/** Lets queued messages (timers, async updates) through now and then, so they never pile up. */
inline void pomperDeTempsEnTemps()
{
    static int compte = 0;
    if (++compte % 1000 == 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

[[noreturn]] inline void constat (const char* texte)
{
    std::fprintf (stderr, "finding: %s\n", texte);
    std::abort();
}

inline void verifierParametresFinis (SorvettaProcessor& p)
{
    for (auto* parametre : p.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (parametre))
            if (! std::isfinite (r->getValue())
                || ! std::isfinite (p.parametres.getRawParameterValue (r->paramID)->load()))
                constat ("non-finite parameter value");
}
} // namespace korvane::fuzz
