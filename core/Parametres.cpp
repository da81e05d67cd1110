/*
 * Builds the parameter layout from the description table, in table order. Each entry becomes a
 * ParametreReel, a choice parameter or a ParametreBascule, according to its kind. Reals flagged as
 * decibels format their text with texteDb.
 */
#include "core/AppelHote.h"
#include "core/ParametreBascule.h"
#include "core/ParametreReel.h"
#include "core/SorvettaProcessor.h"
#include "core/TableParametres.h"

juce::String texteDb (float valeur, int)
{
    return korvane::hote::proteger (
        [valeur] {
        const auto texte = juce::String ((double) valeur, 1);
        // With one decimal, 0.04 prints as "0.0", so only values above it get a sign: 0.3 shows as
        // "+0.3", while 0.04 stays "0.0".
        return valeur > 0.04f ? "+" + texte : texte;
        },
        juce::String());
}

namespace
{
using namespace korvane::parametres;

std::unique_ptr<juce::RangedAudioParameter> creer (const Description& d)
{
    const juce::ParameterID id { d.id, d.versionHint };
    const auto nom = juce::String::fromUTF8 (d.nom);
    switch (d.genre)
    {
        case Genre::reel:
        {
            auto attributs =
                juce::AudioParameterFloatAttributes().withLabel (d.plage.unite).withAutomatable (d.automatisable);
            if (d.plage.enDecibels)
                attributs = attributs.withStringFromValueFunction (texteDb);
            const juce::NormalisableRange<float> plage (d.plage.min, d.plage.max, d.plage.pas);
            return std::make_unique<ParametreReel> (id, nom, plage, d.defaut, attributs);
        }
        case Genre::choix:
        {
            // The float default is truncated to the index of the default choice, so 2.0 selects
            // the third text.
            return std::make_unique<juce::AudioParameterChoice> (id, nom, textesChoix (d), (int) d.defaut);
        }
        // The toggle case breaks out of the switch so that every Genre is named in it. The return
        // after the switch builds the toggle, and it also catches any value outside the three
        // kinds.
        case Genre::bascule: break;
    }
    // Any stored default above 0.5 makes the toggle start on.
    return std::make_unique<ParametreBascule> (id, nom, d.defaut > 0.5f);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout SorvettaProcessor::creerParametres()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& description : table)
        layout.add (creer (description));
    return layout;
}
