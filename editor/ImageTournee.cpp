#include "editor/ImageTournee.h"

#include "editor/EchantillonnageBilineaire.h"
#include "editor/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
