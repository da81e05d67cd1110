#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace korvane::autoreglage
{
/** Parameter ID and value in the parameter's own units (dB for the input drive). */
using Reglage = std::pair<juce::String, float>;

/** The outcome of one analysis. A non-empty erreur means it failed. */
struct Resultat
{
    std::vector<Reglage> reglages;
    juce::String texte;
    juce::String erreur;
};
} // namespace korvane::autoreglage
