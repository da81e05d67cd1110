#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane::dessin
{
/** The image, clip and mapping behind a juce::Graphics, for drawing code that writes the
    pixels itself and must land them exactly where JUCE's software renderer would.

    JUCE keeps its renderer's current state in a protected member (`stack`) of
    RenderingHelpers::StackBasedLowLevelGraphicsContext and has no accessor for it. It is
    reached here through a pointer to that member, formed in a derived class that is never
    instantiated and applied to the renderer: standard C++, with no cast to a type the object
    is not. What is then read (the state's image, clip, transform, fill and layer opacity) is
    public in JUCE's rendering helpers. Any other context, or any state this does not cover,
    is not found, and the caller draws through JUCE as before. */
struct PixelsDestination
{
    /** Found when `g` is JUCE's software renderer drawing into an ARGB or RGB image, clipped
        to a list of rectangles, at full opacity, outside any transparency layer. */
    static bool trouver (juce::Graphics& g, PixelsDestination& sortie);

    /** A user-space transform followed by the context's own, with JUCE's own arithmetic, so
        that what is derived from it rounds as the renderer's drawing does. */
    juce::AffineTransform versAppareil (const juce::AffineTransform& t) const noexcept
    {
        return transformation->getTransformWith (t);
    }

    /** The clip's rectangles in user space, when each is whole there (no device pixel
        shared by two of them). */
    bool rectanglesUtilisateur (juce::RectangleList<int>& sortie) const;

    juce::Image image;
    /** The clip, in the image's pixels. */
    const juce::RectangleList<int>* rectangles = nullptr;
    const juce::RenderingHelpers::TranslationOrTransform* transformation = nullptr;
};
} // namespace korvane::dessin
