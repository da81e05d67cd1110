/*
 * Resamples one row of a rotated premultiplied ARGB image bilinearly. An SSE2 path makes four
 * output pixels per pass, and a scalar path is used otherwise. Both paths turn each 32.32
 * fixed-point position into a source address and two 8-bit fractions. They then weigh the 2×2 quad
 * around that address with 8-bit weights and a rounding half. Every byte read is ORed into a mask,
 * so the caller learns whether any non-transparent source was touched.
 */
#include "editor/EchantillonnageBilineaire.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane::dessin
{
namespace
{
#if defined(__SSE2__)
/** JUCE's four-pixel average in its integer sums (8-bit weights, rounded by the half added
    up front), one pixel's four channels in 32 bits. The two source rows are weighed across
    together, 256 r0 + fx (r1 - r0) being exact modulo 2^16, then down in 32 bits. */
struct Poids
{
    // fx is repeated in all eight lanes, so both pixels' four channels take the same horizontal
    // weight.
    __m128i x[256]; // fx in the eight 16-bit lanes
    __m128i y[256]; // 256 - fy in the top row's four lanes, fy in the bottom row's

    Poids() noexcept
    {
        for (int i = 0; i < 256; ++i)
        {
            x[i] = _mm_set1_epi16 ((short) i);
            // 256 - i reaches 256 at i = 0, which still fits a 16-bit lane; each pair of row
            // weights sums to 256.
            const auto g = (short) (256 - i), d = (short) i;
            y[i] = _mm_set_epi16 (d, d, d, d, g, g, g, g);
        }
    }
};

// Reads two pixels from the row at p and two from the row pas bytes below, ORs them into lu, and
// returns the four weighted channels in four 32-bit lanes, each 0 to 255.
inline __m128i moyenne4 (const std::uint8_t* p, int pas, const __m128i& poidsX, const __m128i& poidsY,
                         __m128i& lu) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i haut = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p));
    const __m128i bas = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p + pas));
    const __m128i quad = _mm_unpacklo_epi32 (haut, bas); // top left, bottom left, top right, bottom right
    lu = _mm_or_si128 (lu, quad);
    const __m128i gauches = _mm_unpacklo_epi8 (quad, zero), droites = _mm_unpackhi_epi8 (quad, zero);
    // The horizontal step computes 256·L + fx·(R − L). For example, L = 10, R = 250 and fx = 64
    // give 2560 + 15360 = 17920 = 256·70, a quarter of the way across. The signed 16-bit wrap
    // cancels because the true value lies in 0..65280.
    const __m128i lignes =
        _mm_add_epi16 (_mm_slli_epi16 (gauches, 8), _mm_mullo_epi16 (_mm_sub_epi16 (droites, gauches), poidsX));
    // The vertical step takes each 16-bit row value times its row weight as a 32-bit product,
    // reading the low and high halves unsigned, then adds the top and bottom rows' products
    // channel by channel.
    const __m128i faible = _mm_mullo_epi16 (lignes, poidsY), fort = _mm_mulhi_epu16 (lignes, poidsY);
    const __m128i somme = _mm_add_epi32 (_mm_unpacklo_epi16 (faible, fort), _mm_unpackhi_epi16 (faible, fort));
    // Adding 32768 before the shift by 16 rounds to nearest; the weights total 65536, so the
    // result is 0 to 255.
    return _mm_srli_epi32 (_mm_add_epi32 (somme, _mm_set1_epi32 (32768)), 16);
}
#else
// Gives the same sum as the SSE2 path, with the four corner weights written out; they add up to
// 65536.
inline std::uint32_t moyenne4 (std::uint64_t haut, std::uint64_t bas, int fx, int fy) noexcept
{
    const std::uint32_t w00 = (std::uint32_t) ((256 - fx) * (256 - fy));
    const std::uint32_t w10 = (std::uint32_t) (fx * (256 - fy));
    const std::uint32_t w11 = (std::uint32_t) (fx * fy);
    const std::uint32_t w01 = (std::uint32_t) ((256 - fx) * fy);
    std::uint32_t resultat = 0;
    for (int i = 0; i < 4; ++i)
    {
        const auto canal = [i] (std::uint64_t paire, int k) {
            return (std::uint32_t) ((paire >> (32 * k + 8 * i)) & 255u);
        };
        const std::uint32_t somme =
            256u * 128u + w00 * canal (haut, 0) + w10 * canal (haut, 1) + w11 * canal (bas, 1) + w01 * canal (bas, 0);
        resultat |= (somme >> 16) << (8 * i);
    }
    return resultat;
}

inline std::uint64_t lirePaire (const std::uint8_t* p) noexcept
{
    std::uint64_t v;
    std::memcpy (&v, p, 8);
    return v;
}
#endif

} // namespace

bool echantillonnerLigne (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                          std::int64_t dV, const std::uint8_t* source, int pas) noexcept
{
    const auto adresse = [source, pas] (std::int64_t u, std::int64_t v) {
        // After >> 24, 8 fractional bits remain; subtracting 128 moves half a pixel so sampling
        // falls between pixel centres. For example, u = 3.75 pixels gives 960 − 128 = 832: column
        // 3, fraction 64, a quarter of the way to column 4.
        const int ui = (int) (u >> 24) - 128, vi = (int) (v >> 24) - 128;
        return source + (size_t) (vi >> 8) * (size_t) pas + (size_t) (ui >> 8) * 4u;
    };
    const auto fraction = [] (std::int64_t w) { return ((int) (w >> 24) - 128) & 255; };
#if defined(__SSE2__)
    // Built once, on the first call.
    static const Poids poids;
    __m128i lu = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i s[4];
        for (int j = 0; j < 4; ++j, U += dU, V += dV)
            s[j] = moyenne4 (adresse (U, V), pas, poids.x[fraction (U)], poids.y[fraction (V)], lu);
        // Narrows four pixels of 32-bit channels to bytes by signed and then unsigned saturation,
        // which loses nothing since each channel is already 0 to 255; the 16 bytes are stored
        // unaligned.
        const __m128i paires = _mm_packus_epi16 (_mm_packs_epi32 (s[0], s[1]), _mm_packs_epi32 (s[2], s[3]));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (sortie + i), paires);
    }
    // Handles the 1 to 3 pixels left over when n is not a multiple of 4.
    for (; i < n; ++i, U += dU, V += dV)
    {
        const __m128i s = moyenne4 (adresse (U, V), pas, poids.x[fraction (U)], poids.y[fraction (V)], lu);
        const __m128i zero = _mm_setzero_si128();
        sortie[i] = (std::uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (_mm_packs_epi32 (s, zero), zero));
    }
    // movemask gives 0xffff only when every byte of lu is zero, that is, when every quad read was
    // entirely zero.
    return _mm_movemask_epi8 (_mm_cmpeq_epi8 (lu, _mm_setzero_si128())) != 0xffff;
#else
    std::uint64_t lu = 0;
    for (int i = 0; i < n; ++i, U += dU, V += dV)
    {
        const auto* p = adresse (U, V);
        const std::uint64_t haut = lirePaire (p), bas = lirePaire (p + pas);
        lu |= haut | bas;
        sortie[i] = moyenne4 (haut, bas, fraction (U), fraction (V));
    }
    return lu != 0;
#endif
}
} // namespace korvane::dessin
