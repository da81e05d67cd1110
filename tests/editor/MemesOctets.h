/*
 * Image comparisons for tests. memesOctets demands the same size, the same format and identical
 * pixel bytes on every row. ecarts counts the pixels that differ in any channel and returns that
 * count together with the largest single-channel difference.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace korvane::essais
{
/** Whether two images have the same size, format and bytes, row by row. */
inline bool memesOctets (const juce::Image& a, const juce::Image& b)
{
    // A format mismatch returns early, because different formats have different pixel strides and
    // their bytes cannot be compared.
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // The comparison goes row by row over width × pixelStride bytes, not over one whole buffer.
    // Two image types may pad their rows to different line strides, and that padding must not
    // count.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;
    return true;
}

/** Pixels that differ, and the largest channel difference. */
inline std::pair<int, int> ecarts (const juce::Image& a, const juce::Image& b)
{
    int differents = 0, plusGrand = 0;
    // The scan uses a's size, so b must be at least as large.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // e is the largest channel gap of the pixel pair. For example, (10,20,30,255) against
            // (12,20,27,255) gives 3.
            const int e = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            differents += e > 0 ? 1 : 0;
            plusGrand = std::max (plusGrand, e);
        }
    return { differents, plusGrand };
}
} // namespace korvane::essais
