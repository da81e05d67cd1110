#pragma once

#include <juce_core/juce_core.h>

/** Host-facing text of the dB parameters: one decimal, "+" above 0.04. */
juce::String texteDb (float valeur, int longueurMax);
