#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

/** Stores of generated images: each made once, when first asked for, and kept. */
namespace korvane::dessin
{
/** Pixels per design unit on the device: a physical pixel scale below 1 counts as 1. */
float facteurPixels (float echellePixels, float echelle) noexcept;

/** The image stored under a key, generated (synchronously) only while it is missing.
    A generator that returns an empty image leaves the entry missing. */
juce::Image& imageEnCache (std::map<int, juce::Image>& cache, int cle, const std::function<juce::Image()>& generateur);
} // namespace korvane::dessin
