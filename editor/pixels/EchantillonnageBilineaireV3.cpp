// The row kernel for x86-64-v3 processors: only these functions are compiled for AVX2, and
// echantillonnerLigne calls them only where the processor has it.
#include "editor/pixels/EchantillonnageBilineaire.h"

#if KORVANE_ECHANTILLONNAGE_V3
#include "commun/JeuInstructions.h"

#include <immintrin.h>

namespace korvane::dessin::echantillonnage
{
namespace
{
#define KORVANE_AVX2 __attribute__ ((target ("arch=x86-64-v3"), always_inline))

/** Pixel a's quad in the low 128-bit lane, pixel b's in the high one: the top pair, then the
    bottom pair. */
KORVANE_AVX2 inline __m256i deuxQuads (const std::uint8_t* a, const std::uint8_t* b, int pas) noexcept
{
    const auto quad = [pas] (const std::uint8_t* p) {
        const __m128i x = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p));
        return _mm_castpd_si128 (_mm_loadh_pd (_mm_castsi128_pd (x), reinterpret_cast<const double*> (p + pas)));
    };
    return _mm256_inserti128_si256 (_mm256_castsi128_si256 (quad (a)), quad (b), 1);
}

/** Bits 24..31 of the 64-bit lane `k` and of the lane `k` + 2 (positions less half a pixel:
    JUCE's weights) in every 16-bit lane of the low and of the high 128-bit lane. */
KORVANE_AVX2 inline __m256i poids (__m256i w, int k) noexcept
{
    const char o = (char) (8 * k + 3), z = (char) 0x80;
    return _mm256_shuffle_epi8 (w, _mm256_setr_epi8 (o, z, o, z, o, z, o, z, o, z, o, z, o, z, o, z, o, z, o, z, o, z,
                                                     o, z, o, z, o, z, o, z, o, z));
}

/** The same as 256 - f, f in each pair of 16-bit lanes (top, bottom). */
KORVANE_AVX2 inline __m256i poidsHautBas (__m256i w, int k) noexcept
{
    const __m256i f = poids (w, k);
    return _mm256_blend_epi16 (_mm256_sub_epi16 (_mm256_set1_epi16 (256), f), f, 0xaa);
}

/** (256 - fy) ((256 - fx) tl + fx tr) + fy ((256 - fx) bl + fx br) − 32640 × 256 per channel,
    in 32 bits, for two quads. Rearranged channel by channel (tl tr bl br), each 16-bit lane
    holds a left and a right byte: 256 l + fx (r - l) is exact modulo 2^16, and its true value
    fits 16 bits unsigned; less 32640 it fits them signed, as the multiply-add wants it. */
KORVANE_AVX2 inline __m256i sommes (__m256i quads, __m256i fx, __m256i y) noexcept
{
    const __m256i canaux =
        _mm256_shuffle_epi8 (quads, _mm256_setr_epi8 (0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12,
                                                      1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15));
    const __m256i gauche = _mm256_and_si256 (canaux, _mm256_set1_epi16 (0xff)), droite = _mm256_srli_epi16 (canaux, 8);
    const __m256i rangee =
        _mm256_add_epi16 (_mm256_slli_epi16 (canaux, 8), _mm256_mullo_epi16 (_mm256_sub_epi16 (droite, gauche), fx));
    return _mm256_madd_epi16 (_mm256_add_epi16 (rangee, _mm256_set1_epi16 ((short) 0x8080)), y);
}

/** Four pixels at the positions `wu`, `wv` (less half a pixel), whose quads are those of pixels
    0 and 2 (`q0`) and 1 and 3 (`q1`), packed in order. */
KORVANE_AVX2 inline __m128i quatre (__m256i wu, __m256i wv, __m256i q0, __m256i q1, __m256i& lu) noexcept
{
    lu = _mm256_or_si256 (lu, _mm256_or_si256 (q0, q1));
    const __m256i s0 = sommes (q0, poids (wu, 0), poidsHautBas (wv, 0));
    const __m256i s1 = sommes (q1, poids (wu, 1), poidsHautBas (wv, 1));
    // JUCE's channel is (sum + 2^15) >> 16, here (s + 2^23) >> 16 with s + 2^23 below 2^24:
    // byte 2 of s is the channel less 128
    const char z = (char) 0x80;
    const __m256i o0 = _mm256_shuffle_epi8 (s0, _mm256_setr_epi8 (2, 6, 10, 14, z, z, z, z, z, z, z, z, z, z, z, z, 2,
                                                                  6, 10, 14, z, z, z, z, z, z, z, z, z, z, z, z));
    const __m256i o1 = _mm256_shuffle_epi8 (s1, _mm256_setr_epi8 (z, z, z, z, 2, 6, 10, 14, z, z, z, z, z, z, z, z, z,
                                                                  z, z, z, 2, 6, 10, 14, z, z, z, z, z, z, z, z));
    const __m256i p = _mm256_permute4x64_epi64 (_mm256_or_si256 (o0, o1), 0x08); // 0 1 | 2 3
    return _mm_xor_si128 (_mm256_castsi256_si128 (p), _mm_set1_epi8 (z));
}
/** JUCE's PixelARGB::blend of four pixels `s` over `d`, channel by channel:
    min (255, s + ((d (256 - s alpha)) >> 8)). */
KORVANE_AVX2 inline __m128i poser (__m128i d, __m128i s) noexcept
{
    const __m256i s16 = _mm256_cvtepu8_epi16 (s), d16 = _mm256_cvtepu8_epi16 (d);
    const __m256i alpha =
        _mm256_shuffle_epi8 (s16, _mm256_setr_epi8 (6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7,
                                                    6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15));
    const __m256i reste = _mm256_mullo_epi16 (d16, _mm256_sub_epi16 (_mm256_set1_epi16 (256), alpha));
    const __m256i r = _mm256_add_epi16 (s16, _mm256_srli_epi16 (reste, 8));
    return _mm256_castsi256_si128 (_mm256_permute4x64_epi64 (_mm256_packus_epi16 (r, r), 0x08));
}

template <bool sur>
KORVANE_AVX2 inline bool ligne (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                                std::int64_t dV, const std::uint8_t* source, int pas) noexcept
{
    if (n <= 0)
        return false;
    // less half a pixel, the positions' high 32 bits are the quad's pixel, bits 24..31 its weight;
    // the pixels are reckoned in scalar registers, the weights in vectors, four at a time
    constexpr std::int64_t demi = std::int64_t (1) << 31;
    U -= demi;
    V -= demi;
    __m256i wu = _mm256_setr_epi64x (U, U + dU, U + 2 * dU, U + 3 * dU);
    __m256i wv = _mm256_setr_epi64x (V, V + dV, V + 2 * dV, V + 3 * dV);
    const __m256i pasU = _mm256_set1_epi64x (4 * dU), pasV = _mm256_set1_epi64x (4 * dV);
    const auto adresse = [source, pas] (std::int64_t u, std::int64_t v) {
        return source + (size_t) (v >> 32) * (size_t) pas + (size_t) (u >> 32) * 4u;
    };
    __m256i lu = _mm256_setzero_si256();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const std::uint8_t* p[4];
        for (int j = 0; j < 4; ++j, U += dU, V += dV)
            p[j] = adresse (U, V);
        const __m256i q0 = deuxQuads (p[0], p[2], pas), q1 = deuxQuads (p[1], p[3], pas);
        auto* cible = reinterpret_cast<__m128i*> (sortie + i);
        const __m256i ou = _mm256_or_si256 (q0, q1);
        if (_mm256_testz_si256 (ou, ou))
        {
            // four transparent quads (the reel's windows, its margin): their samples are 0,
            // which laid over a pixel leaves it as it is
            if constexpr (! sur)
                _mm_storeu_si128 (cible, _mm_setzero_si128());
        }
        else
        {
            __m128i pixels = quatre (wu, wv, q0, q1, lu);
            if constexpr (sur)
                pixels = poser (_mm_loadu_si128 (cible), pixels);
            _mm_storeu_si128 (cible, pixels);
        }
        wu = _mm256_add_epi64 (wu, pasU);
        wv = _mm256_add_epi64 (wv, pasV);
    }
    if (i < n)
    {
        // the last one to three: the missing quads read again from the first, and not stored
        const int reste = n - i;
        const std::uint8_t* p[4];
        for (int j = 0; j < 4; ++j, U += dU, V += dV)
            p[j] = j < reste ? adresse (U, V) : p[0];
        __m128i pixels = quatre (wu, wv, deuxQuads (p[0], p[2], pas), deuxQuads (p[1], p[3], pas), lu);
        auto* cible = reinterpret_cast<int*> (sortie + i);
        const __m128i masque = _mm_cmpgt_epi32 (_mm_set1_epi32 (reste), _mm_setr_epi32 (0, 1, 2, 3));
        if constexpr (sur)
            pixels = poser (_mm_maskload_epi32 (cible, masque), pixels);
        _mm_maskstore_epi32 (cible, masque, pixels);
    }
    return ! _mm256_testz_si256 (lu, lu);
}
} // namespace

KORVANE_VERSION_V3 bool ligneV3 (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                                 std::int64_t dV, const std::uint8_t* source, int pas) noexcept
{
    return ligne<false> (sortie, n, U, V, dU, dV, source, pas);
}

KORVANE_VERSION_V3 bool ligneV3Sur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                                    std::int64_t dV, const std::uint8_t* source, int pas) noexcept
{
    return ligne<true> (sortie, n, U, V, dU, dV, source, pas);
}
} // namespace korvane::dessin::echantillonnage
#endif
