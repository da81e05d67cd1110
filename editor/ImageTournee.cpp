#include "editor/ImageTournee.h"

#include "editor/EchantillonnageBilineaire.h"
#include "editor/LignesPixels.h"
#include "editor/PixelsDestination.h"
#include "editor/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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

    /** False when nothing of the disc lies within the clip's bounds (in user units). */
    bool preparer (juce::Rectangle<int> clip, const juce::Image& image, float facteur, juce::Point<float> centre,
                   float angle, float rayon, const juce::AffineTransform& versPixels) noexcept
    {
        f = facteur;
        c = centre;
        sx = versPixels.mat00, sy = versPixels.mat11, ox = versPixels.mat02, oy = versPixels.mat12;
        cx = sx * c.x + ox, cy = sy * c.y + oy;
        rho = (double) rayon * sx + 2.0;
        xMin = std::max ((int) std::floor (cx - rho), (int) std::floor (clip.getX() * sx + ox));
        xMax = std::min ((int) std::ceil (cx + rho), (int) std::ceil (clip.getRight() * sx + ox));
        yMin = std::max ((int) std::floor (cy - rho), (int) std::floor (clip.getY() * sy + oy));
        yMax = std::min ((int) std::ceil (cy + rho), (int) std::ceil (clip.getBottom() * sy + oy));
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

/** How a composition lands in the context's pixels. */
struct Plan
{
    PixelsDestination cible;
    juce::Point<int> decalage;       // device pixels of versPixels -> the target's
    juce::Rectangle<int> zone;       // the target's pixels written: the zone within the clip's bounds
    juce::Point<int> origineReflet;  // the still image's pixel (0, 0) in the target's pixels
    juce::Rectangle<int> aireReflet; // where JUCE's blit of it may write
};

bool planifier (juce::Graphics& g, const juce::Image& image, float f, juce::Point<float> c,
                const juce::AffineTransform& vers, const ImageTournee::Composition& comp, Plan& p)
{
    if (comp.panneau == nullptr || comp.reflet == nullptr || comp.metal == nullptr || ! comp.panneau->isValid()
        || ! comp.reflet->isValid() || comp.reflet->getFormat() != juce::Image::ARGB || ! image.isValid()
        || image.getFormat() != juce::Image::ARGB || image.getWidth() < 2 || image.getHeight() < 2)
        return false;
    // the sampler's own condition for sampling into device pixels
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (std::abs (k - f) > 0.001f * f || g.isClipEmpty() || ! PixelsDestination::trouver (g, p.cible))
        return false;

    // the context must map versPixels' pixels onto its own by a whole-pixel shift
    const auto t = p.cible.versAppareil ({});
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 != vers.mat00 || t.mat11 != vers.mat11)
        return false;
    const double ex = (double) t.mat02 - (double) vers.mat02, ey = (double) t.mat12 - (double) vers.mat12;
    const double rx = std::round (ex), ry = std::round (ey);
    if (std::abs (ex - rx) > 1.0 / 512.0 || std::abs (ey - ry) > 1.0 / 512.0)
        return false;
    p.decalage = { (int) rx, (int) ry };

    const auto zone = comp.zone + p.decalage;
    const juce::Rectangle<int> panneau (comp.panneau->getBounds() + comp.originePanneau + p.decalage);
    if (zone.isEmpty() || ! panneau.contains (zone))
        return false;
    p.zone = zone.getIntersection (p.cible.rectangles->getBounds()).getIntersection (p.cible.image.getBounds());

    // the still image as dessinerImageTournee places it, a nearest-pixel blit rounded as JUCE rounds it
    const float demi = (float) comp.reflet->getWidth() * 0.5f;
    const auto tr = p.cible.versAppareil (
        juce::AffineTransform::translation (-demi, -demi).scaled (1.0f / f).rotated (0.0f).translated (c));
    if (! juce::RenderingHelpers::SoftwareRendererSavedState::isOnlyTranslationAllowingError (tr, 0.002f))
        return false;
    p.origineReflet = { ((int) (tr.getTranslationX() * 256.0f) + 128) >> 8,
                        ((int) (tr.getTranslationY() * 256.0f) + 128) >> 8 };
    p.aireReflet =
        juce::Rectangle<int> (p.origineReflet.x, p.origineReflet.y, comp.reflet->getWidth(), comp.reflet->getHeight())
            .getIntersection (p.cible.image.getBounds());
    return true;
}

struct Portee
{
    int g, d; // columns [g, d)
};

/** The clip's runs on row y within [gauche, droite), touching ones merged: what JUCE's edge
    table of a rectangle list holds on that row. */
int porteesLigne (const juce::RectangleList<int>& clip, int y, int gauche, int droite, std::vector<Portee>& sortie)
{
    sortie.clear();
    for (const auto& r : clip)
        if (y >= r.getY() && y < r.getBottom())
        {
            const int g = std::max (r.getX(), gauche), d = std::min (r.getRight(), droite);
            if (g < d)
                sortie.push_back ({ g, d });
        }
    std::sort (sortie.begin(), sortie.end(), [] (const Portee& a, const Portee& b) { return a.g < b.g; });
    size_t n = 0;
    for (size_t i = 0; i < sortie.size(); ++i)
        if (n > 0 && sortie[i].g <= sortie[n - 1].d)
            sortie[n - 1].d = std::max (sortie[n - 1].d, sortie[i].d);
        else
            sortie[n++] = sortie[i];
    sortie.resize (n);
    return (int) n;
}
/** Lays a still image with JUCE's coverage of a turned path, into the rows of a composition
    (the callback of EdgeTable::iterate). JUCE cuts the path's table to the clip's runs and
    to the blit's area; a run's level of 254 counts as full inside a run but not on the
    first pixel of a run the cut starts, so that pixel is kept apart. */
struct Reflet
{
    void setEdgeTableYPos (int y)
    {
        n = 0;
        if (y < zone.getY() || y >= zone.getBottom())
            return;
        avancer (y);
        if (y < aire.getY() || y >= aire.getBottom())
            return;
        n = porteesLigne (*clip, y, aire.getX(), aire.getRight(), *portees);
        ligne = ligneDe (y);
        source = reinterpret_cast<const juce::PixelARGB*> (donnees.getLinePointer (y - origine.y));
    }
    bool dedans (int x) const noexcept
    {
        if (x < zone.getX() || x >= zone.getRight())
            return false;
        for (int i = 0; i < n; ++i)
            if (x >= (*portees)[(size_t) i].g && x < (*portees)[(size_t) i].d)
                return true;
        return false;
    }
    juce::PixelARGB& cible (int x) const noexcept { return ligne[x - zone.getX()]; }
    const juce::PixelARGB& pixel (int x) const noexcept { return source[x - origine.x]; }

    void handleEdgeTablePixel (int x, int niveau) noexcept
    {
        if (dedans (x))
            cible (x).blend (pixel (x), (juce::uint32) niveau);
    }
    void handleEdgeTablePixelFull (int x) noexcept
    {
        if (dedans (x))
            cible (x).blend (pixel (x));
    }
    void handleEdgeTableLine (int x, int nombre, int niveau) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const auto s = (*portees)[(size_t) i];
            int a = std::max (x, s.g);
            const int b = std::min ({ x + nombre, s.d, zone.getRight() });
            if (niveau == 0xfe && a == s.g && a >= zone.getX() && a < b)
            {
                cible (a).blend (pixel (a), 0xfe);
                ++a;
            }
            a = std::max (a, zone.getX());
            if (a >= b)
                continue;
            if (niveau < 0xfe)
                for (int j = a; j < b; ++j)
                    cible (j).blend (pixel (j), (juce::uint32) niveau);
            else
                fondreLigne (&cible (a), &pixel (a), b - a);
        }
    }
    void handleEdgeTableLineFull (int x, int nombre) noexcept { handleEdgeTableLine (x, nombre, 255); }

    std::function<void (int)> avancer;
    std::function<juce::PixelARGB*(int)> ligneDe;
    juce::Rectangle<int> zone, aire;
    const juce::RectangleList<int>* clip;
    std::vector<Portee>* portees;
    const juce::Image::BitmapData& donnees;
    juce::Point<int> origine;
    int n = 0;
    juce::PixelARGB* ligne = nullptr;
    const juce::PixelARGB* source = nullptr;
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
    Disque disque;
    if (! disque.preparer (g.getClipBounds(), image, f, c, angle, rayon, versPixels))
        return;
    const int xMin = disque.xMin, xMax = disque.xMax, yMin = disque.yMin, yMax = disque.yMax;
    const int largeur = xMax - xMin;

    if (! bande.isValid() || bande.getWidth() < largeur)
        bande = juce::Image (juce::Image::ARGB, largeur, hauteurBande, false, juce::SoftwareImageType());

    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);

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
            bande.getClippedImage ({ gauche - xMin, 0, droite - gauche, lignes }),
            juce::AffineTransform::scale ((float) (1.0 / sx), (float) (1.0 / sy))
                .translated ((float) (((double) gauche - ox) / sx), (float) (((double) y0 - oy) / sy)));
    }
}

bool ImageTournee::composable (juce::Graphics& g, const juce::Image& image, float f, juce::Point<float> c,
                               const juce::AffineTransform& versPixels, const Composition& composition) const
{
    Plan plan;
    return planifier (g, image, f, c, versPixels, composition, plan);
}

bool ImageTournee::composer (juce::Graphics& g, const juce::Image& image, float f, juce::Point<float> c, float angle,
                             float rayon, const juce::AffineTransform& versPixels, const Composition& comp)
{
    g.setOpacity (1.0f);
    Plan p;
    if (! planifier (g, image, f, c, versPixels, comp, p))
        return false;
    if (p.zone.isEmpty())
        return true;

    Disque disque;
    const bool corps = disque.preparer (g.getClipBounds(), image, f, c, angle, rayon, versPixels);
    const auto& clip = *p.cible.rectangles;
    const int gauche = p.zone.getX(), largeur = p.zone.getWidth(), bas = p.zone.getBottom();
    const int dx = p.decalage.x, dy = p.decalage.y;
    const auto panneauX = comp.originePanneau.x + dx, panneauY = comp.originePanneau.y + dy;

    bandeComposee.resize ((size_t) (hauteurBande * largeur));
    ligneFond.resize ((size_t) largeur);
    std::vector<Portee> portees;

    juce::Image destination (p.cible.image);
    const juce::Image::BitmapData cible (destination, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData panneau (*comp.panneau, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData reflet (*comp.reflet, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);

    int haut = p.zone.getY(), tenues = 0; // the rows the band holds
    int suivante = p.zone.getY();         // the next row to write out
    const auto ligneBande = [this, &haut, largeur] (int y) {
        return bandeComposee.data() + (size_t) ((y - haut) * largeur);
    };

    // the panel, then the turned image laid over it, for the band of rows from y0
    const auto preparer = [&] (int y0) {
        haut = y0;
        tenues = std::min (hauteurBande, bas - y0);
        for (int r = 0; r < tenues; ++r)
        {
            auto* ligne = ligneBande (y0 + r);
            if (! copierLigneArgb (panneau, gauche - panneauX, y0 + r - panneauY, largeur, ligne))
            {
                // where the panel is not opaque its blit blends it over what lies there
                copierLigneArgb (cible, gauche, y0 + r, largeur, ligneFond.data());
                fondreLigne (ligneFond.data(), ligne, largeur);
                std::copy (ligneFond.begin(), ligneFond.end(), ligne);
            }
        }
        if (! corps)
            return;
        Disque::Trace traces[hauteurBande];
        int premiere = gauche - dx + largeur, derniere = gauche - dx;
        for (int r = 0; r < tenues; ++r)
        {
            const int y = y0 + r - dy;
            traces[r] = y >= disque.yMin && y < disque.yMax ? disque.ligne (y).trace : Disque::Trace {};
            const auto& t = traces[r];
            if (t.n > 0)
            {
                premiere = std::min (premiere, t.x);
                derniere = std::max (derniere, t.x + t.n);
            }
        }
        premiere = std::max (premiere, gauche - dx);
        derniere = std::min (derniere, gauche - dx + largeur);
        for (int x0 = premiere; x0 < derniere; x0 += largeurTuile)
            for (int r = 0; r < tenues; ++r)
            {
                const auto& t = traces[r];
                const int a = std::max (x0, t.x), b = std::min ({ x0 + largeurTuile, t.x + t.n, derniere });
                if (a < b)
                    disque.echantillonnerSur (
                        t, a, b, reinterpret_cast<std::uint32_t*> (ligneBande (y0 + r) + (a + dx - gauche)), source);
            }
    };
    // the rows before y written out, and y's band made ready
    const auto avancerA = [&] (int y) {
        for (; suivante < y; ++suivante)
        {
            if (suivante >= haut + tenues)
                preparer (suivante);
            const auto* ligne = ligneBande (suivante);
            for (const auto& r : clip)
                if (suivante >= r.getY() && suivante < r.getBottom())
                {
                    const int a = std::max (r.getX(), gauche), b = std::min (r.getRight(), gauche + largeur);
                    if (a < b)
                        ecrireLigne (cible, a, suivante, b - a, ligne + (a - gauche));
                }
        }
        if (y < bas && y >= haut + tenues)
            preparer (y);
    };

    const auto versMetal = p.cible.versAppareil (juce::AffineTransform::rotation (angle).translated (c));
    // JUCE builds the path's table over the clip's bounds. Only the bounds' top (where the
    // path starts above it) and right (where it reaches past it) change any of its levels,
    // so the table is built over the part of them around the path: the same levels.
    const auto bornes = clip.getBounds().getIntersection (
        comp.metal->getBoundsTransformed (versMetal).getSmallestIntegerContainer().expanded (2));
    if (! bornes.isEmpty() && ! p.aireReflet.getIntersection (p.zone).isEmpty())
    {
        Reflet rendu { avancerA, ligneBande, p.zone, p.aireReflet, &clip, &portees, reflet, p.origineReflet };
        const juce::EdgeTable table (bornes, *comp.metal, versMetal);
        table.iterate (rendu);
    }
    avancerA (bas);
    return true;
}

size_t ImageTournee::octets() const noexcept
{
    return (bande.isValid() ? (size_t) bande.getWidth() * (size_t) bande.getHeight() * 4u : 0u)
           + (bandeComposee.capacity() + ligneFond.capacity()) * sizeof (juce::PixelARGB);
}
} // namespace korvane::dessin
