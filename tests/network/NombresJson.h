#pragma once

#include <juce_core/juce_core.h>

// Reading the numbers of a JSON text as written, to check how they are written.
namespace essaisReseau
{
/** Each number of a JSON text outside strings, as written. */
inline juce::StringArray nombresDe (const juce::String& json)
{
    juce::StringArray nombres;
    bool dansChaine = false, echappe = false;
    juce::String courant;
    for (const auto c : json)
    {
        if (dansChaine)
        {
            dansChaine = echappe || c != '"';
            echappe = ! echappe && c == '\\';
            continue;
        }
        if (juce::CharacterFunctions::isDigit (c) || (courant.isNotEmpty() && juce::String ("+-.eE").containsChar (c))
            || (courant.isEmpty() && c == '-'))
        {
            courant += juce::String::charToString (c);
            continue;
        }
        if (courant.isNotEmpty())
            nombres.add (courant);
        courant.clear();
        dansChaine = c == '"';
    }
    return nombres;
}

/** Decimal places of a JSON number's text: digits after the point, less the exponent. */
inline int decimalesDe (const juce::String& nombre)
{
    const auto mantisse = nombre.upToFirstOccurrenceOf ("e", false, true);
    const int exposant =
        nombre.containsIgnoreCase ("e") ? nombre.fromFirstOccurrenceOf ("e", false, true).getIntValue() : 0;
    const int apresLePoint =
        mantisse.containsChar ('.') ? mantisse.fromFirstOccurrenceOf (".", false, false).length() : 0;
    return juce::jmax (0, apresLePoint - exposant);
}
} // namespace essaisReseau
