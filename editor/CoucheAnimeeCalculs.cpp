/*
 * Computes the moving layer's numbers: the right reel's angle, the wrapping mm:ss counter text,
 * and the lamps, each speed lamp lit within 0.1 ips.
 */
#include "editor/CoucheAnimee.h"

#include <cmath>

namespace korvane::dessin
{

float angleBobineDroite (float angleGauche)
{
    return std::fmod (angleGauche * 0.84f / 0.56f, 6.2831855f);
}

juce::String texteCompteur (double secondes)
{
    const int s = (int) std::floor (secondes);
    // Example: 6005.7 s floors to 6005, which is 100 min 5 s, shown as 00:05.
    return juce::String ((s / 60) % 100).paddedLeft ('0', 2) + ":" + juce::String (s % 60).paddedLeft ('0', 2);
}

std::array<float, 4> voyantsAllumes (float vitesse, bool enLecture)
{
    const auto proche = [vitesse] (float cible) { return std::abs (vitesse - cible) < 0.1f ? 1.0f : 0.0f; };
    return { proche (7.5f), proche (15.0f), proche (30.0f), enLecture && vitesse > 0.0f ? 1.0f : 0.0f };
}
} // namespace korvane::dessin
