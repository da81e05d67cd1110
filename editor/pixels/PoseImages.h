#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where images land: the scales at which they land on whole device pixels, the square
    around a disc, and an image laid turned about a centre. */
namespace korvane::dessin
{
/** Whether a pixel scale is a power of two: there an image made at that density lands on
    whole device pixels, exactly in float, and is laid pixel for pixel. */
bool echelleExacte (float echelle) noexcept;

/** The square (cx − r, cy − r, 2r, 2r) around a circle. */
juce::Rectangle<float> rectCercle (juce::Point<float> centre, float rayon) noexcept;

/** A square image made at pixel factor f, drawn centred on a point and turned by an angle. */
void dessinerImageTournee (juce::Graphics&, const juce::Image&, float facteur, juce::Point<float> centre, float angle);
} // namespace korvane::dessin
