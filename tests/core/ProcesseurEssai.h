#pragma once

#include "core/SorvettaProcessor.h"
#include "support/SignauxEssai.h"

// Helpers shared by the processor tests.
namespace essaiProcesseur
{
/** Prepares as a host does: JUCE's rate and block first, then prepareToPlay. */
inline void preparer (SorvettaProcessor& p, double fs, int bloc)
{
    p.setRateAndBufferSizeDetails (fs, bloc);
    p.prepareToPlay (fs, bloc);
}

using korvane::essais::regler;

inline float valeur (SorvettaProcessor& p, const char* id)
{
    return p.parametres.getRawParameterValue (id)->load();
}
} // namespace essaiProcesseur
