#pragma once

// Kept free of JUCE: Xlib's names clash with JUCE's.
#include <cstdint>
#include <vector>

/** Opens a connection of the tool's own to the X display named by DISPLAY and makes the
    window-manager atoms that JUCE only looks up. Call it before JUCE opens its display.
    The connection stays open, so the server keeps the atoms. Null without a display. */
void* preparerAffichageX();

/** The pixels (0xffRRGGBB, rows top down) of a window with everything shown inside it,
    as the X server has them; empty on failure. */
std::vector<std::uint32_t> capturerFenetreX (void* connexion, unsigned long fenetre, int largeur, int hauteur);
