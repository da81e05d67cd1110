#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace korvane::dessin
{
/** What does not move in a live meter, at device density: the panel's pixels under it with
    what lies over the needle (cap, glass) drawn on them. A tick lays it down whole and draws
    again, as before, only the strips the needle crosses. */
class CadranFixe
{
public:
    /** The image for the device box `boite`, rebuilt when the panel, the box or the mapping
        changes: the panel's pixels (its pixel (0, 0) at `origineFacade`; RGB will do, the
        box lying where the panel is opaque), then `dessus`, drawn in design units mapped by
        `versPixels` within `bornes`, the device clip bounds of a whole paint. Kept as RGB
        when it comes out opaque. */
    const juce::Image& image (const juce::Image& facade, juce::Point<int> origineFacade, juce::Rectangle<int> boite,
                              juce::Rectangle<int> bornes, const juce::AffineTransform& versPixels,
                              const std::function<void (juce::Graphics&)>& dessus);

    size_t octets() const noexcept;

private:
    juce::Image rendu;
    const void* cleFacade = nullptr;
    juce::Rectangle<int> cleBoite, cleBornes;
    juce::AffineTransform cleVers;
};

/** Whole-unit strips of `pas` rows covering every unit that segments of this width, clipped
    to `cadre`, may touch, in the units `vers` maps design units to; a margin of two covers
    their antialiased edges. */
juce::RectangleList<int> bandesAiguille (std::initializer_list<juce::Line<float>> segments, float largeur,
                                         juce::Rectangle<float> cadre, const juce::AffineTransform& vers, int pas);
} // namespace korvane::dessin
