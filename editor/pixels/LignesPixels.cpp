/*
 * Moves rows of pixels between JUCE bitmaps and a buffer of premultiplied ARGB words, and blends
 * one such row over another. copierLigneArgb fills the buffer from an ARGB or RGB row and reports
 * whether the row is opaque, fondreLigne lays one buffer row over another, and ecrireLigne writes
 * a buffer row back out. Each function may first run a wide path (the v3 shuffle, packed 64-bit
 * words or SSE2) over a prefix of the row. A plain per-pixel loop then finishes whatever count is
 * left, including none.
 */
#include "editor/pixels/LignesPixels.h"

#include <cstdint>
#include <cstring>

#if KORVANE_SSE2
#include <emmintrin.h>
#endif

namespace korvane::dessin
{
bool copierLigneArgb (const juce::Image::BitmapData& source, int x, int y, int n, juce::PixelARGB* sortie) noexcept
{
    const auto* ligne = source.getPixelPointer (x, y);
    // An RGB pixel is given alpha 255, so the copied row is opaque whatever its colours, and the
    // function returns true.
    if (source.pixelFormat != juce::Image::ARGB)
    {
        int i = 0;
        // where both formats keep blue first, an RGB pixel's three bytes are its ARGB word's low ones
        constexpr bool octetsBas = sizeof (juce::PixelRGB) == 3 && juce::PixelRGB::indexB == 0
                                   && juce::PixelRGB::indexR == 2 && juce::PixelARGB::indexB == 0
                                   && juce::PixelARGB::indexA == 3;
        if (octetsBas && source.pixelStride == 3)
        {
#if KORVANE_LIGNES_V3
            if (jeuInstructionsActif() == JeuInstructions::v3)
            {
                i = lignes::rgbVersArgbV3 (ligne, n, sortie);
                ligne += 3 * (size_t) i;
            }
#endif
            // four packed pixels from twelve bytes at a time, the alpha byte put in each
            for (; i + 4 <= n; i += 4, ligne += 12)
            {
                // The twelve bytes hold four pixels: bytes 0–2, 3–5, 6–8 and 9–11. So `a` holds
                // pixels 0 and 1 and the first two bytes of pixel 2. `b` holds pixel 2's last byte
                // (shifted up by 16 to meet those two) and pixel 3, which is `b >> 8`.
                std::uint64_t a;
                std::uint32_t b;
                std::memcpy (&a, ligne, 8);
                std::memcpy (&b, ligne + 8, 4);
                const std::uint32_t mots[4] {
                    0xff000000u | (std::uint32_t) (a & 0xffffffu),
                    0xff000000u | (std::uint32_t) ((a >> 24) & 0xffffffu),
                    0xff000000u | (std::uint32_t) (((a >> 48) | ((std::uint64_t) b << 16)) & 0xffffffu),
                    0xff000000u | (b >> 8)
                };
                std::memcpy (static_cast<void*> (sortie + i), mots, sizeof (mots));
            }
        }
        for (; i < n; ++i, ligne += source.pixelStride)
            sortie[i].set (*reinterpret_cast<const juce::PixelRGB*> (ligne));
        return true;
    }
    std::memcpy (static_cast<void*> (sortie), ligne, (size_t) n * sizeof (juce::PixelARGB));
    // ANDing every copied word keeps an alpha byte of 255 only when each pixel's alpha is 255.
    // With n = 0 the result stays all ones and the row counts as opaque.
    std::uint32_t tous = 0xffffffffu;
    int i = 0;
#if KORVANE_SSE2
    __m128i et = _mm_set1_epi32 (-1);
    for (; i + 4 <= n; i += 4)
        et = _mm_and_si128 (et, _mm_loadu_si128 (reinterpret_cast<const __m128i*> (sortie + i)));
    // Folds the four 32-bit lanes: first the upper eight bytes onto the lower, then four, so lane
    // 0 holds the AND of all of them.
    et = _mm_and_si128 (et, _mm_srli_si128 (et, 8));
    et = _mm_and_si128 (et, _mm_srli_si128 (et, 4));
    tous = (std::uint32_t) _mm_cvtsi128_si32 (et);
#endif
    for (; i < n; ++i)
        tous &= sortie[i].getNativeARGB();
    return (tous >> 24) == 255u;
}

void fondreLigne (juce::PixelARGB* dessous, const juce::PixelARGB* dessus, int n) noexcept
{
    int i = 0;
#if KORVANE_SSE2
    // per channel: s + ((d * (256 - alpha of s)) >> 8), saturated, as blend's masked sums
    const __m128i zero = _mm_setzero_si128(), plein = _mm_set1_epi16 (256);
    for (; i + 4 <= n; i += 4)
    {
        const __m128i s = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dessus + i));
        const __m128i d = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (dessous + i));
        const __m128i sBas = _mm_unpacklo_epi8 (s, zero), sHaut = _mm_unpackhi_epi8 (s, zero);
        // Copies each pixel's alpha word (its fourth 16-bit lane) across its four lanes, then
        // takes 256 minus it. For example, with a source alpha of 128 and an under-channel of 200,
        // the under-channel becomes 200 × 128 >> 8 = 100 before the source channel is added.
        const __m128i aBas = _mm_sub_epi16 (plein, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sBas, 0xff), 0xff));
        const __m128i aHaut = _mm_sub_epi16 (plein, _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (sHaut, 0xff), 0xff));
        const __m128i dBas = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpacklo_epi8 (d, zero), aBas), 8);
        const __m128i dHaut = _mm_srli_epi16 (_mm_mullo_epi16 (_mm_unpackhi_epi8 (d, zero), aHaut), 8);
        // packus clamps each 16-bit sum to 0–255, the saturation that blend gives.
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dessous + i),
                          _mm_packus_epi16 (_mm_add_epi16 (sBas, dBas), _mm_add_epi16 (sHaut, dHaut)));
    }
#endif
    for (; i < n; ++i)
        dessous[i].blend (dessus[i]);
}

void ecrireLigne (const juce::Image::BitmapData& cible, int x, int y, int n, const juce::PixelARGB* source) noexcept
{
    auto* ligne = cible.getPixelPointer (x, y);
    if (cible.pixelFormat == juce::Image::ARGB)
    {
        std::memcpy (ligne, static_cast<const void*> (source), (size_t) n * sizeof (juce::PixelARGB));
        return;
    }
    int i = 0;
    if constexpr (juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexR == 2 && juce::PixelARGB::indexB == 0
                  && sizeof (juce::PixelRGB) == 3)
    {
        if (cible.pixelStride == 3)
        {
#if KORVANE_LIGNES_V3
            if (jeuInstructionsActif() == JeuInstructions::v3)
            {
                i = lignes::argbVersRgbV3 (source, n, ligne);
                ligne += 3 * (size_t) i;
            }
#endif
            // four pixels into twelve bytes at a time: an RGB pixel is its ARGB word's low three bytes
            for (; i + 4 <= n; i += 4, ligne += 12)
            {
                std::uint32_t p[4];
                std::memcpy (p, static_cast<const void*> (source + i), sizeof (p));
                // This is the inverse of copierLigneArgb's packing. Each word's alpha byte is
                // dropped, and the four 24-bit colours are laid end to end in eight bytes plus
                // four.
                const std::uint64_t a = (std::uint64_t) (p[0] & 0xffffffu) | ((std::uint64_t) (p[1] & 0xffffffu) << 24)
                                        | ((std::uint64_t) (p[2] & 0xffffu) << 48);
                const std::uint32_t b = ((p[2] >> 16) & 0xffu) | ((p[3] & 0xffffffu) << 8);
                std::memcpy (ligne, &a, 8);
                std::memcpy (ligne + 8, &b, 4);
            }
        }
    }
    // The tail steps by pixelStride, so it also covers RGB rows whose stride is not 3, which skip
    // the packed path entirely.
    for (; i < n; ++i, ligne += cible.pixelStride)
        reinterpret_cast<juce::PixelRGB*> (ligne)->set (source[i]);
}
} // namespace korvane::dessin
