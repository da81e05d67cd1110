#include "core/SorvettaProcessor.h"

namespace
{
/** Leading blanks and a sign allowed, the leading digits taken, 0 without any. */
int lireEntier (const juce::String& texte)
{
    auto t = texte.trimStart();
    if (t.startsWithChar ('+'))
        t = t.substring (1);
    return t.getIntValue();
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
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parametres.state.getType().toString()))
        return;

    parametres.replaceState (juce::ValueTree::fromXml (*xml));

    // Chunks older than the input drive derive it from their bias.
    bool aUnDrive = false;
    for (const auto* enfant : xml->getChildIterator())
        aUnDrive = aUnDrive || enfant->getStringAttribute ("id") == "drive";
    if (! aUnDrive)
        if (auto* drive = parametres.getParameter ("drive"))
        {
            const float valeur = juce::jlimit (-12.0f, 24.0f, 0.3f * valeursBrutes.grain->load() - 12.0f);
            drive->setValueNotifyingHost (drive->convertTo0to1 (valeur));
        }

    // Chunks older than the sound-version switch keep the sound of version 1.1.
    reglerMoteur (xml->hasAttribute ("moteur") ? lireEntier (xml->getStringAttribute ("moteur")) : 1);
}
