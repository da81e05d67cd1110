#pragma once

#include <juce_core/juce_core.h>

namespace korvane::reseau
{
/** Renders a value as single-line JSON in the layout of JUCE's writer ({"a": 1, "b": [1, 2]},
    members in insertion order), except for strings and floating-point numbers. Every
    character other than a control character goes out as its own UTF-8 bytes, and the
    control characters without a short escape as \u00xx. Numbers are written by
    texteNombre. Non-finite numbers, void and anything that has no JSON form become null. */
juce::String texteJson (const juce::var& valeur);

/** A finite double as JSON text with at most 15 decimal places, which reads back as the same
    double whenever 15 places can hold it (and as the nearest 15-place value otherwise).
    Below 1e17 in magnitude the notation is fixed, with at least one decimal ("2.0", "0.5",
    "0.000001"), so that a reader still tells it from an integer; above, an integer mantissa of
    at most 17 digits and an exponent ("12345678901234567e4"), so that no reader has to
    accumulate a long run of digits. JUCE 7.0.5's writer ignores its decimal-places argument
    and writes up to 20 decimals. */
juce::String texteNombre (double nombre);

/** The same text as UTF-8 bytes, without terminator. */
juce::MemoryBlock octetsJson (const juce::var& valeur);
} // namespace korvane::reseau
