// The packed RGB rows' conversions for x86-64-v3 processors: only these functions are
// compiled for it, and LignesPixels.cpp calls them only where the processor has it.
#include "editor/pixels/LignesPixels.h"

#if KORVANE_LIGNES_V3
#include <immintrin.h>

namespace korvane::dessin::lignes
{
// An RGB pixel is its ARGB word's low three bytes (LignesPixels.cpp checks JUCE's layout
// before calling these). A 16-byte load or store at pixel j spans bytes 3j to 3j + 15, within
// the row's 3n bytes while j <= n - 6.

namespace
{
/** Four pixels from RGB at pixel j to ARGB, alpha 255. */
__attribute__ ((target ("arch=x86-64-v3"), always_inline)) inline void quatreEnArgb (const std::uint8_t* rgb, int j,
                                                                                     juce::PixelARGB* sortie) noexcept
{
    const __m128i ordre = _mm_setr_epi8 (0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    const __m128i octets = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (rgb + 3 * (size_t) j));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (sortie + j),
                      _mm_or_si128 (_mm_shuffle_epi8 (octets, ordre), _mm_set1_epi32 ((int) 0xff000000u)));
}
} // namespace

KORVANE_VERSION_V3 int rgbVersArgbV3 (const std::uint8_t* rgb, int n, juce::PixelARGB* sortie) noexcept
{
    int i = 0;
    for (; i + 10 <= n; i += 8)
    {
        quatreEnArgb (rgb, i, sortie);
        quatreEnArgb (rgb, i + 4, sortie);
    }
    for (; i + 6 <= n; i += 4)
        quatreEnArgb (rgb, i, sortie);
    return i;
}

KORVANE_VERSION_V3 int argbVersRgbV3 (const juce::PixelARGB* source, int n, std::uint8_t* rgb) noexcept
{
    // each store's last four bytes are the next pixels', written again by the next step
    const __m128i ordre = _mm_setr_epi8 (0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
    int i = 0;
    for (; i + 6 <= n; i += 4)
    {
        const __m128i pixels = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (source + i));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (rgb + 3 * (size_t) i), _mm_shuffle_epi8 (pixels, ordre));
    }
    return i;
}
} // namespace korvane::dessin::lignes
#endif
