#pragma once

#include "editor/Textures.h"

/** The texture generators as they were first written, pixel by pixel: the reference the
    faster ones must match byte for byte. Same arguments as korvane::dessin's. */
namespace korvane::essais::reference
{
juce::Image textureBobine (int cote, float facteur, float rayon, int graine);
juce::Image imageReflet (int cote, float facteur, float rayon);
juce::Image textureRadiale (float rayon, int graine);
juce::Image texturePlaque (juce::Rectangle<float> zone, int graine);
juce::Image textureBrossee (juce::Rectangle<float> zone, juce::Colour a, juce::Colour b, int graine, float grain,
                            float reflet);
} // namespace korvane::essais::reference
