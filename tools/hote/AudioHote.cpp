/*
 * Plays a plug-in instance over a copy of an input buffer on a thread of its own, block by block,
 * adding up the heap allocations and locks each block makes; it also finds parameters by name,
 * sets them as a user edit would, and rewrites bytes inside the IComponent chunk of a saved state.
 */
#include "AudioHote.h"

#include "support/SurveillanceTempsReel.h"

#include <cstring>
#include <string>
#include <thread>

ResultatAudio traiterSurFilAudio (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& entree, int bloc)
{
    // One block size, used for every block.
    return traiterSurFilAudio (instance, entree, std::vector<int> { bloc });
}

ResultatAudio traiterSurFilAudio (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& entree,
                                  const std::vector<int>& blocs, const std::function<bool (int)>& contourne)
{
    ResultatAudio r;
    r.sortie.makeCopyOf (entree);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    // A fresh thread means the monitor sees only the plug-in's work; join makes the captured
    // references safe to use until the result is returned.
    std::thread fil ([&] {
        size_t k = 0;
        for (int debut = 0, bloc = 0; debut < r.sortie.getNumSamples(); debut += bloc)
        {
            // Sizes cycle through blocs and the last block is cut short: 1000 samples with {256,
            // 100} give 256, 100, 256, 100, 256, then 32.
            bloc = blocs[k++ % blocs.size()];
            const int n = juce::jmin (bloc, r.sortie.getNumSamples() - debut);
            // The view points into r.sortie without copying, so the output accumulates in place.
            juce::AudioBuffer<float> vue (r.sortie.getArrayOfWritePointers(), r.sortie.getNumChannels(), debut, n);
            // The bypass as Ardour switches it: the plug-in's bypass parameter, set before the
            // block, outside what is counted (JUCE's hosting side queues the change there).
            if (contourne)
                if (auto* contournement = instance.getBypassParameter())
                    contournement->setValue (contourne (debut) ? 1.0f : 0.0f);
            // JUCE's hosting side grows its channel list once, in the first call: that
            // block is not the plug-in's to answer for.
            if (debut == 0)
            {
                instance.processBlock (vue, midi);
                continue;
            }
            // The monitor covers only this processBlock call.
            korvane::essais::SurveillanceTempsReel surveillance;
            instance.processBlock (vue, midi);
            r.allocations += surveillance.allocations();
            r.verrous += surveillance.verrous();
            midi.clear();
        }
    });
    fil.join();
    return r;
}

juce::AudioProcessorParameter* parametreNomme (juce::AudioPluginInstance& instance, const juce::String& nom)
{
    // Returns the first parameter whose name, up to 100 characters, matches; null when none does.
    for (auto* p : instance.getParameters())
        if (p->getName (100) == nom)
            return p;
    return nullptr;
}

void reglerNormalise (juce::AudioProcessorParameter& parametre, float valeur)
{
    // The gesture brackets the change, as a user's edit would.
    parametre.beginChangeGesture();
    parametre.setValueNotifyingHost (valeur);
    parametre.endChangeGesture();
    pomperMessages (20);
}

juce::MemoryBlock remplacer (const juce::MemoryBlock& etat,
                             std::initializer_list<std::pair<const char*, const char*>> paires)
{
    // Any step that fails (no XML, no IComponent, a pair not found or of another length) returns
    // an empty block.
    auto xml = juce::AudioProcessor::getXmlFromBinary (etat.getData(), (int) etat.getSize());
    if (xml == nullptr)
        return {};
    auto* composant = xml->getChildByName ("IComponent");
    if (composant == nullptr)
        return {};
    juce::MemoryBlock octets;
    octets.fromBase64Encoding (composant->getAllSubText());
    // Built with an explicit size so embedded zero bytes are kept.
    std::string texte (static_cast<const char*> (octets.getData()), octets.getSize()); // binary: holds zeros
    for (auto [de, vers] : paires)
    {
        const auto i = texte.find (de);
        // Only the first occurrence is replaced, and only by text of the same length, so the chunk
        // keeps its size.
        if (i == std::string::npos || std::strlen (de) != std::strlen (vers))
            return {};
        texte.replace (i, std::strlen (de), vers);
    }
    octets.replaceAll (texte.data(), texte.size());
    composant->deleteAllTextElements();
    composant->addTextElement (octets.toBase64Encoding());
    juce::MemoryBlock resultat;
    // The edited XML is wrapped back into JUCE's binary state form.
    juce::AudioProcessor::copyXmlToBinary (*xml, resultat);
    return resultat;
}
