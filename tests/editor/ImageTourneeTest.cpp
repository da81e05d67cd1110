#include "commun/JeuInstructions.h"
#include "editor/BobinesVivantes.h"
#include "editor/pixels/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/pixels/ImageTournee.h"
#include "editor/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#if KORVANE_SSE2
#include <emmintrin.h>
#endif

namespace
{
using namespace korvane::dessin;

constexpr int hauteurBande = 32;

/** JUCE's four-pixel average: 8-bit weights, rounded by the half added up front. `haut` and
        `bas` hold the two source rows' pixel pairs. Each row is first weighed across (a channel
        times 256 still fits 16 bits), then the two rows down in 32 bits: the same integer sums
        as JUCE's, so the same bytes. */
inline std::uint32_t moyenne4 (std::uint64_t haut, std::uint64_t bas, int fx, int fy) noexcept
{
#if KORVANE_SSE2
    const __m128i zero = _mm_setzero_si128();
    const auto gx = (short) (256 - fx), dx = (short) fx, gy = (short) (256 - fy), dy = (short) fy;
    const __m128i poidsX = _mm_set_epi16 (dx, dx, dx, dx, gx, gx, gx, gx);
    const __m128i poidsY = _mm_set_epi16 (dy, dy, dy, dy, gy, gy, gy, gy);
    __m128i h = _mm_mullo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi64_si128 ((long long) haut), zero), poidsX);
    __m128i b = _mm_mullo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi64_si128 ((long long) bas), zero), poidsX);
    h = _mm_add_epi16 (h, _mm_srli_si128 (h, 8));
    b = _mm_add_epi16 (b, _mm_srli_si128 (b, 8));
    const __m128i lignes = _mm_unpacklo_epi64 (h, b);
    const __m128i faible = _mm_mullo_epi16 (lignes, poidsY), fort = _mm_mulhi_epu16 (lignes, poidsY);
    __m128i somme = _mm_add_epi32 (_mm_unpacklo_epi16 (faible, fort), _mm_unpackhi_epi16 (faible, fort));
    somme = _mm_srli_epi32 (_mm_add_epi32 (somme, _mm_set1_epi32 (32768)), 16);
    return (std::uint32_t) _mm_cvtsi128_si32 (_mm_packus_epi16 (_mm_packs_epi32 (somme, zero), zero));
#else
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
#endif
}

inline std::uint64_t lirePaire (const std::uint8_t* p) noexcept
{
    std::uint64_t v;
    std::memcpy (&v, p, 8);
    return v;
}
/** The sampler as it was first written: every pixel tested and weighed on its own. */
void dessinerReference (juce::Graphics& g, const juce::Image& image, float f, juce::Point<float> c, float angle,
                        float rayon, const juce::AffineTransform& versPixels)
{
    juce::Image bande;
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
            for (int r = 0; r < lignes; ++r)
            {
                auto* ligne = reinterpret_cast<std::uint32_t*> (cible.getLinePointer (r));
                std::fill (ligne, ligne + largeur, 0u);

                const double dy = (double) (y0 + r) + 0.5 - cy;
                if (std::abs (dy) >= rho)
                    continue;
                const double demiCorde = std::sqrt (rho * rho - dy * dy);
                const int xa = std::max (xMin, (int) std::floor (cx - demiCorde));
                const int xb = std::min (xMax, (int) std::ceil (cx + demiCorde));
                if (xa >= xb)
                    continue;
                gauche = std::min (gauche, xa);
                droite = std::max (droite, xb);

                const double px = ((double) xa + 0.5 - ox) / sx - c.x;
                const double py = ((double) (y0 + r) + 0.5 - oy) / sy - c.y;
                const double u = f * (cosA * px + sinA * py) + demi;
                const double v = f * (-sinA * px + cosA * py) + demi;
                std::int64_t U = std::llround (u * 4294967296.0), V = std::llround (v * 4294967296.0);
                const std::int64_t dU = std::llround (duDx * 4294967296.0), dV = std::llround (dvDx * 4294967296.0);

                for (int x = xa; x < xb; ++x, U += dU, V += dV)
                {
                    const int ui = (int) (U >> 24) - 128, vi = (int) (V >> 24) - 128;
                    const int lx = ui >> 8, ly = vi >> 8;
                    if (lx < 0 || ly < 0 || lx >= wMax || ly >= hMax)
                        continue; // the image's transparent margin
                    const auto* p = source.data + (size_t) ly * (size_t) pas + (size_t) lx * 4u;
                    const std::uint64_t haut = lirePaire (p), bas = lirePaire (p + pas);
                    if ((haut | bas) == 0)
                        continue;
                    ligne[x - xMin] = moyenne4 (haut, bas, ui & 255, vi & 255);
                    vide = false;
                }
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

/** A square of noise, opaque or with a transparent margin, every channel below alpha. */
juce::Image bruit (int cote, int marge, std::uint32_t graine)
{
    juce::Image image (juce::Image::ARGB, cote, cote, true, juce::SoftwareImageType());
    juce::Image::BitmapData d (image, juce::Image::BitmapData::writeOnly);
    for (int y = marge; y < cote - marge; ++y)
        for (int x = marge; x < cote - marge; ++x)
        {
            graine = graine * 1664525u + 1013904223u;
            const std::uint32_t a = (graine >> 24) | 1u;
            const auto canal = [a] (std::uint32_t n) { return (n % (a + 1u)) & 255u; };
            const std::uint32_t p =
                (a << 24) | (canal (graine >> 3) << 16) | (canal (graine >> 9) << 8) | canal (graine >> 15);
            std::memcpy (d.getPixelPointer (x, y), &p, 4);
        }
    return image;
}

struct Densite
{
    float k, echelle;
};

/** The turned image drawn by the sampler or by its first version, over `fond`. */
juce::Image tournee (const juce::Image& image, Densite d, float angle, float rayon, juce::Rectangle<float> coupe,
                     juce::Colour fond, bool reference)
{
    const float f = d.k * d.echelle;
    const float cote = (float) image.getWidth() / f;
    const juce::Point<float> origine { 3.0f, 5.0f }, centre { cote * 0.5f + 1.0f, cote * 0.5f + 2.0f };
    const int taille = (int) std::ceil ((cote + 12.0f) * d.echelle * d.k);
    juce::Image cible (juce::Image::ARGB, taille + 3, taille + 1, true, juce::SoftwareImageType());
    juce::Graphics g (cible);
    g.fillAll (fond);
    g.addTransform (juce::AffineTransform::scale (d.k));
    g.addTransform (juce::AffineTransform::scale (d.echelle).translated (origine));
    if (! coupe.isEmpty())
        g.reduceClipRegion (coupe.getSmallestIntegerContainer());
    const auto vers = juce::AffineTransform::scale (d.echelle).translated (origine).scaled (d.k);
    if (reference)
        dessinerReference (g, image, f, centre, angle, rayon, vers);
    else
        ImageTournee().dessiner (g, image, f, centre, angle, rayon, vers);
    return cible;
}

int differents (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        n += std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) a.getWidth() * 4u) != 0;
    return n;
}

std::vector<float> angles()
{
    const float pi = juce::MathConstants<float>::pi;
    std::vector<float> a { 0.0f,  pi / 2, -pi / 2, pi,    -pi,   1e-7f,     -1e-7f, 1e-4f,   -3e-3f,       0.05f,
                           -0.4f, -1.1f,  -2.345f, -3.0f, -5.9f, 2.0f * pi, pi / 4, -pi / 4, 3.0f * pi / 4 };
    // steps of the source position near whole multiples of 1/256 and of one pixel
    for (float c : { 0.5f, 0.25f, 1.0f / 256.0f, 255.0f / 256.0f })
        for (float e : { 0.0f, 1e-6f, -1e-6f })
            a.push_back (std::acos (std::clamp (c + e, -1.0f, 1.0f)));
    return a;
}

TEST (ImageTournee, MemesOctetsQueLaPremiereVersion)
{
    // the reel body at the editor's densities, and noise: opaque to its edges, with a
    // transparent margin, at odd widths
    struct Cas
    {
        Densite d;
        juce::Image image;
        float rayon;
    };
    std::vector<Cas> cas;
    for (Densite d : { Densite { 1.0f, 0.616f }, Densite { 2.0f, 0.616f }, Densite { 1.0f, 0.431f },
                       Densite { 1.0f, 1.476f }, Densite { 1.25f, 0.616f }, Densite { 2.0f, 0.3203f } })
    {
        std::array<juce::Image, 6> images;
        float e = 0.0f;
        rafraichirImagesBobines (images, e, d.k * d.echelle);
        cas.push_back ({ d, images[0], rayonBobine + 1.0f });
    }
    for (int cote : { 2, 3, 17, 64, 101, 256, 333 })
        for (int marge : { 0, 5 })
            if (marge * 2 < cote)
                for (Densite d : { Densite { 1.0f, 1.0f }, Densite { 2.0f, 1.0f }, Densite { 1.0f, 0.7f } })
                {
                    const float f = d.k * d.echelle;
                    cas.push_back (
                        { d, bruit (cote, marge, (std::uint32_t) (cote * 7 + marge)), (float) cote / f * 0.75f });
                }

    for (const auto& c : cas)
    {
        const float cote = (float) c.image.getWidth() / (c.d.k * c.d.echelle);
        const std::vector<juce::Rectangle<float>> coupes { {},
                                                           { 0.0f, 0.0f, cote * 0.4f, cote },
                                                           { cote * 0.3f, cote * 0.55f, cote * 0.5f, cote * 0.2f },
                                                           { cote * 0.9f, 0.0f, cote, cote * 0.33f } };
        for (float angle : angles())
            for (const auto& coupe : coupes)
                for (auto fond : { juce::Colours::transparentBlack, juce::Colour (0xff5a4636) })
                {
                    const auto a = tournee (c.image, c.d, angle, c.rayon, coupe, fond, true);
                    const auto b = tournee (c.image, c.d, angle, c.rayon, coupe, fond, false);
                    ASSERT_EQ (differents (a, b), 0)
                        << c.image.getWidth() << " px, k " << c.d.k << ", scale " << c.d.echelle << ", angle " << angle
                        << ", clip " << coupe.toString();
                }
    }
}
} // namespace
