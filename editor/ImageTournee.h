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

    It can also compose a whole reel area in one pass (`composer`): the panel's pixels under
    it, the turned image, and a still image laid where a turned path covers, written straight
    into the context's pixels. That gives the bytes that blitting the panel, calling
    `dessiner` and then drawing the still image through the path's clip give, without JUCE's
    blend passes over the area. */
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

    /** What lies under and over the turned image in the area `composer` writes. */
    struct Composition
    {
        /** The panel, its pixel (0, 0) at `originePanneau` in the device pixels of versPixels
            (as its blit places it); ARGB or RGB. */
        const juce::Image* panneau = nullptr;
        juce::Point<int> originePanneau;
        /** Drawn unturned about the centre, as dessinerImageTournee at angle 0 with nearest
            sampling, where `metal` turned by the angle about the centre covers. */
        const juce::Image* reflet = nullptr;
        const juce::Path* metal = nullptr;
        /** The area written, in the device pixels of versPixels: it must hold every pixel the
            turned image and the still one reach. */
        juce::Rectangle<int> zone;
    };

    /** Whether `composer` can draw into `g` (its clip, target and mapping are ones it
        reproduces exactly). */
    bool composable (juce::Graphics& g, const juce::Image& image, float facteur, juce::Point<float> centre,
                     const juce::AffineTransform& versPixels, const Composition& composition) const;

    /** Writes the panel, `image` turned as `dessiner` draws it, and the still image through
        the turned path, into the part of the zone within the clip, as those three drawings
        would leave it. Returns false, drawing nothing, when it is not composable. */
    bool composer (juce::Graphics& g, const juce::Image& image, float facteur, juce::Point<float> centre, float angle,
                   float rayon, const juce::AffineTransform& versPixels, const Composition& composition);

    /** Bytes held by the band buffers. */
    size_t octets() const noexcept;

private:
    juce::Image bande;
    std::vector<juce::PixelARGB> bandeComposee, ligneFond;
};
} // namespace korvane::dessin
