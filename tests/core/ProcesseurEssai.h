#pragma once

#include "core/SorvettaProcessor.h"

// Helpers shared by the processor tests.
namespace essaiProcesseur
{
/** Prepares as a host does: JUCE's rate and block first, then prepareToPlay. */
inline void preparer (SorvettaProcessor& p, double fs, int bloc)
{
    p.setRateAndBufferSizeDetails (fs, bloc);
    p.prepareToPlay (fs, bloc);
}

/** Sets a parameter by its denormalised value, as the host-notifying paths do. */
inline void regler (SorvettaProcessor& p, const char* id, float valeur)
{
    auto* param = p.parametres.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (valeur));
}

inline float valeur (SorvettaProcessor& p, const char* id) { return p.parametres.getRawParameterValue (id)->load(); }
} // namespace essaiProcesseur
