#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane::dessin
{
/** Draws a square image turned about its centre, as dessinerImageTournee does, at a third of
    the cost: the image is sampled straight into device pixels, a band of rows at a time,
    and each band is laid on the context by a plain blit. JUCE's own transformed fill walks
    every pixel of the turned square through a general resampler; here only the disc that
    holds the drawing is sampled, transparent source quads are skipped, and nothing else
    changes. The sampling is JUCE's bilinear one with its 8-bit weights, at positions within
    1/256 of a pixel of JUCE's own: a channel moves by 2 at most, as JUCE's own result
    moves when the repainted area changes. */
class ImageTournee
{
public:
    /** Draws `image`, made at f device pixels per unit (f × its user units = its pixels),
        turned by `angle` about `centre`. `versPixels` maps the context's user space to
        device pixels: a scale and a translation. Only the disc of `rayon` units about the
        centre is drawn: the image must be transparent outside it. When the context's own
        pixel scale is not f (the drawing would not be at the image's density), it falls
        back to dessinerImageTournee. */
    void dessiner (juce::Graphics& g, const juce::Image& image, float facteur, juce::Point<float> centre, float angle,
                   float rayon, const juce::AffineTransform& versPixels);

    /** Bytes held by the band buffer. */
    size_t octets() const noexcept;

private:
    juce::Image bande;
};
} // namespace korvane::dessin
