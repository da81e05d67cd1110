#pragma once

#include <juce_core/juce_core.h>

namespace korvane::autoreglage
{
/** A drive for the status line: nearest 0.5 dB, "+" or "−" (U+2212) outside ±0.01,
    a decimal comma, the decimal dropped when whole: "+6 dB", "−3,5 dB", "0 dB". */
juce::String texteDecibels (double valeur);

/** The value with this many decimals and a decimal comma: (3.04, 1) gives "3,0". */
juce::String texteNombre (double valeur, int decimales);
} // namespace korvane::autoreglage
