/*
 * Implements a toggle parameter that stores only 0 or 1 and borrows its value texts from an inner
 * AudioParameterBool.
 */
#include "core/ParametreBascule.h"
#include "core/AppelHote.h"

// valeur is initialised from valeurDefaut, which works because the header declares valeurDefaut
// before valeur.
ParametreBascule::ParametreBascule (const juce::ParameterID& id, const juce::String& nom, bool parDefaut)
    : juce::RangedAudioParameter (id, nom),
      valeurDefaut (parDefaut ? 1.0f : 0.0f),
      valeur (valeurDefaut),
      textes (id, nom, parDefaut)
{
}

void ParametreBascule::setValue (float nouvelle)
{
    // With 0.5 rounding up, 0.27 stores 0 and 0.5 stores 1.
    valeur.store (nouvelle >= 0.5f ? 1.0f : 0.0f);
}

juce::String ParametreBascule::getText (float normalisee, int longueurMax) const
{
    // The call goes through the AudioProcessorParameter base, where getText is public, so it
    // dispatches to the inner toggle's override.
    return korvane::hote::proteger (
        [&] { return static_cast<const juce::AudioProcessorParameter&> (textes).getText (normalisee, longueurMax); },
        juce::String());
}

float ParametreBascule::getValueForText (const juce::String& texte) const
{
    return korvane::hote::proteger (
        [&] { return static_cast<const juce::AudioProcessorParameter&> (textes).getValueForText (texte); },
        valeur.load());
}
