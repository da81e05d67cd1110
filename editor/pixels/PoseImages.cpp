/*
 * Places images: tests for power-of-two pixel scales, bounds a circle, and draws a square image
 * scaled, turned and centred.
 */
#include "editor/pixels/PoseImages.h"

#include <cmath>

namespace korvane::dessin
{
bool echelleExacte (float echelle) noexcept
{
    int exposant = 0;
    // frexp's mantissa is exactly 0.5 only for positive powers of two, fractions such as 0.25
    // included: 2.0 gives 0.5 × 2², while 3.0 gives 0.75.
    return std::frexp (echelle, &exposant) == 0.5f;
}

juce::Rectangle<float> rectCercle (juce::Point<float> c, float r) noexcept
{
    return { c.x - r, c.y - r, 2.0f * r, 2.0f * r };
}

void dessinerImageTournee (juce::Graphics& g, const juce::Image& image, float f, juce::Point<float> c, float a)
{
    g.setOpacity (1.0f);
    if (! image.isValid() || g.isClipEmpty())
        return;

    const auto demi = (float) image.getWidth() * 0.5f;
    // The centre goes to the origin first, so the scaling and the turn pivot about the image's
    // centre before it moves to c.
    g.drawImageTransformed (
        image, juce::AffineTransform::translation (-demi, -demi).scaled (1.0f / f).rotated (a).translated (c));
}
} // namespace korvane::dessin
