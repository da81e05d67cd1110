#pragma once

#include "Contexte.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

/** Runs an instance's process calls on a thread of their own, as a host's audio thread,
    counting the heap allocations and mutex locks made there from the second block on. */
struct ResultatAudio
{
    juce::AudioBuffer<float> sortie;
    long allocations = 0;
    long verrous = 0;
};

ResultatAudio traiterSurFilAudio (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& entree,
                                  int bloc);

/** The same with blocks of these lengths in turn; a block whose start `contourne` names is
    bypassed through the plug-in's bypass parameter, as a host's bypass switches it. */
ResultatAudio traiterSurFilAudio (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& entree,
                                  const std::vector<int>& blocs, const std::function<bool (int)>& contourne = {});

/** Finds a parameter by its display name, as a host would list it. */
juce::AudioProcessorParameter* parametreNomme (juce::AudioPluginInstance& instance, const juce::String& nom);

/** Sets a hosted parameter as one complete gesture, then lets the change travel. */
void reglerNormalise (juce::AudioProcessorParameter& parametre, float valeur);

/** The host-side state with a same-length substitution inside the plug-in's own chunk
    (the component state), so no length field has to change. */
juce::MemoryBlock remplacer (const juce::MemoryBlock& etat,
                             std::initializer_list<std::pair<const char*, const char*>> paires);
