#pragma once

#include <juce_graphics/juce_graphics.h>

namespace korvane::dessin
{
/** Rows of pixels as JUCE's software renderer composes them, for drawing done in a buffer
    of premultiplied ARGB pixels and written out whole. */

/** Copies n pixels of row y from column x of an ARGB or RGB bitmap as ARGB: RGB pixels get
    alpha 255, as JUCE blends them. Returns whether every copied pixel is opaque. */
bool copierLigneArgb (const juce::Image::BitmapData& source, int x, int y, int n, juce::PixelARGB* sortie) noexcept;

/** Lays each of n pixels of `dessus` over the one under it, with PixelARGB::blend's
    arithmetic. */
void fondreLigne (juce::PixelARGB* dessous, const juce::PixelARGB* dessus, int n) noexcept;

/** Writes n pixels into row y of an ARGB or RGB bitmap from column x: an RGB one keeps their
    colour channels. */
void ecrireLigne (const juce::Image::BitmapData& cible, int x, int y, int n, const juce::PixelARGB* source) noexcept;
} // namespace korvane::dessin
