#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

/** Software images whose pixels, from 1 MB up, sit in their own mapping of whole 2 MB
    blocks that the system is asked to back with large pages. A freshly mapped page costs a
    fault on first write; filling a panel or a reel image then takes one fault per 2 MB
    instead of one per 4 kB. Same pixel layout as JUCE's software images (rows of 4-byte
    ARGB words or 3-byte RGB pixels, the stride rounded to 4 bytes), drawn by the same
    software renderer. */
namespace korvane::dessin
{
class TypeGrandesPages final : public juce::ImageType
{
public:
    /** `serre`, for an image kept long: past the first block, a last one that would be less
        than three quarters used is mapped in small pages instead, a fault each on first
        write against up to 1.5 MB held for nothing. Copies keep the choice. */
    explicit TypeGrandesPages (bool serrer = false) noexcept
        : serre (serrer)
    {
    }

    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat, int largeur, int hauteur, bool effacer) const override;
    int getTypeID() const override;

    const bool serre;
};

/** An image of that type. */
juce::Image imageGrandesPages (juce::Image::PixelFormat, int largeur, int hauteur, bool effacer);

/** Bytes an image's pixels occupy: its whole mapping for an image of this type, the rows
    otherwise. */
size_t octetsImage (const juce::Image&) noexcept;
} // namespace korvane::dessin
