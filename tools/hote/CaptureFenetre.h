#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The display the checks' windows go on (made at static initialisation, before JUCE opens
    its own connection); null when there is none. */
void* affichageOuvert();

/** Shows the hosted view in a top-level window of its own, resizable with a title bar, as a
    host's frame holds an editor. */
void montrerDansFenetre (juce::Component& fenetre, juce::Component& vue);

/** What the window shows, from the window system, written beside the tool as a PNG to look
    at; invalid on failure. */
juce::Image capturer (juce::Component& fenetre, const juce::String& nom);
