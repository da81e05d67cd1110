// Placeholder until the animated layer lands: the moving parts draw nothing yet.
#include "editor/SorvettaEditor.h"

void SorvettaEditor::dessinerAnimation (juce::Graphics&) {}
