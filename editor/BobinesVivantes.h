#pragma once

#include "editor/pixels/Compositeur.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The panel's two reels as they turn: their images, made at the device resolution and
    remade when it moves, the discs the compositor composes, and a reel drawn whole. */
namespace korvane::dessin
{
/** Side in pixels of the reel images at a pixel factor. */
int coteImagesBobines (float facteur) noexcept;

/** Reel bodies (left, right), the shared sheen (twice), hub cap and spindle cap.
    Rebuilds them when they are missing or the factor moved by more than 0.001;
    returns whether it rebuilt. */
bool rafraichirImagesBobines (std::array<juce::Image, 6>& images, float& echelleBobines, float facteur);

/** The two reels as discs for the compositor: where they turn, their bodies' reach, their
    repaint squares and their metal faces. */
std::vector<DisqueTournant> disquesBobines();

/** Reel 0 or 1 turned by `angle` (g in design units): its body and the still sheen in its
    turned metal, composed with the panel under them, then the hub cap, spokes, spindle cap
    and hole. */
void dessinerBobineVivante (juce::Graphics& g, Compositeur& compositeur, const std::array<juce::Image, 6>& images,
                            int reel, float angle);
} // namespace korvane::dessin
