/*
 * Connects the processor's parameters to a network member. The member gets callbacks that snapshot
 * every ranged parameter and that set one parameter by id, in normalised or in plain units, and
 * its thread is then started if it is not already running.
 */
#include "core/SorvettaProcessor.h"

#include <cmath>

using korvane::reseau::creerObjet;

namespace
{
/** A normalised value in the parameter's units, snapped to a legal value. */
float enUnites (const juce::RangedAudioParameter& parametre, float normalisee)
{
    // The value is clamped to 0..1 before conversion, then snapped to a legal value.
    const auto& plage = parametre.getNormalisableRange();
    return plage.snapToLegalValue (plage.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisee)));
}
} // namespace

void SorvettaProcessor::brancherReseau (korvane::reseau::Membre& membre, juce::AudioProcessorValueTreeState& etat)
{
    membre.logiciel = juce::PluginHostType().getHostDescription();
    // The callbacks hold etat by reference, so the parameter state must outlive every call the
    // member makes to them.
    membre.fournirParametres = [&etat] { return instantaneParametres (etat); };
    membre.reglerNormalise = [&etat] (const juce::String& id, float v) { reglerParametreNormalise (etat, id, v); };
    membre.reglerBrut = [&etat] (const juce::String& id, float v) { reglerParametreBrut (etat, id, v); };

    // Calling this again reuses the running thread instead of starting a second one.
    if (! membre.isThreadRunning())
        membre.startThread (juce::Thread::Priority::low);
}

juce::var SorvettaProcessor::instantaneParametres (juce::AudioProcessorValueTreeState& etat)
{
    juce::Array<juce::var> liste;
    for (auto* p : etat.processor.getParameters())
    {
        auto* parametre = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (parametre == nullptr)
            continue;

        // One read of the value and of its text, so that the members agree with each other.
        const float valeur = korvane::parametres::normaliseeFinie (*parametre);
        // The text comes from the same normalised value that is reported as valeur and brut.
        auto texte = parametre->getText (valeur, 1024);
        const auto unite = parametre->getLabel();
        // The unit is added only when the text lacks it, so "3.0 dB" stays as it is rather than
        // becoming "3.0 dB dB".
        if (unite.isNotEmpty() && ! texte.endsWith (unite))
            texte << " " << unite;

        liste.add (creerObjet ({ { "id", parametre->getParameterID() },
                                 { "nom", parametre->getName (40) },
                                 { "valeur", (double) valeur },
                                 { "brut", (double) enUnites (*parametre, valeur) },
                                 { "texte", texte },
                                 { "pas", parametre->getNumSteps() } }));
    }
    return liste;
}

std::optional<float> SorvettaProcessor::lireParametreBrut (juce::AudioProcessorValueTreeState& etat,
                                                           const juce::String& id)
{
    if (const auto* parametre = etat.getParameter (id))
        return enUnites (*parametre, korvane::parametres::normaliseeFinie (*parametre));
    return std::nullopt;
}

void SorvettaProcessor::reglerParametreNormalise (juce::AudioProcessorValueTreeState& etat, const juce::String& id,
                                                  float valeur)
{
    auto* parametre = etat.getParameter (id);
    // NaN is ignored. Other values outside 0..1 are clamped below.
    if (parametre == nullptr || std::isnan (valeur))
        return;

    // The begin and end of a gesture let the host record this as one change.
    parametre->beginChangeGesture();
    parametre->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, valeur));
    parametre->endChangeGesture();
}

void SorvettaProcessor::reglerParametreBrut (juce::AudioProcessorValueTreeState& etat, const juce::String& id,
                                             float valeur)
{
    auto* parametre = etat.getParameter (id);
    if (parametre == nullptr || std::isnan (valeur))
        return;

    const auto& plage = parametre->getNormalisableRange();
    parametre->beginChangeGesture();
    // Clamp, snap, then normalise: with a range of -12 to 24, a value of 30 becomes 24, which
    // becomes 1.0.
    const float borne = juce::jlimit (plage.start, plage.end, valeur);
    parametre->setValueNotifyingHost (plage.convertTo0to1 (plage.snapToLegalValue (borne)));
    parametre->endChangeGesture();
}
