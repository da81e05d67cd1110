#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane::dessin
{
/** Turns a control on or off: its `actif` flag, then its look (full alpha with the pointing
    hand, or alpha 0.36 with the normal cursor). The control ignores the mouse itself while
    off. Nothing happens when the state does not change. */
void activerControle (juce::Component& controle, bool& actif, bool nouveau);
} // namespace korvane::dessin
