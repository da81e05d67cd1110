#include "editor/ImageTournee.h"

#include "editor/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvane::dessin
{
namespace
{
constexpr int hauteurBande = 32, largeurTuile = 64;

/** The device pixels [debut, fin) of a row, counted from its first, whose source quad lies
    inside the image: 0 <= a + n d < limite, in the positions' fixed point. */
inline void plageDansImage (std::int64_t a, std::int64_t d, std::int64_t limite, int& debut, int& fin) noexcept
{
    const auto plancher = [] (std::int64_t num, std::int64_t den) { // den > 0
        return num >= 0 ? num / den : -((-num + den - 1) / den);
    };
    std::int64_t lo, hi;
    if (d == 0)
    {
        if (a >= 0 && a < limite)
            return;
        debut = fin = 0;
        return;
    }
    if (d > 0)
    {
        lo = -plancher (a, d);          // ceil (-a / d)
        hi = -plancher (a - limite, d); // ceil ((limite - a) / d)
    }
    else
    {
        lo = plancher (a - limite, -d) + 1;
        hi = plancher (a, -d) + 1;
    }
    debut = (int) std::max<std::int64_t> (debut, lo);
    fin = (int) std::min<std::int64_t> (fin, hi);
    if (fin < debut)
        debut = fin = 0;
}

#if defined(__SSE2__)
/** JUCE's four-pixel average in its integer sums (8-bit weights, rounded by the half added
    up front), one pixel's four channels in 32 bits. The two source rows are weighed across
    together, 256 r0 + fx (r1 - r0) being exact modulo 2^16, then down in 32 bits. */
struct Poids
{
    __m128i x[256]; // fx in the eight 16-bit lanes
    __m128i y[256]; // 256 - fy in the top row's four lanes, fy in the bottom row's

    Poids() noexcept
    {
        for (int i = 0; i < 256; ++i)
        {
            x[i] = _mm_set1_epi16 ((short) i);
            const auto g = (short) (256 - i), d = (short) i;
            y[i] = _mm_set_epi16 (d, d, d, d, g, g, g, g);
        }
    }
};

inline __m128i moyenne4 (const std::uint8_t* p, int pas, const __m128i& poidsX, const __m128i& poidsY,
                         __m128i& lu) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i haut = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p));
    const __m128i bas = _mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p + pas));
    const __m128i quad = _mm_unpacklo_epi32 (haut, bas); // top left, bottom left, top right, bottom right
    lu = _mm_or_si128 (lu, quad);
    const __m128i gauches = _mm_unpacklo_epi8 (quad, zero), droites = _mm_unpackhi_epi8 (quad, zero);
    const __m128i lignes =
        _mm_add_epi16 (_mm_slli_epi16 (gauches, 8), _mm_mullo_epi16 (_mm_sub_epi16 (droites, gauches), poidsX));
    const __m128i faible = _mm_mullo_epi16 (lignes, poidsY), fort = _mm_mulhi_epu16 (lignes, poidsY);
    const __m128i somme = _mm_add_epi32 (_mm_unpacklo_epi16 (faible, fort), _mm_unpackhi_epi16 (faible, fort));
    return _mm_srli_epi32 (_mm_add_epi32 (somme, _mm_set1_epi32 (32768)), 16);
}
#else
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

/** Samples n device pixels of a row, all inside the image, from the fixed-point position
    (U, V) stepped by (dU, dV). Returns whether any source quad was not transparent. */
inline bool echantillonnerLigne (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                                 std::int64_t dV, const std::uint8_t* source, int pas) noexcept
{
    const auto adresse = [source, pas] (std::int64_t u, std::int64_t v) {
        const int ui = (int) (u >> 24) - 128, vi = (int) (v >> 24) - 128;
        return source + (size_t) (vi >> 8) * (size_t) pas + (size_t) (ui >> 8) * 4u;
    };
    const auto fraction = [] (std::int64_t w) { return ((int) (w >> 24) - 128) & 255; };
#if defined(__SSE2__)
    static const Poids poids;
    __m128i lu = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        __m128i s[4];
        for (int j = 0; j < 4; ++j, U += dU, V += dV)
            s[j] = moyenne4 (adresse (U, V), pas, poids.x[fraction (U)], poids.y[fraction (V)], lu);
        const __m128i paires = _mm_packus_epi16 (_mm_packs_epi32 (s[0], s[1]), _mm_packs_epi32 (s[2], s[3]));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (sortie + i), paires);
    }
    for (; i < n; ++i, U += dU, V += dV)
    {
        const __m128i s = moyenne4 (adresse (U, V), pas, poids.x[fraction (U)], poids.y[fraction (V)], lu);
        const __m128i zero = _mm_setzero_si128();
        sortie[i] = (std::uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (_mm_packs_epi32 (s, zero), zero));
    }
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
} // namespace

void ImageTournee::dessiner (juce::Graphics& g, const juce::Image& image, float f, juce::Point<float> c, float angle,
                             float rayon, const juce::AffineTransform& versPixels)
{
    g.setOpacity (1.0f);
    if (! image.isValid() || g.isClipEmpty())
        return;

    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (std::abs (k - f) > 0.001f * f || image.getFormat() != juce::Image::ARGB || image.getWidth() < 2
        || image.getHeight() < 2)
    {
        dessinerImageTournee (g, image, f, c, angle);
        return;
    }

    // device pixels of the disc, within the area being repainted
    const double sx = versPixels.mat00, sy = versPixels.mat11, ox = versPixels.mat02, oy = versPixels.mat12;
    const double cx = sx * c.x + ox, cy = sy * c.y + oy;
    const double rho = (double) rayon * sx + 2.0;
    const auto clip = g.getClipBounds();
    const int xMin = std::max ((int) std::floor (cx - rho), (int) std::floor (clip.getX() * sx + ox));
    const int xMax = std::min ((int) std::ceil (cx + rho), (int) std::ceil (clip.getRight() * sx + ox));
    const int yMin = std::max ((int) std::floor (cy - rho), (int) std::floor (clip.getY() * sy + oy));
    const int yMax = std::min ((int) std::ceil (cy + rho), (int) std::ceil (clip.getBottom() * sy + oy));
    const int largeur = xMax - xMin;
    if (largeur <= 0 || yMax <= yMin)
        return;

    if (! bande.isValid() || bande.getWidth() < largeur)
        bande = juce::Image (juce::Image::ARGB, largeur, hauteurBande, false, juce::SoftwareImageType());

    // device pixel centre -> image pixel position, as JUCE maps it: less half a pixel, 8-bit fraction
    const double cosA = std::cos ((double) angle), sinA = std::sin ((double) angle);
    const double demi = (double) image.getWidth() * 0.5;
    const double duDx = f * cosA / sx, dvDx = -f * sinA / sx;
    const int wMax = image.getWidth() - 1, hMax = image.getHeight() - 1;
    const std::int64_t dU = std::llround (duDx * 4294967296.0), dV = std::llround (dvDx * 4294967296.0);

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const int pas = source.lineStride;

    juce::Graphics::ScopedSaveState etat (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (int y0 = yMin; y0 < yMax; y0 += hauteurBande)
    {
        const int lignes = std::min (hauteurBande, yMax - y0);
        bool vide = true;
        int gauche = xMax, droite = xMin; // columns the band's spans reach
        {
            juce::Image::BitmapData cible (bande, 0, 0, largeur, lignes, juce::Image::BitmapData::writeOnly);
            // the spans first, then sampled in tiles of columns: a band's rows walk the source
            // along nearby lines, which a tile keeps within the cache
            struct Trace
            {
                int x = 0, n = 0; // first column sampled, count
                std::int64_t U = 0, V = 0;
            };
            Trace traces[hauteurBande];
            int premiere = xMax, derniere = xMin;
            for (int r = 0; r < lignes; ++r)
            {
                auto* ligne = reinterpret_cast<std::uint32_t*> (cible.getLinePointer (r));
                int xa = xMin, xb = xMin; // the columns written, the rest cleared
                const double dy = (double) (y0 + r) + 0.5 - cy;
                if (std::abs (dy) < rho)
                {
                    const double demiCorde = std::sqrt (rho * rho - dy * dy);
                    xa = std::max (xMin, (int) std::floor (cx - demiCorde));
                    xb = std::min (xMax, (int) std::ceil (cx + demiCorde));
                    if (xa >= xb)
                        xa = xb = xMin;
                }
                traces[r] = {};
                if (xa < xb)
                {
                    gauche = std::min (gauche, xa);
                    droite = std::max (droite, xb);

                    const double px = ((double) xa + 0.5 - ox) / sx - c.x;
                    const double py = ((double) (y0 + r) + 0.5 - oy) / sy - c.y;
                    const double u = f * (cosA * px + sinA * py) + demi;
                    const double v = f * (-sinA * px + cosA * py) + demi;
                    std::int64_t U = std::llround (u * 4294967296.0), V = std::llround (v * 4294967296.0);

                    // only where the source quad lies inside the image: beyond is its
                    // transparent margin
                    constexpr std::int64_t moitie = std::int64_t (1) << 31;
                    int debut = 0, fin = xb - xa;
                    plageDansImage (U - moitie, dU, (std::int64_t) wMax << 32, debut, fin);
                    plageDansImage (V - moitie, dV, (std::int64_t) hMax << 32, debut, fin);
                    if (debut < fin)
                    {
                        traces[r] = { xa + debut, fin - debut, U + dU * debut, V + dV * debut };
                        premiere = std::min (premiere, xa + debut);
                        derniere = std::max (derniere, xa + fin);
                    }
                    xb = xa + fin;
                    xa += debut;
                }
                std::fill (ligne, ligne + (xa - xMin), 0u);
                std::fill (ligne + (xb - xMin), ligne + largeur, 0u);
            }
            for (int x0 = premiere; x0 < derniere; x0 += largeurTuile)
                for (int r = 0; r < lignes; ++r)
                {
                    const auto& t = traces[r];
                    const int a = std::max (x0, t.x), b = std::min (x0 + largeurTuile, t.x + t.n);
                    if (a >= b)
                        continue;
                    auto* ligne = reinterpret_cast<std::uint32_t*> (cible.getLinePointer (r));
                    const std::int64_t pasDepuis = a - t.x;
                    if (echantillonnerLigne (ligne + (a - xMin), b - a, t.U + dU * pasDepuis, t.V + dV * pasDepuis, dU,
                                             dV, source.data, pas))
                        vide = false;
                }
        }
        if (vide)
            continue;
        g.drawImageTransformed (
            bande.getClippedImage ({ gauche - xMin, 0, droite - gauche, lignes }),
            juce::AffineTransform::scale ((float) (1.0 / sx), (float) (1.0 / sy))
                .translated ((float) (((double) gauche - ox) / sx), (float) (((double) y0 - oy) / sy)));
    }
}

size_t ImageTournee::octets() const noexcept
{
    return bande.isValid() ? (size_t) bande.getWidth() * (size_t) bande.getHeight() * 4u : 0u;
}
} // namespace korvane::dessin
