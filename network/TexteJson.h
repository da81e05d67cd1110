#pragma once

#include <juce_core/juce_core.h>

namespace korvane::reseau
{
/** Renders a value as single-line JSON in the layout of JUCE's writer ({"a": 1, "b": [1, 2]},
    members in insertion order, numbers as JUCE formats them), except for strings: every
    character other than a control character goes out as its own UTF-8 bytes, and the
    control characters without a short escape as \u00xx. Non-finite numbers, void and
    anything that has no JSON form become null. */
juce::String texteJson (const juce::var& valeur);

/** The same text as UTF-8 bytes, without terminator. */
juce::MemoryBlock octetsJson (const juce::var& valeur);
} // namespace korvane::reseau
