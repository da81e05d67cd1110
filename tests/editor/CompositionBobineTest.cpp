// A reel area composed in an image of its own (panel, turned body, sheen through the turned
// metal) and blitted at whole device pixels, against the three drawings through JUCE it
// replaces: within a level or two, whatever the clip, the angle, the density, the target's and
// the panel's format; the same pixels whatever part of the area is composed.
#include "MemesOctets.h"

#include "commun/JeuInstructions.h"
#include "editor/BobinesVivantes.h"
#include "editor/Bobines.h"
#include "editor/pixels/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/pixels/ImageTournee.h"
#include "editor/pixels/LignesPixels.h"
#include "editor/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
    int coupe; // which clip: see Scene::clip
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
        alignerReflet();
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

    /** The sheen as JUCE lays it on the device, in an image at whole device pixels. */
    void alignerReflet()
    {
        const float demi = (float) reflet.getWidth() * 0.5f;
        const auto t =
            juce::AffineTransform::translation (-demi, -demi).scaled (1.0f / f).translated (centre).followedBy (vers);
        origineReflet = { (int) std::floor (t.getTranslationX()), (int) std::floor (t.getTranslationY()) };
        refletAligne = juce::Image (juce::Image::ARGB, reflet.getWidth() + 1, reflet.getHeight() + 1, true);
        juce::Graphics g (refletAligne);
        g.drawImageTransformed (reflet,
                                juce::AffineTransform::translation (t.getTranslationX() - (float) origineReflet.x,
                                                                    t.getTranslationY() - (float) origineReflet.y));
    }

    /** The composed area in device pixels. */
    juce::Rectangle<int> zonePixels() const { return (zone.toFloat() * cas.k).getSmallestIntegerContainer(); }

    /** The part `partie` (device pixels) of the area composed into `sortie`. */
    void composer (juce::Image& sortie, juce::Rectangle<int> partie) const
    {
        ImageTournee::Composition c;
        c.sortie = &sortie;
        c.zone = partie;
        c.panneau = &fond;
        c.originePanneau = originePanneau;
        c.reflet = &refletAligne;
        c.origineReflet = origineReflet;
        c.metal = &chemin;
        ImageTournee().composer (c, imagesBobine (f)[0], f, centre, cas.angle, rayonBobine + 1.0f, vers);
    }

    void preparer (juce::Graphics& g) const
    {
        g.addTransform (juce::AffineTransform::scale (cas.k));
        g.setOrigin (cas.origine);
        g.reduceClipRegion (clip());
    }

    /** As the moving layer draws it through JUCE: the panel, the body, the sheen in the metal. */
    juce::Image parJuce() const
    {
        auto image = cibleVide();
        juce::Graphics g (image);
        preparer (g);
        poserPanneau (g);
        g.addTransform (juce::AffineTransform::scale (cas.echelle).translated (origineDesign));
        const auto& images = imagesBobine (f);
        ImageTournee().dessiner (g, images[0], f, centre, cas.angle, rayonBobine + 1.0f, vers);
        g.reduceClipRegion (chemin, juce::AffineTransform::rotation (cas.angle).translated (centre));
        dessinerImageTournee (g, reflet, f, centre, 0.0f);
        return image;
    }

    /** Composed: the panel blitted outside the zone, the zone composed and blitted. */
    juce::Image compose() const
    {
        auto image = cibleVide();
        juce::Graphics g (image);
        preparer (g);
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.excludeClipRegion (zone);
            poserPanneau (g);
        }
        const auto z = zonePixels();
        juce::Image sortie (juce::Image::ARGB, z.getWidth(), z.getHeight(), false);
        composer (sortie, z);
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (
            sortie, juce::AffineTransform::translation ((float) z.getX(), (float) z.getY()).scaled (1.0f / cas.k));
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
    juce::Image reflet, refletAligne;
    juce::Point<int> origineReflet;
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

TEST (CompositionBobine, ProcheDesTroisDessinsDeJuce)
{
    // The body is sampled as the sampler draws it, rows started where the disc starts rather
    // than where the clip does (a channel moves by 1 at most where that shifts a position by
    // 1/2^32 of a pixel); the sheen's coverage is JUCE's, cut by the clip's own edges there.
    int pire = 0;
    for (const auto& c : cas())
    {
        const Scene s (c);
        const auto [differents, plusGrand] = korvane::essais::ecarts (s.parJuce(), s.compose());
        EXPECT_LE (plusGrand, 2) << c;
        // a translucent panel under the area is blended once, with the body, rather than twice
        EXPECT_LT (differents,
                   s.zonePixels().getWidth() * s.zonePixels().getHeight() / (c.panneauTransparent ? 80 : 200))
            << c;
        pire = std::max (pire, plusGrand);
    }
    std::printf ("largest channel difference %d\n", pire);
}

TEST (CompositionBobine, MemesPixelsQuellePartieQuOnCompose)
{
    // what a tick composes of the area is what a whole paint composes there
    for (const float k : { 1.0f, 2.0f, 1.25f })
        for (const float a : { -0.4f, -2.345f })
        {
            const Cas c { k, 0.616f, a, 0, juce::Image::ARGB, juce::Image::ARGB, false, {} };
            const Scene s (c);
            const auto z = s.zonePixels();
            juce::Image entiere (juce::Image::ARGB, z.getWidth(), z.getHeight(), false);
            s.composer (entiere, z);
            for (const auto& partie :
                 { juce::Rectangle<int> (z.getX() + 17, z.getY() + 3, z.getWidth() / 3, z.getHeight() / 2),
                   juce::Rectangle<int> (z.getCentreX(), z.getCentreY() - 40, z.getWidth() / 2, 81),
                   juce::Rectangle<int> (z.getX(), z.getBottom() - 9, z.getWidth(), 9) })
            {
                juce::Image image (juce::Image::ARGB, partie.getWidth(), partie.getHeight(), false);
                s.composer (image, partie);
                EXPECT_TRUE (korvane::essais::memesOctets (
                    image, entiere.getClippedImage (partie - z.getPosition()).createCopy()))
                    << c << " " << partie.toString();
            }
        }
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
    // and written into an RGB row, by fours and one by one: the colour bytes
    for (int n : { 40, 37, 3 })
    {
        juce::Image ecrite (juce::Image::RGB, 40, 1, true);
        const auto* source = reinterpret_cast<const juce::PixelARGB*> (da.getLinePointer (1));
        {
            const juce::Image::BitmapData dw (ecrite, juce::Image::BitmapData::readWrite);
            ecrireLigne (dw, 40 - n, 0, n, source);
        }
        const juce::Image::BitmapData de (ecrite, juce::Image::BitmapData::readOnly);
        for (int x = 0; x < n; ++x)
        {
            juce::PixelRGB attenduRgb;
            attenduRgb.set (source[x]);
            const auto* p = reinterpret_cast<const juce::PixelRGB*> (de.getPixelPointer (40 - n + x, 0));
            EXPECT_EQ (p->getNativeARGB(), attenduRgb.getNativeARGB()) << n << ", " << x;
        }
    }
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

TEST (CompositionBobine, LignesRgbDeToutesLongueursDansChaqueJeu)
{
    // every length and start on the last row of an RGB bitmap, where reading or writing past
    // the pixels asked would leave the image: the packed conversions of each instruction set
    // (by eights, by fours, then one by one) give JUCE's bytes and touch no other pixel
    const auto rgb = panneau (45, 4, true, juce::Image::ARGB).convertedToFormat (juce::Image::RGB);
    const juce::Image::BitmapData dr (rgb, juce::Image::BitmapData::readOnly);
    std::vector<juce::PixelARGB> source (45);
    for (int x = 0; x < 45; ++x)
        source[(size_t) x].set (*reinterpret_cast<const juce::PixelRGB*> (dr.getPixelPointer (x, 0)));
    for (const auto jeu : { JeuInstructions::base, jeuInstructionsDetecte() })
    {
        forcerJeuInstructions (jeu);
        for (int n = 0; n <= 45; ++n)
            for (const int x : { 0, 45 - n })
            {
                std::vector<juce::PixelARGB> lue ((size_t) n + 1, juce::PixelARGB (1, 2, 3, 4));
                copierLigneArgb (dr, x, 3, n, lue.data());
                for (int i = 0; i < n; ++i)
                {
                    juce::PixelARGB attendu;
                    attendu.set (*reinterpret_cast<const juce::PixelRGB*> (dr.getPixelPointer (x + i, 3)));
                    ASSERT_EQ (lue[(size_t) i].getNativeARGB(), attendu.getNativeARGB()) << n << ", " << x << ", " << i;
                }
                ASSERT_EQ (lue[(size_t) n].getNativeARGB(), juce::PixelARGB (1, 2, 3, 4).getNativeARGB()) << n;

                juce::Image ecrite (juce::Image::RGB, 45, 4, false);
                ecrite.clear (ecrite.getBounds(), juce::Colour (0xff102030));
                {
                    const juce::Image::BitmapData dw (ecrite, juce::Image::BitmapData::readWrite);
                    ecrireLigne (dw, x, 3, n, source.data());
                }
                for (int i = 0; i < 45; ++i)
                {
                    const auto attendu = i >= x && i < x + n ? juce::Colour (source[(size_t) (i - x)].getNativeARGB())
                                                             : juce::Colour (0xff102030);
                    ASSERT_EQ (ecrite.getPixelAt (i, 3), attendu) << n << ", " << x << ", " << i;
                }
            }
    }
    forcerJeuInstructions (jeuInstructionsDetecte());
}
} // namespace
