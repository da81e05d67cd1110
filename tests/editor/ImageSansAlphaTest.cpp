#include "AvecAlpha.h"
#include "MemesOctets.h"

#include "core/SorvettaProcessor.h"
#include "support/AccesEssaisAuto.h"
#include "editor/pixels/ImageSansAlpha.h"
#include "editor/widgets/BoutonAuto.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvane::dessin;
using korvane::essais::avecAlpha;
using korvane::essais::memesOctets;

namespace
{
/** A plate as the panel's: a rounded rectangle filled with a gradient on transparency, its
    right and bottom edges at `largeur` and `hauteur`, which may end inside a pixel. */
juce::Image plaque (int w, int h, float largeur, float hauteur, float coin, const juce::ImageType& type)
{
    juce::Image image (juce::Image::ARGB, w, h, true, type);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd4d1cb), 0.0f, 0.0f, juce::Colour (0xff15140f),
                                             (float) w, (float) h, false));
    g.fillRoundedRectangle ({ 0.0f, 0.0f, largeur, hauteur }, coin);
    return image;
}

/** The same gradient over the whole image, opaque. */
juce::Image pleine (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd4d1cb), 0.0f, 0.0f, juce::Colour (0xff15140f),
                                             (float) w, (float) h, false));
    g.fillRect (image.getBounds());
    return image;
}

/** What lies under the picture in a window: not uniform, so that blending shows. */
void fond (juce::Graphics& g, juce::Rectangle<int> zone)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3060a0), 0.0f, 0.0f, juce::Colour (0xffe0b040),
                                             (float) zone.getRight(), (float) zone.getBottom(), true));
    g.fillRect (zone);
}

struct CasPlaque
{
    const char* nom;
    int w, h;
    float largeur, hauteur;
    int pas;
    bool garde; // whether it comes back as RGB with pieces
};

const CasPlaque casPlaques[] = {
    { "rounded corners", 120, 90, 120.0f, 90.0f, 1, true },
    { "last row partly covered", 120, 90, 120.0f, 89.6f, 1, true },
    { "last column partly covered, whole units of 2", 120, 90, 119.3f, 90.0f, 2, true },
    { "both, whole units of 2", 240, 180, 239.5f, 179.2f, 2, true },
    { "plate smaller than the image", 120, 90, 100.0f, 70.0f, 1, false },
    { "size not in whole units", 121, 90, 121.0f, 90.0f, 2, false },
};

TEST (ImageSansAlpha, PiecesPetitesEtDisjointesQuiRefontLImage)
{
    for (const auto& c : casPlaques)
    {
        SCOPED_TRACE (c.nom);
        const auto source = plaque (c.w, c.h, c.largeur, c.hauteur, 9.0f, juce::SoftwareImageType());
        const auto sans = sansAlpha (source, c.pas, juce::SoftwareImageType());
        if (! c.garde)
        {
            EXPECT_EQ (sans.image.getPixelData(), source.getPixelData());
            EXPECT_TRUE (sans.pieces.empty());
            continue;
        }
        ASSERT_EQ (sans.image.getFormat(), juce::Image::RGB);
        EXPECT_EQ (sans.image.getPixelData()->createType()->getTypeID(), juce::SoftwareImageType().getTypeID());
        EXPECT_TRUE (memesOctets (avecAlpha (sans.image, sans.pieces), source));
        // and made back whole, as the panel is where it is not blitted pixel for pixel
        EXPECT_TRUE (memesOctets (avecSonAlpha (sans.image, sans.pieces), source));

        int aire = 0;
        for (size_t i = 0; i < sans.pieces.size(); ++i)
        {
            const auto& z = sans.pieces[i].zone;
            EXPECT_TRUE (source.getBounds().contains (z)) << z.toString();
            EXPECT_EQ (z.getX() % c.pas + z.getY() % c.pas + z.getWidth() % c.pas + z.getHeight() % c.pas, 0)
                << z.toString();
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE (z.intersects (sans.pieces[j].zone)) << z.toString();
            aire += z.getWidth() * z.getHeight();
        }
        EXPECT_LE (aire * 10, c.w * c.h);
        EXPECT_LT (octetsSansAlpha (sans.image, sans.pieces), octetsImage (source));
    }

    // opaque throughout: no piece; a hole in the middle, or not ARGB: given back as it is
    auto opaque = pleine (64, 48);
    const auto entiere = sansAlpha (opaque, 1, juce::SoftwareImageType());
    EXPECT_EQ (entiere.image.getFormat(), juce::Image::RGB);
    EXPECT_TRUE (entiere.pieces.empty());
    const auto rgb = sansAlpha (entiere.image, 1, juce::SoftwareImageType());
    EXPECT_EQ (rgb.image.getPixelData(), entiere.image.getPixelData());
    opaque.setPixelAt (32, 24, juce::Colours::transparentBlack);
    EXPECT_EQ (sansAlpha (opaque, 1, juce::SoftwareImageType()).image.getPixelData(), opaque.getPixelData());
}

TEST (ImageSansAlpha, OctetsDesImages)
{
    // the pixels' bytes by format: what the caches' count adds up
    EXPECT_EQ (octetsImage (juce::Image (juce::Image::ARGB, 37, 23, false)), 37u * 23u * 4u);
    EXPECT_EQ (octetsImage (juce::Image (juce::Image::RGB, 37, 23, false)), 37u * 23u * 3u);
    EXPECT_EQ (octetsImage (juce::Image (juce::Image::SingleChannel, 10, 10, false)), 100u);
    EXPECT_EQ (octetsImage (juce::Image()), 0u);
}

TEST (ImageSansAlpha, PoseeLesMemesOctetsQueLImageARGB)
{
    // Into ARGB and RGB windows, at pixel scales 1 and 2, under clips that take in the
    // corners whole, cut through them, miss them, or have antialiased edges; and only a part
    // of the picture blitted, as the panel's blit does under a tick's clip.
    const juce::Point<float> origine (7.0f, 5.0f);
    const std::function<void (juce::Graphics&)> clips[] = {
        [] (juce::Graphics&) {},
        [] (juce::Graphics& g) { g.reduceClipRegion (3, 2, 20, 17); },
        [] (juce::Graphics& g) { g.reduceClipRegion (30, 20, 40, 30); },
        [] (juce::Graphics& g) {
        juce::RectangleList<int> zones ({ 0, 0, 15, 200 });
        zones.add ({ 60, 40, 200, 13 });
        g.reduceClipRegion (zones);
        },
        [] (juce::Graphics& g) {
        juce::Path p;
        p.addEllipse (10.3f, 8.6f, 110.0f, 90.0f);
        g.reduceClipRegion (p);
    },
                                                };
    for (const auto& c : casPlaques)
    {
        if (! c.garde)
            continue;
        SCOPED_TRACE (c.nom);
        const auto source = plaque (c.w, c.h, c.largeur, c.hauteur, 9.0f, juce::SoftwareImageType());
        const auto sans = sansAlpha (source, c.pas, juce::SoftwareImageType());
        for (const int k : { 1, 2 })
        {
            if (c.pas % k != 0)
                continue;
            const auto vers = juce::AffineTransform::scale (1.0f / (float) k).translated (origine);
            for (const auto partie : { source.getBounds(), juce::Rectangle<int> (4, 6, c.w / 2, c.h - 10) })
                for (size_t i = 0; i < std::size (clips); ++i)
                    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
                    {
                        const auto peindre = [&] (bool enRgb) {
                            juce::Image fenetre (format, 150 * k, 110 * k, true);
                            juce::Graphics g (fenetre);
                            g.addTransform (juce::AffineTransform::scale ((float) k));
                            fond (g, { 0, 0, 150, 110 });
                            clips[i](g);
                            if (enRgb)
                                poserSansAlpha (g, sans.image, sans.pieces, partie, vers);
                            else
                                g.drawImageTransformed (
                                    source.getClippedImage (partie),
                                    juce::AffineTransform::translation ((float) partie.getX(), (float) partie.getY())
                                        .followedBy (vers));
                            return fenetre;
                        };
                        EXPECT_TRUE (memesOctets (peindre (true), peindre (false)))
                            << "x" << k << ", part " << partie.toString() << ", clip " << i << ", format "
                            << (int) format;
                    }
        }
    }
}

TEST (ImageSansAlpha, DessinerSurLaCopieRgbCommeSurLImageOpaque)
{
    // The drawer draws its AUTO button into its plate kept as RGB: the colours come out as on
    // the ARGB plate, and the plate stays opaque there.
    SorvettaProcessor processeur;
    SorvettaEditor::BoutonAuto bouton { processeur };
    auto& reglage = processeur.reglageAuto;
    reglage.preparer (48000.0, 2);
    using Auto = korvane::autoreglage::Auto;
    struct Cas
    {
        int etat, position;
        bool survole;
    };
    for (const float k : { 1.0f, 2.0f })
        for (const auto& c :
             { Cas { Auto::repos, 0, false }, Cas { Auto::repos, 0, true }, Cas { Auto::applique, 0, false },
               Cas { Auto::applique, 0, true }, Cas { Auto::echec, 0, false } })
        {
            AccesEssaisAuto::etat (reglage) = c.etat;
            AccesEssaisAuto::position (reglage) = c.position;
            bouton.survole = c.survole;
            bouton.rafraichir();
            bouton.setBounds (13, 9, 214, 38);

            auto argb = pleine (240 * (int) k, 60 * (int) k);
            auto rgb = sansAlpha (argb, 1, juce::SoftwareImageType()).image;
            ASSERT_EQ (rgb.getFormat(), juce::Image::RGB);
            for (auto* image : { &argb, &rgb })
            {
                juce::Graphics g (*image);
                g.addTransform (juce::AffineTransform::scale (k));
                g.reduceClipRegion (bouton.getBounds());
                g.setOrigin (bouton.getPosition());
                bouton.paintEntireComponent (g, false);
            }
            EXPECT_TRUE (memesOctets (avecAlpha (rgb, {}), argb)) << "x" << k << ", state " << c.etat;
        }
    AccesEssaisAuto::etat (reglage) = Auto::repos;
}
} // namespace
