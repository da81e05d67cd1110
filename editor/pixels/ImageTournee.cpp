#include "editor/pixels/ImageTournee.h"

#include "editor/pixels/EchantillonnageBilineaire.h"
#include "editor/pixels/LignesPixels.h"
#include "editor/pixels/PoseImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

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

/** Where the sampler puts one turned image: the device rows and columns of its disc within
    the clip's bounds, and where each row's samples start. A row's samples depend on that
    start (its position is stepped from there), so every drawing of it starts rows there. */
struct Disque
{
    struct Trace
    {
        int x = 0, n = 0; // first column sampled, count
        std::int64_t U = 0, V = 0;
    };
    struct Ligne
    {
        int xa = 0, xb = 0; // the disc's columns on the row
        Trace trace;
    };

    /** False when nothing of the disc lies within `limites` (device pixels). */
    bool preparer (juce::Rectangle<int> limites, const juce::Image& image, float facteur, juce::Point<float> centre,
                   float angle, float rayon, const juce::AffineTransform& versPixels) noexcept
    {
        f = facteur;
        c = centre;
        sx = versPixels.mat00, sy = versPixels.mat11, ox = versPixels.mat02, oy = versPixels.mat12;
        cx = sx * c.x + ox, cy = sy * c.y + oy;
        rho = (double) rayon * sx + 2.0;
        xMin = std::max ((int) std::floor (cx - rho), limites.getX());
        xMax = std::min ((int) std::ceil (cx + rho), limites.getRight());
        yMin = std::max ((int) std::floor (cy - rho), limites.getY());
        yMax = std::min ((int) std::ceil (cy + rho), limites.getBottom());
        if (xMax <= xMin || yMax <= yMin)
            return false;

        // device pixel centre -> image pixel position, as JUCE maps it: less half a pixel, 8-bit fraction
        cosA = std::cos ((double) angle), sinA = std::sin ((double) angle);
        demi = (double) image.getWidth() * 0.5;
        const double duDx = f * cosA / sx, dvDx = -f * sinA / sx;
        wMax = image.getWidth() - 1, hMax = image.getHeight() - 1;
        dU = std::llround (duDx * 4294967296.0), dV = std::llround (dvDx * 4294967296.0);
        return true;
    }

    Ligne ligne (int y) const noexcept
    {
        Ligne l;
        const double dy = (double) y + 0.5 - cy;
        if (std::abs (dy) >= rho)
            return l;
        const double demiCorde = std::sqrt (rho * rho - dy * dy);
        const int xa = std::max (xMin, (int) std::floor (cx - demiCorde));
        const int xb = std::min (xMax, (int) std::ceil (cx + demiCorde));
        if (xa >= xb)
            return l;
        l.xa = xa, l.xb = xb;

        const double px = ((double) xa + 0.5 - ox) / sx - c.x;
        const double py = ((double) y + 0.5 - oy) / sy - c.y;
        const double u = f * (cosA * px + sinA * py) + demi;
        const double v = f * (-sinA * px + cosA * py) + demi;
        const std::int64_t U = std::llround (u * 4294967296.0), V = std::llround (v * 4294967296.0);

        // only where the source quad lies inside the image: beyond is its transparent margin
        constexpr std::int64_t moitie = std::int64_t (1) << 31;
        int debut = 0, fin = xb - xa;
        plageDansImage (U - moitie, dU, (std::int64_t) wMax << 32, debut, fin);
        plageDansImage (V - moitie, dV, (std::int64_t) hMax << 32, debut, fin);
        if (debut < fin)
            l.trace = { xa + debut, fin - debut, U + dU * debut, V + dV * debut };
        return l;
    }

    /** Samples columns [a, b) of a row's trace into `sortie`; whether any was not transparent. */
    bool echantillonner (const Trace& t, int a, int b, std::uint32_t* sortie,
                         const juce::Image::BitmapData& source) const
    {
        const std::int64_t pas = a - t.x;
        return echantillonnerLigne (sortie, b - a, t.U + dU * pas, t.V + dV * pas, dU, dV, source.data,
                                    source.lineStride);
    }

    /** The same, laid over the pixels already in `sortie`. */
    void echantillonnerSur (const Trace& t, int a, int b, std::uint32_t* sortie,
                            const juce::Image::BitmapData& source) const
    {
        const std::int64_t pas = a - t.x;
        echantillonnerLigneSur (sortie, b - a, t.U + dU * pas, t.V + dV * pas, dU, dV, source.data, source.lineStride);
    }

    float f = 1.0f;
    juce::Point<float> c;
    double sx = 1, sy = 1, ox = 0, oy = 0, cx = 0, cy = 0, rho = 0, cosA = 1, sinA = 0, demi = 0;
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0, wMax = 0, hMax = 0;
    std::int64_t dU = 0, dV = 0;
};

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
    // the area being repainted, in device pixels
    const auto clip = g.getClipBounds();
    const double ex = versPixels.mat00, ey = versPixels.mat11, tx = versPixels.mat02, ty = versPixels.mat12;
    const auto limites = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::floor (clip.getX() * ex + tx), (int) std::floor (clip.getY() * ey + ty),
        (int) std::ceil (clip.getRight() * ex + tx), (int) std::ceil (clip.getBottom() * ey + ty));
    Disque disque;
    if (! disque.preparer (limites, image, f, c, angle, rayon, versPixels))
        return;
    const int xMin = disque.xMin, xMax = disque.xMax, yMin = disque.yMin, yMax = disque.yMax;
    const int largeur = xMax - xMin;

    if (! bandeImage.isValid() || bandeImage.getWidth() < largeur)
        bandeImage = juce::Image (juce::Image::ARGB, largeur, hauteurBande, false, juce::SoftwareImageType());

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);

    juce::Graphics::ScopedSaveState etat (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    for (int y0 = yMin; y0 < yMax; y0 += hauteurBande)
    {
        const int lignes = std::min (hauteurBande, yMax - y0);
        bool vide = true;
        int gauche = xMax, droite = xMin; // columns the band's spans reach
        {
            juce::Image::BitmapData cible (bandeImage, 0, 0, largeur, lignes, juce::Image::BitmapData::writeOnly);
            // the spans first, then sampled in tiles of columns: a band's rows walk the source
            // along nearby lines, which a tile keeps within the cache
            Disque::Trace traces[hauteurBande];
            int premiere = xMax, derniere = xMin;
            for (int r = 0; r < lignes; ++r)
            {
                auto* ligne = reinterpret_cast<std::uint32_t*> (cible.getLinePointer (r));
                const auto l = disque.ligne (y0 + r);
                if (l.xa < l.xb)
                {
                    gauche = std::min (gauche, l.xa);
                    droite = std::max (droite, l.xb);
                }
                traces[r] = l.trace;
                // the columns written, the rest cleared
                int xa = xMin, xb = xMin;
                if (l.trace.n > 0)
                {
                    xa = l.trace.x, xb = l.trace.x + l.trace.n;
                    premiere = std::min (premiere, xa);
                    derniere = std::max (derniere, xb);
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
                    if (disque.echantillonner (t, a, b, ligne + (a - xMin), source))
                        vide = false;
                }
        }
        if (vide)
            continue;
        const double sx = disque.sx, sy = disque.sy, ox = disque.ox, oy = disque.oy;
        g.drawImageTransformed (
            bandeImage.getClippedImage ({ gauche - xMin, 0, droite - gauche, lignes }),
            juce::AffineTransform::scale ((float) (1.0 / sx), (float) (1.0 / sy))
                .translated ((float) (((double) gauche - ox) / sx), (float) (((double) y0 - oy) / sy)));
    }
}

namespace
{
/** Lays a still image, device aligned, into the rows of a composition where an edge table
    covers, as JUCE's blit of it through that table as a clip lays it (the callback of
    EdgeTable::iterate). Each row is asked of the composition as the table reaches it. */
template <typename Ligne>
struct RefletCouvert
{
    void setEdgeTableYPos (int y)
    {
        ligne = nullptr;
        if (y < zone.getY() || y >= zone.getBottom())
            return;
        ligneDe (y, ligne);
        if (y < aire.getY() || y >= aire.getBottom())
        {
            ligne = nullptr;
            return;
        }
        ligne -= zone.getX();
        source = reinterpret_cast<const juce::PixelARGB*> (reflet.getLinePointer (y - origine.y)) - origine.x;
    }
    void handleEdgeTablePixel (int x, int niveau) const noexcept
    {
        if (ligne != nullptr && x >= aire.getX() && x < aire.getRight())
            ligne[x].blend (source[x], (juce::uint32) niveau);
    }
    void handleEdgeTablePixelFull (int x) const noexcept
    {
        if (ligne != nullptr && x >= aire.getX() && x < aire.getRight())
            ligne[x].blend (source[x]);
    }
    void handleEdgeTableLine (int x, int n, int niveau) const noexcept
    {
        if (ligne == nullptr)
            return;
        const int a = std::max (x, aire.getX()), b = std::min (x + n, aire.getRight());
        if (a >= b)
            return;
        if (niveau < 0xfe)
            for (int i = a; i < b; ++i)
                ligne[i].blend (source[i], (juce::uint32) niveau);
        else
            fondreLigne (ligne + a, source + a, b - a);
    }
    void handleEdgeTableLineFull (int x, int n) const noexcept { handleEdgeTableLine (x, n, 255); }

    Ligne& ligneDe;
    const juce::Image::BitmapData& reflet;
    juce::Rectangle<int> zone; // the composed pixels, in device pixels
    juce::Rectangle<int> aire; // the still image's pixels within the zone
    juce::Point<int> origine;  // the still image's pixel (0, 0)
    juce::PixelARGB* ligne = nullptr;
    const juce::PixelARGB* source = nullptr;
};
} // namespace

void ImageTournee::composer (const Composition& comp, const juce::Image& image, float f, juce::Point<float> c,
                             float angle, float rayon, const juce::AffineTransform& versPixels)
{
    const auto zone = comp.zone;
    jassert (comp.sortie != nullptr && comp.sortie->getWidth() >= zone.getWidth()
             && comp.sortie->getHeight() >= zone.getHeight());
    if (zone.isEmpty())
        return;
    const int gauche = zone.getX(), largeur = zone.getWidth(), bas = zone.getBottom();
    const juce::Image::BitmapData sortie (*comp.sortie, 0, 0, largeur, zone.getHeight(),
                                          juce::Image::BitmapData::writeOnly);
    const juce::Image::BitmapData panneau (*comp.panneau, juce::Image::BitmapData::readOnly);
    const auto dessous = zone.getIntersection (comp.panneau->getBounds() + comp.originePanneau);

    // Band by band, as the sheen's table reaches their rows: the panel, the turned image laid
    // over it, then (through the table) the still image; each row written out once the table
    // is past it. The band stays within the cache through the three.
    bande.resize ((size_t) hauteurBande * (size_t) largeur);
    int haut = zone.getY(), tenues = 0; // the rows the band holds
    int suivante = zone.getY();         // the next row to write out
    const auto ligneBande = [this, &haut, largeur] (int y) { return bande.data() + (size_t) ((y - haut) * largeur); };

    // the turned image's rows start where the disc does, whatever the zone, so that every
    // composition of it samples the same positions
    Disque disque;
    const bool corps = image.isValid() && image.getFormat() == juce::Image::ARGB && image.getWidth() >= 2
                       && image.getHeight() >= 2
                       && disque.preparer ({ std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::min() / 2,
                                             std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
                                           image, f, c, angle, rayon, versPixels);
    std::optional<juce::Image::BitmapData> source;
    if (corps)
        source.emplace (image, juce::Image::BitmapData::readOnly);

    const auto preparer = [&] (int y0) {
        haut = y0;
        tenues = std::min (hauteurBande, bas - y0);
        for (int r = 0; r < tenues; ++r)
        {
            auto* ligne = ligneBande (y0 + r);
            const int y = y0 + r;
            if (y < dessous.getY() || y >= dessous.getBottom() || dessous.getWidth() != largeur)
                std::fill (ligne, ligne + largeur, juce::PixelARGB (0, 0, 0, 0));
            if (y >= dessous.getY() && y < dessous.getBottom())
                copierLigneArgb (panneau, dessous.getX() - comp.originePanneau.x, y - comp.originePanneau.y,
                                 dessous.getWidth(), ligne + (dessous.getX() - gauche));
        }
        if (! corps)
            return;
        Disque::Trace traces[hauteurBande];
        int premiere = zone.getRight(), derniere = gauche;
        for (int r = 0; r < tenues; ++r)
        {
            const int y = y0 + r;
            traces[r] = y >= disque.yMin && y < disque.yMax ? disque.ligne (y).trace : Disque::Trace {};
            const auto& t = traces[r];
            if (t.n > 0)
            {
                premiere = std::min (premiere, t.x);
                derniere = std::max (derniere, t.x + t.n);
            }
        }
        premiere = std::max (premiere, gauche);
        derniere = std::min (derniere, zone.getRight());
        // in tiles of columns: a band's rows walk the source along nearby lines
        for (int x0 = premiere; x0 < derniere; x0 += largeurTuile)
            for (int r = 0; r < tenues; ++r)
            {
                const auto& t = traces[r];
                const int a = std::max (x0, t.x), b = std::min ({ x0 + largeurTuile, t.x + t.n, derniere });
                if (a < b)
                    disque.echantillonnerSur (
                        t, a, b, reinterpret_cast<std::uint32_t*> (ligneBande (y0 + r) + (a - gauche)), *source);
            }
    };
    // the rows before y written out, and y's band made ready
    const auto avancerA = [&] (int y) {
        for (; suivante < y; ++suivante)
        {
            if (suivante >= haut + tenues)
                preparer (suivante);
            ecrireLigne (sortie, 0, suivante - zone.getY(), largeur, ligneBande (suivante));
        }
        if (y < bas && y >= haut + tenues)
            preparer (y);
    };

    if (comp.reflet != nullptr && comp.reflet->isValid() && comp.metal != nullptr)
    {
        const auto aire = zone.getIntersection (comp.reflet->getBounds() + comp.origineReflet);
        const juce::Image::BitmapData reflet (*comp.reflet, juce::Image::BitmapData::readOnly);
        auto ligneDe = [&] (int y, juce::PixelARGB*& ligne) {
            avancerA (y);
            ligne = ligneBande (y);
        };
        RefletCouvert<decltype (ligneDe)> rendu { ligneDe, reflet, zone, aire, comp.origineReflet };
        // built from the still image's top and over its whole width, whatever part of it is
        // composed: JUCE's levels depend a little on where a table starts and how far right
        // it reaches, not on where it stops
        const auto bornes = (comp.reflet->getBounds() + comp.origineReflet).withBottom (bas);
        if (! aire.isEmpty() && ! bornes.isEmpty())
        {
            const juce::EdgeTable table (
                bornes, *comp.metal, juce::AffineTransform::rotation (angle).translated (c).followedBy (versPixels));
            table.iterate (rendu);
        }
    }
    avancerA (bas);
}

size_t ImageTournee::octets() const noexcept
{
    return (bandeImage.isValid() ? (size_t) bandeImage.getWidth() * (size_t) bandeImage.getHeight() * 4u : 0u)
           + bande.capacity() * sizeof (juce::PixelARGB);
}
} // namespace korvane::dessin
