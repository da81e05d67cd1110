#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace korvane::dessin
{
/** Draws a square image turned about its centre, as dessinerImageTournee does, at a third of
    the cost: the image is sampled straight into device pixels, a band of rows at a time,
    and each band is laid on the context by a plain blit. JUCE's own transformed fill walks
    every pixel of the turned square through a general resampler; here only the disc that
    holds the drawing is sampled, transparent source quads are skipped, and nothing else
    changes. The sampling is JUCE's bilinear one with its 8-bit weights, at positions within
    1/256 of a pixel of JUCE's own: a channel moves by 2 at most, as JUCE's own result
    moves when the repainted area changes.

    It can also compose a whole reel area in an image of the caller's (`composer`): the
    panel's pixels under it, the turned image, and a still image laid where a turned path
    covers, to be drawn in one blit at whole device pixels. */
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

    /** What `composer` writes, and what lies under and over the turned image there. All
        positions are device pixels of versPixels. */
    struct Composition
    {
        /** ARGB, or RGB where the panel is opaque under the zone; at least the zone's size,
            its pixel (0, 0) the zone's top left. */
        juce::Image* sortie = nullptr;
        juce::Rectangle<int> zone;
        /** The panel, its pixel (0, 0) at `originePanneau`; ARGB or RGB. */
        const juce::Image* panneau = nullptr;
        juce::Point<int> originePanneau;
        /** ARGB, laid unturned, its pixel (0, 0) at `origineReflet`, where `metal` turned by
            the angle about the centre covers. */
        const juce::Image* reflet = nullptr;
        juce::Point<int> origineReflet;
        const juce::Path* metal = nullptr;
    };

    /** Writes the zone of the composition's image: the panel, `image` turned as `dessiner`
        draws it (the same samples, whatever the zone), then the still image through the
        turned path, with the coverage and blend of JUCE's blit of it clipped to that path. */
    void composer (const Composition&, const juce::Image& image, float facteur, juce::Point<float> centre, float angle,
                   float rayon, const juce::AffineTransform& versPixels);

    /** Bytes held by the band buffers. */
    size_t octets() const noexcept;

private:
    juce::Image bandeImage;
    std::vector<juce::PixelARGB> bande;
};
} // namespace korvane::dessin
