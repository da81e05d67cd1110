#include "editor/pixels/EchantillonnageBilineaire.h"

#include "commun/JeuInstructions.h"

#include <cstring>

#if KORVANE_ECHANTILLONNAGE_SSE2
#include <emmintrin.h>
#endif

namespace korvane::dessin
{
namespace
{
/** The source quad's top left pixel: the positions' pixel less half a pixel, as JUCE maps it. */
inline const std::uint8_t* adresse (const std::uint8_t* source, int pas, std::int64_t u, std::int64_t v) noexcept
{
    const int ui = (int) (u >> 24) - 128, vi = (int) (v >> 24) - 128;
    return source + (size_t) (vi >> 8) * (size_t) pas + (size_t) (ui >> 8) * 4u;
}

/** JUCE's 8-bit weight of a position. */
inline int fraction (std::int64_t w) noexcept
{
    return ((int) (w >> 24) - 128) & 255;
}

inline std::uint64_t lirePaire (const std::uint8_t* p) noexcept
{
    std::uint64_t v;
    std::memcpy (&v, p, 8);
    return v;
}

/** JUCE's four-pixel average in its integer sums: 8-bit weights, rounded by the half added
    up front. `haut` and `bas` hold the two source rows' pixel pairs. */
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

/** JUCE's PixelARGB::blend of `s` over `d`, in its packed arithmetic. */
inline std::uint32_t poser (std::uint32_t d, std::uint32_t s) noexcept
{
    const auto masque = [] (std::uint32_t x) { return (x >> 8) & 0x00ff00ffu; };
    const auto borne = [&masque] (std::uint32_t x) { return (x | (0x01000100u - masque (x))) & 0x00ff00ffu; };
    const std::uint32_t alpha = 256u - (s >> 24);
    const std::uint32_t rb = (s & 0x00ff00ffu) + masque ((d & 0x00ff00ffu) * alpha);
    const std::uint32_t ag = ((s >> 8) & 0x00ff00ffu) + masque (((d >> 8) & 0x00ff00ffu) * alpha);
    return borne (rb) | (borne (ag) << 8);
}

template <bool sur>
inline void ecrire (std::uint32_t& d, std::uint32_t s) noexcept
{
    d = sur ? poser (d, s) : s;
}

template <bool sur>
bool ligneScalaire (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                    const std::uint8_t* source, int pas) noexcept
{
    std::uint64_t lu = 0;
    for (int i = 0; i < n; ++i, U += dU, V += dV)
    {
        const auto* p = adresse (source, pas, U, V);
        const std::uint64_t haut = lirePaire (p), bas = lirePaire (p + pas);
        lu |= haut | bas;
        ecrire<sur> (sortie[i], moyenne4 (haut, bas, fraction (U), fraction (V)));
    }
    return lu != 0;
}

#if KORVANE_ECHANTILLONNAGE_SSE2
/** The quad's bytes as two columns of 16-bit lanes, each with its top and bottom pixel's
    channels interleaved, are weighed across first: 256 l + fx (r - l) is exact modulo 2^16,
    and its true value (256 - fx) l + fx r fits 16 bits unsigned. Less 2^15, it fits them
    signed, so one multiply-add weighs down the column: (256 - fy) top + fy bottom, less 2^23. */
struct Poids
{
    __m128i x[256]; // fx in the eight 16-bit lanes
    __m128i y[256]; // 256 - fy, fy in each pair of 16-bit lanes (top, bottom)

    Poids() noexcept
    {
        for (int i = 0; i < 256; ++i)
        {
            x[i] = _mm_set1_epi16 ((short) i);
            y[i] = _mm_set1_epi32 ((int) ((std::uint32_t) i << 16 | (std::uint32_t) (256 - i)));
        }
    }
};

/** One set for both forms, made at the first call. */
const Poids& lesPoids() noexcept
{
    static const Poids poids;
    return poids;
}

/** The quad at p: its left column, then its right, top and bottom pixels interleaved. */
inline __m128i quadEn (const std::uint8_t* p, int pas) noexcept
{
    const __m128i haut = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p));
    const __m128i bas = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p + pas));
    return _mm_unpacklo_epi8 (haut, bas);
}

/** (256 - fy) ((256 - fx) tl + fx tr) + fy ((256 - fx) bl + fx br) − 2^23 per channel, in 32 bits. */
inline __m128i sommes (__m128i quad, const __m128i& poidsX, const __m128i& poidsY) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i gauche = _mm_unpacklo_epi8 (quad, zero), droite = _mm_unpackhi_epi8 (quad, zero);
    const __m128i colonne =
        _mm_add_epi16 (_mm_slli_epi16 (gauche, 8), _mm_mullo_epi16 (_mm_sub_epi16 (droite, gauche), poidsX));
    return _mm_madd_epi16 (_mm_xor_si128 (colonne, _mm_set1_epi16 (-32768)), poidsY);
}

/** The channels' bytes of a sum: (sum + 2^23 + 2^15) >> 16, at most 255. */
inline __m128i canaux (__m128i somme) noexcept
{
    return _mm_srli_epi32 (_mm_add_epi32 (somme, _mm_set1_epi32 ((1 << 23) + (1 << 15))), 16);
}

/** JUCE's PixelARGB::blend of four pixels `s` over `d`, channel by channel:
    min (255, s + ((d (256 - s alpha)) >> 8)). */
inline __m128i poser (__m128i d, __m128i s) noexcept
{
    const __m128i zero = _mm_setzero_si128(), c256 = _mm_set1_epi16 (256);
    const auto moitie = [&] (__m128i s16, __m128i d16) {
        const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (s16, 0xff), 0xff);
        return _mm_add_epi16 (s16, _mm_srli_epi16 (_mm_mullo_epi16 (d16, _mm_sub_epi16 (c256, alpha)), 8));
    };
    return _mm_packus_epi16 (moitie (_mm_unpacklo_epi8 (s, zero), _mm_unpacklo_epi8 (d, zero)),
                             moitie (_mm_unpackhi_epi8 (s, zero), _mm_unpackhi_epi8 (d, zero)));
}

template <bool sur>
bool ligneSse2 (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                const std::uint8_t* source, int pas) noexcept
{
    const Poids& poids = lesPoids();
    __m128i lu = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i quads[4];
        int fx[4], fy[4];
        for (int j = 0; j < 4; ++j, U += dU, V += dV)
        {
            quads[j] = quadEn (adresse (source, pas, U, V), pas);
            fx[j] = fraction (U);
            fy[j] = fraction (V);
        }
        const __m128i ou = _mm_or_si128 (_mm_or_si128 (quads[0], quads[1]), _mm_or_si128 (quads[2], quads[3]));
        auto* cible = reinterpret_cast<__m128i*> (sortie + i);
        if (_mm_movemask_epi8 (_mm_cmpeq_epi8 (ou, _mm_setzero_si128())) == 0xffff)
        {
            // four transparent quads: their samples are 0, which laid over a pixel leaves it
            if constexpr (! sur)
                _mm_storeu_si128 (cible, _mm_setzero_si128());
            continue;
        }
        lu = _mm_or_si128 (lu, ou);
        __m128i s[4];
        for (int j = 0; j < 4; ++j)
            s[j] = canaux (sommes (quads[j], poids.x[fx[j]], poids.y[fy[j]]));
        __m128i pixels = _mm_packus_epi16 (_mm_packs_epi32 (s[0], s[1]), _mm_packs_epi32 (s[2], s[3]));
        if constexpr (sur)
            pixels = poser (_mm_loadu_si128 (cible), pixels);
        _mm_storeu_si128 (cible, pixels);
    }
    for (; i < n; ++i, U += dU, V += dV)
    {
        const __m128i quad = quadEn (adresse (source, pas, U, V), pas);
        lu = _mm_or_si128 (lu, quad);
        const __m128i s = canaux (sommes (quad, poids.x[fraction (U)], poids.y[fraction (V)]));
        const __m128i zero = _mm_setzero_si128();
        ecrire<sur> (sortie[i], (std::uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (_mm_packs_epi32 (s, zero), zero)));
    }
    return _mm_movemask_epi8 (_mm_cmpeq_epi8 (lu, _mm_setzero_si128())) != 0xffff;
}
#endif
} // namespace

namespace echantillonnage
{
bool ligneScalaire (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                    const std::uint8_t* source, int pas) noexcept
{
    return korvane::dessin::ligneScalaire<false> (sortie, n, U, V, dU, dV, source, pas);
}

bool ligneScalaireSur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                       const std::uint8_t* source, int pas) noexcept
{
    return korvane::dessin::ligneScalaire<true> (sortie, n, U, V, dU, dV, source, pas);
}

#if KORVANE_ECHANTILLONNAGE_SSE2
bool ligneSse2 (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                const std::uint8_t* source, int pas) noexcept
{
    return korvane::dessin::ligneSse2<false> (sortie, n, U, V, dU, dV, source, pas);
}

bool ligneSse2Sur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                   const std::uint8_t* source, int pas) noexcept
{
    return korvane::dessin::ligneSse2<true> (sortie, n, U, V, dU, dV, source, pas);
}
#endif
} // namespace echantillonnage

namespace
{
/** The fastest version this processor runs, writing the row or laying over it. */
template <bool sur>
bool versionChoisie (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                     const std::uint8_t* source, int pas) noexcept
{
#if KORVANE_ECHANTILLONNAGE_V3
    if (jeuInstructionsActif() == JeuInstructions::v3)
        return (sur ? echantillonnage::ligneV3Sur : echantillonnage::ligneV3) (sortie, n, U, V, dU, dV, source, pas);
#endif
#if KORVANE_ECHANTILLONNAGE_SSE2
    return (sur ? echantillonnage::ligneSse2Sur : echantillonnage::ligneSse2) (sortie, n, U, V, dU, dV, source, pas);
#else
    return (sur ? echantillonnage::ligneScalaireSur : echantillonnage::ligneScalaire) (sortie, n, U, V, dU, dV, source,
                                                                                       pas);
#endif
}
} // namespace

bool echantillonnerLigne (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                          std::int64_t dV, const std::uint8_t* source, int pas) noexcept
{
    return versionChoisie<false> (sortie, n, U, V, dU, dV, source, pas);
}

bool echantillonnerLigneSur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                             std::int64_t dV, const std::uint8_t* source, int pas) noexcept
{
    return versionChoisie<true> (sortie, n, U, V, dU, dV, source, pas);
}
} // namespace korvane::dessin
