#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane::dessin
{
/** The product's and the maker's marks, drawn in whatever units the graphics
    transform gives (pixels in the header, design units on the panel and reels). */

/** Header logo: badge then the display name in upper case, left edge x, centre line yc.
    Returns the width used; with no graphics context it only measures. */
float dessinerEntete (juce::Graphics* g, juce::Point<float> origine, float taille, juce::Colour couleur);

/** The dark rounded badge with its peak-and-dot mark, square and centred in the rectangle. */
void dessinerBadge (juce::Graphics& g, juce::Rectangle<float> zone, float brillance);

/** "KORVANE" centred on a point, as printed on the meter faces. */
void dessinerMarque (juce::Graphics& g, juce::Point<float> centre, float hauteur, juce::Colour couleur);
} // namespace korvane::dessin
