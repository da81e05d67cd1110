#include "core/LectureEtat.h"
#include "core/SorvettaProcessor.h"
#include "commun/TexteExterieur.h"

#include <cmath>
#include <limits>

namespace
{
/** A value JUCE would turn into a float parameter value that is not finite. */
bool valeurNonFinie (const juce::var& valeur)
{
    const auto v = static_cast<double> (valeur);
    return ! std::isfinite (v) || std::abs (v) > (double) std::numeric_limits<float>::max();
}
} // namespace

void SorvettaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // copyState holds the parameter state's lock only for the flush and the copy.
    const auto copie = parametres.copyState();
    if (auto xml = copie.createXml())
        copyXmlToBinary (*xml, destData);
}

void SorvettaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = korvane::etat::xmlDepuisChunk (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parametres.state.getType().toString()))
        return;

    // JUCE lets any child carrying a parameter's id set it; only PARAM children may. A value
    // that is not a finite float counts as absent.
    static const juce::Identifier typeParametre ("PARAM"), idPropriete ("id"), valeurPropriete ("value");
    auto arbre = juce::ValueTree::fromXml (*xml);
    bool aUnDrive = false;
    for (int i = arbre.getNumChildren(); --i >= 0;)
    {
        auto enfant = arbre.getChild (i);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parametres.getParameter (enfant[idPropriete].toString()));
        if (! enfant.hasType (typeParametre))
        {
            if (p != nullptr)
                arbre.removeChild (i, nullptr);
            continue;
        }
        aUnDrive = aUnDrive || enfant[idPropriete].toString() == "drive";
        if (p != nullptr && enfant.hasProperty (valeurPropriete) && valeurNonFinie (enfant[valeurPropriete]))
            enfant.setProperty (valeurPropriete, parametres.getRawParameterValue (p->paramID)->load(), nullptr);
    }

    // JUCE would reset a parameter the chunk does not mention to its default; it keeps
    // its current value instead.
    for (auto* parametre : getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parametre))
            if (! arbre.getChildWithProperty (idPropriete, p->paramID).isValid())
            {
                juce::ValueTree enfant (typeParametre);
                enfant.setProperty (idPropriete, p->paramID, nullptr);
                enfant.setProperty (valeurPropriete, parametres.getRawParameterValue (p->paramID)->load(), nullptr);
                arbre.appendChild (enfant, nullptr);
            }
    parametres.replaceState (arbre);

    // Chunks older than the input drive derive it from their bias.
    if (! aUnDrive)
        if (auto* drive = parametres.getParameter ("drive"))
        {
            const float valeur = juce::jlimit (-12.0f, 24.0f, 0.3f * valeursBrutes.grain->load() - 12.0f);
            if (std::isfinite (valeur))
                drive->setValueNotifyingHost (drive->convertTo0to1 (valeur));
        }

    // Chunks older than the sound-version switch keep the sound of version 1.1.
    reglerMoteur (xml->hasAttribute ("moteur")
                      ? korvane::texte::entierDecimal (xml->getStringAttribute ("moteur").toRawUTF8())
                      : 1);
}
