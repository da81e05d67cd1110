#include "AudioHote.h"

#include "support/SurveillanceTempsReel.h"

#include <thread>

ResultatAudio traiterSurFilAudio (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& entree, int bloc)
{
    return traiterSurFilAudio (instance, entree, std::vector<int> { bloc });
}

ResultatAudio traiterSurFilAudio (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& entree,
                                  const std::vector<int>& blocs)
{
    ResultatAudio r;
    r.sortie.makeCopyOf (entree);
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    std::thread fil ([&] {
        size_t k = 0;
        for (int debut = 0, bloc = 0; debut < r.sortie.getNumSamples(); debut += bloc)
        {
            bloc = blocs[k++ % blocs.size()];
            const int n = juce::jmin (bloc, r.sortie.getNumSamples() - debut);
            juce::AudioBuffer<float> vue (r.sortie.getArrayOfWritePointers(), r.sortie.getNumChannels(), debut, n);
            // JUCE's hosting side grows its channel list once, in the first call: that
            // block is not the plug-in's to answer for.
            if (debut == 0)
            {
                instance.processBlock (vue, midi);
                continue;
            }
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
    for (auto* p : instance.getParameters())
        if (p->getName (100) == nom)
            return p;
    return nullptr;
}

void reglerNormalise (juce::AudioProcessorParameter& parametre, float valeur)
{
    parametre.beginChangeGesture();
    parametre.setValueNotifyingHost (valeur);
    parametre.endChangeGesture();
    pomperMessages (20);
}
