// A reel area composed in one pass (panel, turned body, sheen through the turned metal) against
// the three JUCE drawings it replaces: the same bytes, whatever the clip, the angle, the
// density, the target's and the panel's format; and the cases it leaves to JUCE.
#include "MemesOctets.h"

#include "editor/Bobines.h"
#include "editor/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/ImageTournee.h"
#include "editor/LignesPixels.h"
#include "editor/Primitives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace
{
using namespace korvane::dessin;

const juce::Path& metal()
{
    static const juce::Path p = cheminMetalBobine (rayonBobine);
    return p;
}

const std::array<juce::Image, 6>& imagesBobine (float f)
{
    static std::map<float, std::array<juce::Image, 6>> images;
    auto& i = images[f];
    if (! i[0].isValid())
    {
        float e = 0.0f;
        rafraichirImagesBobines (i, e, f);
    }
    return i;
}

/** A panel of noise: opaque, or with some pixels and whole rows not. */
juce::Image panneau (int largeur, int hauteur, bool transparent, juce::Image::PixelFormat format)
{
    juce::Image argb (juce::Image::ARGB, largeur, hauteur, false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData d (argb, juce::Image::BitmapData::writeOnly);
        std::uint32_t graine = 12345u;
        for (int y = 0; y < hauteur; ++y)
            for (int x = 0; x < largeur; ++x)
            {
                graine = graine * 1664525u + 1013904223u;
                std::uint32_t a = 255u;
                if (transparent && (y % 37 == 5 || (graine >> 28) == 3u))
                    a = (graine >> 20) & 255u;
                const auto canal = [a] (std::uint32_t n) { return (n & 255u) * a / 255u; };
                const std::uint32_t p =
                    (a << 24) | (canal (graine >> 3) << 16) | (canal (graine >> 11) << 8) | canal (graine >> 17);
                std::memcpy (d.getPixelPointer (x, y), &p, 4);
            }
    }
    return format == juce::Image::RGB ? argb.convertedToFormat (juce::Image::RGB) : argb;
}

struct Cas
{
    float k, echelle, angle;
    int coupe; // which clip: see clipDuCas
    juce::Image::PixelFormat cible, formatPanneau;
    bool panneauTransparent;
    juce::Point<int> origine; // where the context's origin lies in the target, in its pixels / k
};

std::ostream& operator<< (std::ostream& o, const Cas& c)
{
    return o << "k " << c.k << ", scale " << c.echelle << ", angle " << c.angle << ", clip " << c.coupe
             << (c.cible == juce::Image::RGB ? ", RGB target" : "")
             << (c.formatPanneau == juce::Image::RGB ? ", RGB panel" : "")
             << (c.panneauTransparent ? ", translucent panel" : "") << ", origin " << c.origine.toString();
}

struct Scene
{
    explicit Scene (const Cas& c)
        : cas (c)
    {
        f = c.k * c.echelle;
        vers = juce::AffineTransform::scale (c.echelle).translated (origineDesign).scaled (c.k);
        const int cote = (int) std::ceil (420.0f * c.echelle * c.k);
        largeur = cote + (int) (c.origine.x * c.k) + 9;
        hauteur = cote + (int) (c.origine.y * c.k) + 7;
        // the panel covers the reel, its pixel (0, 0) a little off the editor's
        fond = panneau (cote + 16, cote + 14, c.panneauTransparent, c.formatPanneau);
        originePanneau = { -3, -1 };

        // every pixel the sampler reaches, and more, in the editor's pixels
        const double cx = vers.mat00 * centre.x + vers.mat02, cy = vers.mat11 * centre.y + vers.mat12;
        const double rho = (double) (rayonBobine + 1.0f) * vers.mat00 + 2.0;
        const auto boite = juce::Rectangle<int>::leftTopRightBottom (
            (int) std::floor ((cx - rho) / c.k) - 1, (int) std::floor ((cy - rho) / c.k) - 2,
            (int) std::ceil ((cx + rho) / c.k) + 2, (int) std::ceil ((cy + rho) / c.k) + 1);
        zone = boite;
        reflet = imagesBobine (f)[2];
        chemin = metal();
    }

    /** The clip, in the editor's pixels. */
    juce::RectangleList<int> clip() const
    {
        const int cx = zone.getCentreX(), cy = zone.getCentreY(), w = zone.getWidth(), h = zone.getHeight();
        juce::RectangleList<int> r;
        switch (cas.coupe)
        {
            case 0: // the whole target
                r.add ({ -100, -100, 4000, 4000 });
                break;
            case 1: // a tick: the reel's area
                r.add (zone);
                break;
            case 2: // cut by a drawer over its lower right
                r.add (zone);
                r.subtract (juce::Rectangle<int> (cx - w / 7, cy + h / 9, w, h));
                break;
            case 3: // two halves touching, and a strip beside
                r.add (zone.withRight (cx));
                r.add (zone.withLeft (cx).withBottom (cy + 3));
                r.add ({ zone.getRight() + 4, zone.getY(), 10, h });
                break;
            case 4: // a hole in the middle, and bounds cutting the disc at the top and right
                r.add (zone.withTrimmedTop (h / 5).withTrimmedRight (w / 6));
                r.subtract (juce::Rectangle<int> (cx - w / 10 + 1, cy - h / 8, w / 5, h / 3));
                break;
            default: // ragged: many small rectangles, some touching
                for (int i = 0; i < 9; ++i)
                    r.add ({ zone.getX() + i * w / 9 + (i % 3 == 0 ? 0 : 1), zone.getY() + (i * 37) % (h / 2),
                             w / 9 + (i % 2), h / 2 + (i * 53) % (h / 2) });
                break;
        }
        return r;
    }

    juce::Image cibleVide() const
    {
        juce::Image image (cas.cible, largeur, hauteur, false, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff5a4636));
        g.setColour (juce::Colour (0x80203040));
        g.fillRect (0, 0, largeur / 2, hauteur / 3);
        return image;
    }

    /** The panel blit, at the paint's level. */
    void poserPanneau (juce::Graphics& g) const
    {
        g.setOpacity (1.0f);
        g.drawImageTransformed (fond,
                                juce::AffineTransform::translation ((float) originePanneau.x, (float) originePanneau.y)
                                    .scaled (1.0f / cas.k));
    }

    ImageTournee::Composition composition() const
    {
        const int k = (int) cas.k;
        return { &fond, originePanneau * 1, &reflet, &chemin,
                 cas.k == (float) k ? juce::Rectangle<int> (zone.getX() * k, zone.getY() * k, zone.getWidth() * k,
                                                            zone.getHeight() * k)
                                    : (zone.toFloat() * cas.k).getSmallestIntegerContainer() };
    }

    void preparer (juce::Graphics& g) const
    {
        g.addTransform (juce::AffineTransform::scale (cas.k));
        g.setOrigin (cas.origine);
        g.reduceClipRegion (clip());
    }

    /** As the moving layer drew it through JUCE: the panel, the body, the sheen in the metal. */
    juce::Image parJuce() const
    {
        auto image = cibleVide();
        juce::Graphics g (image);
        preparer (g);
        poserPanneau (g);
        g.addTransform (juce::AffineTransform::scale (cas.echelle).translated (origineDesign));
        const auto& images = imagesBobine (f);
        ImageTournee().dessiner (g, images[0], f, centre, cas.angle, rayonBobine + 1.0f, vers);
        juce::Graphics::ScopedSaveState fixes (g);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.reduceClipRegion (chemin, juce::AffineTransform::rotation (cas.angle).translated (centre));
        dessinerImageTournee (g, reflet, f, centre, 0.0f);
        return image;
    }

    /** Composed: the panel blitted outside the zone, the zone composed. */
    juce::Image compose (bool& fait) const
    {
        auto image = cibleVide();
        juce::Graphics g (image);
        preparer (g);
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.excludeClipRegion (zone);
            poserPanneau (g);
        }
        g.addTransform (juce::AffineTransform::scale (cas.echelle).translated (origineDesign));
        ImageTournee tourneur;
        fait = tourneur.composable (g, imagesBobine (f)[0], f, centre, vers, composition())
               && tourneur.composer (g, imagesBobine (f)[0], f, centre, cas.angle, rayonBobine + 1.0f, vers,
                                     composition());
        return image;
    }

    Cas cas;
    float f = 1.0f;
    juce::AffineTransform vers;
    const juce::Point<float> origineDesign { 3.0f, 5.0f }, centre { 205.0f, 206.5f };
    int largeur = 0, hauteur = 0;
    juce::Image fond;
    juce::Point<int> originePanneau;
    juce::Rectangle<int> zone;
    juce::Image reflet;
    juce::Path chemin;
};

std::vector<Cas> cas()
{
    std::vector<Cas> c;
    const float angles[] { 0.0f, -0.4f, -2.345f, -5.9f, 1.0e-4f, -3.14159265f, -1.1f, 0.73f };
    int n = 0;
    for (const auto& [k, echelle] :
         { std::pair { 1.0f, 0.616f }, { 2.0f, 0.616f }, { 1.0f, 1.476f }, { 2.0f, 0.3203f }, { 1.0f, 0.431f } })
        for (int coupe = 0; coupe < 6; ++coupe)
            for (float a : angles)
            {
                ++n;
                const auto cible = n % 5 == 0 ? juce::Image::RGB : juce::Image::ARGB;
                const auto format = n % 7 == 3 ? juce::Image::RGB : juce::Image::ARGB;
                c.push_back (
                    { k, echelle, a, coupe, cible, format, n % 4 == 1, { n % 3 == 0 ? 7 : 0, n % 3 == 0 ? 3 : 0 } });
            }
    return c;
}

TEST (CompositionBobine, MemesOctetsQueLesTroisDessinsDeJuce)
{
    for (const auto& c : cas())
    {
        const Scene s (c);
        bool fait = false;
        const auto compose = s.compose (fait);
        ASSERT_TRUE (fait) << c << " zone " << s.zone.toString() << " panel " << s.fond.getBounds().toString();
        ASSERT_TRUE (korvane::essais::memesOctets (s.parJuce(), compose)) << c;
    }
}

TEST (CompositionBobine, CouvertureDuCheminCoupeeParLeClip)
{
    // a run of JUCE's coverage table at level 254 (a row covered but 2/256 of it), cut by the
    // clip: the cut's first pixel is blended at 254, the rest of the run whole
    for (const int coupe : { 1, 2, 3, 4, 5 })
        for (const float angle : { 0.0f, -0.4f })
        {
            const Cas c { 1.0f, 1.0f, angle, coupe, juce::Image::ARGB, juce::Image::ARGB, false, {} };
            Scene s (c);
            // device rows: y = design y + 5 about the centre at 206.5; the band's top 2/256 into a row
            const float haut = 100.0f + 2.0f / 256.0f - 206.5f, bas = 300.0f + 250.0f / 256.0f - 206.5f;
            s.chemin.clear();
            s.chemin.addRectangle (juce::Rectangle<float>::leftTopRightBottom (-150.3f, haut, 150.7f, bas));
            s.chemin.addRectangle (
                juce::Rectangle<float>::leftTopRightBottom (-20.0f, haut + 30.0f, 20.0f, bas - 30.0f));
            s.chemin.setUsingNonZeroWinding (false);
            s.reflet = panneau (s.reflet.getWidth(), s.reflet.getHeight(), false, juce::Image::ARGB);
            bool fait = false;
            const auto compose = s.compose (fait);
            ASSERT_TRUE (fait) << c;
            EXPECT_TRUE (korvane::essais::memesOctets (s.parJuce(), compose)) << c;
        }
}

TEST (CompositionBobine, AuxDensitesFractionnairesAussi)
{
    // the compositor itself needs no power-of-two density (the editor does, for its panel)
    for (const float k : { 1.25f, 1.5f })
        for (const float a : { -0.4f, -2.345f })
            for (const int coupe : { 1, 2, 4 })
            {
                const Cas c { k, 0.616f, a, coupe, juce::Image::ARGB, juce::Image::ARGB, false, {} };
                const Scene s (c);
                bool fait = false;
                const auto compose = s.compose (fait);
                ASSERT_TRUE (fait) << c;
                EXPECT_TRUE (korvane::essais::memesOctets (s.parJuce(), compose)) << c;
            }
}

TEST (CompositionBobine, LaisseAJuceCeQuIlNeReproduitPas)
{
    const Cas c { 1.0f, 0.616f, -0.4f, 1, juce::Image::ARGB, juce::Image::ARGB, false, {} };
    const Scene s (c);
    const auto& images = imagesBobine (s.f);
    const auto essayer = [&] (const std::function<void (juce::Graphics&)>& avant, float f) {
        auto image = s.cibleVide();
        const auto vide = image.createCopy();
        juce::Graphics g (image);
        s.preparer (g);
        g.addTransform (juce::AffineTransform::scale (c.echelle).translated (s.origineDesign));
        avant (g);
        ImageTournee tourneur;
        const bool possible = tourneur.composable (g, images[0], f, s.centre, s.vers, s.composition());
        const bool fait =
            tourneur.composer (g, images[0], f, s.centre, c.angle, rayonBobine + 1.0f, s.vers, s.composition());
        EXPECT_EQ (possible, fait);
        EXPECT_TRUE (fait || korvane::essais::memesOctets (image, vide)) << "drew while refusing";
        return fait;
    };
    EXPECT_TRUE (essayer ([] (juce::Graphics&) {}, s.f));
    // a clip that is not a list of rectangles
    EXPECT_FALSE (essayer ([&] (juce::Graphics& g) { g.reduceClipRegion (metal()); }, s.f));
    // inside a transparency layer
    EXPECT_FALSE (essayer ([] (juce::Graphics& g) { g.beginTransparencyLayer (0.5f); }, s.f));
    // an image made at another density than the context's
    EXPECT_FALSE (essayer ([] (juce::Graphics&) {}, s.f * 1.5f));
    // a mapping that is not versPixels' by whole pixels
    EXPECT_FALSE (
        essayer ([] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::translation (0.3f, 0.0f)); }, s.f));
    EXPECT_FALSE (essayer ([] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::rotation (0.01f)); }, s.f));
}

TEST (CompositionBobine, LignesArgbEtRgb)
{
    // a row read from an RGB bitmap gets alpha 255, as JUCE's blit of it sets it
    const auto argb = panneau (40, 6, true, juce::Image::ARGB);
    const auto rgb = argb.convertedToFormat (juce::Image::RGB);
    std::vector<juce::PixelARGB> ligne (40), attendu (40);
    const juce::Image::BitmapData da (argb, juce::Image::BitmapData::readOnly),
        dr (rgb, juce::Image::BitmapData::readOnly);
    EXPECT_TRUE (copierLigneArgb (dr, 2, 1, 37, ligne.data()));
    for (int x = 0; x < 37; ++x)
    {
        juce::PixelARGB p;
        p.set (*reinterpret_cast<const juce::PixelRGB*> (dr.getPixelPointer (x + 2, 1)));
        EXPECT_EQ (ligne[(size_t) x].getNativeARGB(), p.getNativeARGB()) << x;
        EXPECT_EQ (ligne[(size_t) x].getAlpha(), 255);
    }
    // an ARGB row: copied as it is, and said not opaque when a pixel is not
    EXPECT_FALSE (copierLigneArgb (da, 0, 5, 40, ligne.data()));
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ (ligne[(size_t) x].getNativeARGB(),
                   reinterpret_cast<const juce::PixelARGB*> (da.getLinePointer (5))[x].getNativeARGB());
    const auto opaque = panneau (40, 3, false, juce::Image::ARGB);
    const juce::Image::BitmapData dopaque (opaque, juce::Image::BitmapData::readOnly);
    for (int n : { 1, 3, 4, 5, 40 })
        EXPECT_TRUE (copierLigneArgb (dopaque, 0, 2, n, ligne.data())) << n;

    // the blend, against JUCE's own, for every pair of a few premultiplied pixels
    std::vector<juce::PixelARGB> dessus, dessous;
    for (std::uint32_t a : { 0u, 1u, 127u, 128u, 254u, 255u })
        for (std::uint32_t v : { 0u, 1u, 64u, 200u, 255u })
        {
            const std::uint32_t c = std::min (v, a);
            dessus.push_back (
                juce::PixelARGB ((juce::uint8) a, (juce::uint8) c, (juce::uint8) (c / 2), (juce::uint8) (a - c)));
            dessous.push_back (
                juce::PixelARGB ((juce::uint8) v, (juce::uint8) (255 - v), (juce::uint8) a, (juce::uint8) v));
        }
    for (size_t decale = 0; decale < dessous.size(); ++decale)
    {
        std::vector<juce::PixelARGB> fondu (dessous), reference (dessous);
        std::rotate (fondu.begin(), fondu.begin() + (long) decale, fondu.end());
        std::rotate (reference.begin(), reference.begin() + (long) decale, reference.end());
        fondreLigne (fondu.data(), dessus.data(), (int) dessus.size());
        for (size_t i = 0; i < dessus.size(); ++i)
        {
            reference[i].blend (dessus[i]);
            ASSERT_EQ (fondu[i].getNativeARGB(), reference[i].getNativeARGB()) << i << ", shift " << decale;
        }
    }
}
} // namespace
