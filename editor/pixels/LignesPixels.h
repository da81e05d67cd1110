#pragma once

#include "commun/JeuInstructions.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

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

#if KORVANE_DEUX_VERSIONS && defined(__x86_64__)
#define KORVANE_LIGNES_V3 1
/** The packed RGB rows' conversions for x86-64-v3 processors, a byte shuffle per four pixels:
    copierLigneArgb and ecrireLigne use them where jeuInstructionsActif() is v3. Each does the
    first pixels of the row it can without reaching past its n pixels' bytes (all but the last
    five at most) and returns how many: the caller does the rest. */
namespace lignes
{
int rgbVersArgbV3 (const std::uint8_t* rgb, int n, juce::PixelARGB* sortie) noexcept;
int argbVersRgbV3 (const juce::PixelARGB* source, int n, std::uint8_t* rgb) noexcept;
} // namespace lignes
#endif
} // namespace korvane::dessin
