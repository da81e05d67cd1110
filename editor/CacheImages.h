#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <map>

/** The editor's two stores of generated images: the panel textures, made at their own
    resolution once and kept while the editor lives, and the six reel images, made at the
    device resolution and remade when it moves. */
namespace korvane::dessin
{
/** Pixels per design unit on the device: a physical pixel scale below 1 counts as 1. */
float facteurPixels (float echellePixels, float echelle) noexcept;

/** Side in pixels of the reel images at a pixel factor. */
int coteImagesBobines (float facteur) noexcept;

/** The image stored under a key, generated (synchronously) only while it is missing.
    A generator that returns an empty image leaves the entry missing. */
juce::Image& imageEnCache (std::map<int, juce::Image>& cache, int cle, const std::function<juce::Image()>& generateur);

/** Reel bodies (left, right), the shared sheen (twice), hub cap and spindle cap.
    Rebuilds them when they are missing or the factor moved by more than 0.001;
    returns whether it rebuilt. */
bool rafraichirImagesBobines (std::array<juce::Image, 6>& images, float& echelleBobines, float facteur);
} // namespace korvane::dessin
