#pragma once

#include "Contexte.h"

/** The display the checks' windows go on (made at static initialisation, before JUCE opens
    its own connection); null when there is none. */
void* affichageOuvert();

/** An instance's editor (the hosted view) in a top-level window of its own, resizable with a
    title bar, as a host's frame holds it; closed as a host closes it, by fermer or at the
    latest when this goes. Checks that the plug-in gives an editor: vue is null when not. */
struct EditeurEnFenetre
{
    EditeurEnFenetre (Contexte& c, juce::AudioPluginInstance& instance);
    ~EditeurEnFenetre();
    void fermer();

    juce::AudioPluginInstance& instance;
    std::unique_ptr<juce::AudioProcessorEditor> vue;
    juce::Component fenetre;
};

/** What the window shows, from the window system, written beside the tool as a PNG to look
    at; invalid on failure. */
juce::Image capturer (juce::Component& fenetre, const juce::String& nom);
