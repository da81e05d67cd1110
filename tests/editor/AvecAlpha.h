/*
 * Rebuilds, in a new ARGB software image, the picture behind an image stored without alpha. Each
 * pixel of the base image is converted into the new image. Then each piece's rows are copied over
 * its zone, replacing what was there. RGB base pixels come out with full alpha.
 */
#pragma once

#include "editor/pixels/ImageSansAlpha.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <vector>

namespace korvane::essais
{
/** The ARGB picture that an image kept without its alpha stands for: its pixels made opaque,
    its pieces over them. Built byte by byte, without JUCE's renderer. */
inline juce::Image avecAlpha (const juce::Image& image, const std::vector<korvane::dessin::PieceTransparente>& pieces)
{
    // clearImage is false because the loop below writes every pixel of the new image.
    juce::Image argb (juce::Image::ARGB, image.getWidth(), image.getHeight(), false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData s (image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData d (argb, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*> (d.getPixelPointer (x, y));
                // An RGB source gets full alpha from PixelARGB::set; any other format is read as
                // ARGB and copied with its own alpha.
                if (image.getFormat() == juce::Image::RGB)
                    p->set (*reinterpret_cast<const juce::PixelRGB*> (s.getPixelPointer (x, y)));
                else
                    p->set (*reinterpret_cast<const juce::PixelARGB*> (s.getPixelPointer (x, y)));
            }
    }
    for (const auto& piece : pieces)
    {
        const juce::Image::BitmapData s (piece.pixels, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData d (argb, piece.zone.getX(), piece.zone.getY(), piece.zone.getWidth(),
                                         piece.zone.getHeight(), juce::Image::BitmapData::writeOnly);
        // Four bytes per pixel, copied row by row with no blending: a piece replaces what lies
        // under it, alpha included, and a later piece wins where zones overlap.
        for (int y = 0; y < piece.zone.getHeight(); ++y)
            std::memcpy (d.getLinePointer (y), s.getLinePointer (y), (size_t) piece.zone.getWidth() * 4u);
    }
    return argb;
}
} // namespace korvane::essais
