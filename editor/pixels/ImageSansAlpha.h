#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Large cached pictures that are opaque but in a few small places (a panel's rounded corners,
    a last row or column the plate only partly covers) kept without their alpha: an RGB image,
    a quarter lighter, and those places as small ARGB pieces. JUCE lays an RGB source pixel as
    it is and blends an opaque ARGB one into the same bytes, so drawn back at the density it
    was rendered at, the picture is the same to the byte. */
namespace korvane::dessin
{
/** A part of a picture kept with its alpha. */
struct PieceTransparente
{
    /** In the whole picture's pixels. */
    juce::Rectangle<int> zone;
    /** ARGB, the zone's pixels. */
    juce::Image pixels;
};

struct ImageSansAlpha
{
    juce::Image image;
    std::vector<PieceTransparente> pieces;
};

/** The RGB copy of an ARGB picture, of the image type given, and the pieces of it that are not
    opaque: the rows and columns along its edges that the plate covers only partly, and the
    smallest rectangles at the corners of what is left that hold every other such pixel. The
    pieces' edges lie on multiples of `pas`, and so must the picture's size. When the pieces
    would not be small (a tenth of the picture at most), when the whole would not take fewer
    bytes, or when the picture is not ARGB, gives it back unchanged and without pieces. */
ImageSansAlpha sansAlpha (const juce::Image& argb, int pas, const juce::ImageType& typeRgb);

/** Draws the pixels `partie` of a picture kept so, `vers` mapping its pixels into g's units:
    what the clip meets of the pieces is left out of the RGB blit, then blitted from them. Each
    piece must land on whole units, as it does where `vers` maps `pas` pixels to one unit. */
void poserSansAlpha (juce::Graphics&, const juce::Image&, const std::vector<PieceTransparente>&,
                     juce::Rectangle<int> partie, const juce::AffineTransform& vers);

/** The ARGB picture kept so: its RGB pixels made opaque, its pieces laid back in place. What
    the picture must be drawn from where it does not land pixel for pixel. */
juce::Image avecSonAlpha (const juce::Image&, const std::vector<PieceTransparente>&);

/** Bytes an image's pixels occupy. */
size_t octetsImage (const juce::Image&) noexcept;

/** Bytes a picture and its pieces hold (octetsImage of each). */
size_t octetsSansAlpha (const juce::Image&, const std::vector<PieceTransparente>&) noexcept;

/** Copies the pixels of `source` into `cible` at `position`; both of one format. */
void copierPixels (const juce::Image& source, juce::Image& cible, juce::Point<int> position);
} // namespace korvane::dessin
