#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane::dessin
{
/** The two tape reels. A reel is drawn about the user-space origin, lengths as
    multiples of its radius R; the right-hand reel is gold, the left one silver, and
    the flag changes only colours. */

/** The three windows: ring sectors of ±0.7 rad about 0, 2π/3 and 4π/3. */
juce::Path fenetresBobine (float rayon);

/** The reel's metal face: outer disc minus windows minus hub hole (even-odd). */
juce::Path cheminMetalBobine (float rayon);

juce::Colour couleurBaseBobine (bool droite);
juce::Colour couleurTeinteBobine (bool droite);

/** The reel body, rendered once per pixel factor into an image (texture may be null). */
void dessinerBobine (juce::Graphics& g, float rayon, bool droite, const juce::Image& texture, float facteur);

/** The three spoke slots, drawn every frame turned with the reel. */
void dessinerRayons (juce::Graphics& g, juce::Point<float> centre, float rayon, float angle);

/** The still back flange with its wound tape pack (an image at 3 pixels per unit). */
void dessinerFlasque (juce::Graphics& g, juce::Point<float> centre, float rayon, bool droite,
                      const juce::Image& bobinage);
} // namespace korvane::dessin
