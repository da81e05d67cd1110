/*
 * Formats numbers for the French status line, with decimal commas.
 */
#include "autocalibration/TextesReglage.h"

#include <cmath>

namespace korvane::autoreglage
{
juce::String texteDecibels (double valeur)
{
    // Rounded to halves: 2.74 gives 2.5, and −0.2 gives 0, which the ±0.01 test then leaves
    // unsigned.
    const double x = std::round (2.0 * valeur) / 2.0;

    juce::String signe;
    if (x > 0.01)
        signe = "+";
    else if (x < -0.01)
        signe = juce::String::fromUTF8 ("\xe2\x88\x92"); // U+2212

    const double absolu = std::abs (x);
    // Only a half keeps its one decimal: 2.5 gives "2,5", 3.0 gives "3".
    const int decimales = std::abs (x - std::round (x)) > 0.01 ? 1 : 0;
    return signe + juce::String (absolu, decimales).replaceCharacter ('.', ',') + " dB";
}

juce::String texteNombre (double valeur, int decimales)
{
    return juce::String (valeur, decimales).replaceCharacter ('.', ',');
}
} // namespace korvane::autoreglage
