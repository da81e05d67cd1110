#include "AvecAlpha.h"
#include "support/AccesEssaisProcesseur.h"
#include "EditeurEssai.h"
#include "VueEditeur.h"
#include "MemesOctets.h"

#include "editor/BobinesVivantes.h"
#include "editor/pixels/CacheImages.h"
#include "editor/CoucheAnimee.h"
#include "editor/pixels/ImageSansAlpha.h"
#include "editor/Vumetres.h"
#include "editor/widgets/Molette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace korvane::dessin;

namespace
{
/** Paints the whole editor, children included, as a device of that pixel scale would. */
juce::Image peindre (SorvettaEditor& editeur, float pixels = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editeur.getWidth() * pixels),
                       juce::roundToInt ((float) editeur.getHeight() * pixels), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixels));
    editeur.paintEntireComponent (g, true);
    return image;
}

/** A facade pixel at a design point. */
juce::Colour pixelFacade (SorvettaEditor& e, juce::Point<float> design)
{
    const float k = e.place().echellePixels * e.place().echelle;
    return vue (e).compositeur.facade().getPixelAt ((int) (design.x * k), (int) (design.y * k));
}

bool ambre (juce::Colour c)
{
    return c.getRed() > 220 && c.getGreen() > 130 && c.getGreen() < 180 && c.getBlue() < 60;
}

struct Facade : korvane::essais::EditeurEssai
{
    // an editor applies the system's theme to the process-wide palette; leave it as loaded
    void TearDown() override
    {
        EditeurEssai::TearDown();
        korvane::theme::paletteCourante = &korvane::theme::paletteSombre;
    }
};

TEST_F (Facade, ImagesDesBobinesALaDensiteDuPeripherique)
{
    ASSERT_NEAR (editeur->place().echelle, 0.616f, 1.0e-6f);
    peindre (*editeur);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (vue (*editeur).imagesBobines[(size_t) i].getWidth(), 247) << i; // ⌈246.4⌉
        EXPECT_EQ (vue (*editeur).imagesBobines[(size_t) i].getHeight(), 247) << i;
    }
    // both reels share one sheen
    EXPECT_EQ (vue (*editeur).imagesBobines[2].getPixelData(), vue (*editeur).imagesBobines[3].getPixelData());

    peindre (*editeur, 2.0f);
    EXPECT_EQ (vue (*editeur).imagesBobines[0].getWidth(), 493);
    EXPECT_EQ (vue (*editeur).imagesBobines[1].getWidth(), 493);
    EXPECT_FLOAT_EQ (vue (*editeur).echelleBobines, 2.0f * 0.616f);
}

TEST (ImagesBobines, RefaitesSeulementQuandLeFacteurBougeDePlusDeUnMillieme)
{
    std::array<juce::Image, 6> images;
    float echelle = 0.0f;
    ASSERT_TRUE (rafraichirImagesBobines (images, echelle, 0.5f));
    const auto* avant = images[0].getPixelData();

    EXPECT_FALSE (rafraichirImagesBobines (images, echelle, 0.5009f));
    EXPECT_EQ (images[0].getPixelData(), avant);
    EXPECT_TRUE (rafraichirImagesBobines (images, echelle, 0.502f));
    EXPECT_NE (images[0].getPixelData(), avant);
    EXPECT_FLOAT_EQ (echelle, 0.502f);
    for (const auto& image : images)
        EXPECT_TRUE (image.isValid());

    // a pixel scale below 1 counts as 1
    EXPECT_FLOAT_EQ (facteurPixels (0.5f, 0.616f), 0.616f);
    EXPECT_FLOAT_EQ (facteurPixels (2.0f, 0.616f), 1.232f);
}

TEST (CacheImages, UnGenerateurParCleTantQueLImageManque)
{
    std::map<int, juce::Image> cache;
    int appels = 0;
    const auto vide = [&appels] {
        ++appels;
        return juce::Image();
    };
    const auto pleine = [&appels] {
        ++appels;
        return juce::Image (juce::Image::ARGB, 4, 4, true);
    };

    imageEnCache (cache, 7, vide);
    imageEnCache (cache, 7, vide); // an empty result leaves the entry missing
    EXPECT_EQ (appels, 2);
    auto& image = imageEnCache (cache, 7, pleine);
    EXPECT_EQ (appels, 3);
    EXPECT_EQ (&imageEnCache (cache, 7, pleine), &image);
    EXPECT_EQ (appels, 3);
}

TEST_F (Facade, TexturesGardeesEtFacadeRefaiteALIdentique)
{
    // The nine panel textures are made at the first paint and kept: the caches hold them,
    // the facade, the reel images, the compositor's images and the shown widgets' pictures.
    peindre (*editeur);
    const std::vector<int> cles { 1, 2, 3, 4, 5, 10, 11, 20, 21 };
    std::map<int, const void*> pixels;
    for (const auto& [cle, image] : vue (*editeur).cacheImages)
    {
        EXPECT_TRUE (image.isValid()) << cle;
        pixels[cle] = image.getPixelData();
    }
    ASSERT_EQ (pixels.size(), cles.size());
    for (int cle : cles)
        EXPECT_EQ (pixels.count (cle), 1u) << cle;
    size_t attendus = octetsImage (vue (*editeur).compositeur.facade()) + vue (*editeur).compositeur.octets()
                      + editeur->octetsTextures();
    for (int i : { 0, 1, 2, 4, 5 }) // 3 is 2's pixels
        attendus += octetsImage (vue (*editeur).imagesBobines[(size_t) i]);
    const size_t avecWidgets = editeur->octetsEnCache();
    ASSERT_GT (avecWidgets, attendus);

    // A hidden widget's picture is let go by JUCE, and no longer counted.
    auto& molette = *vue (*editeur).molBande;
    molette.setVisible (false);
    EXPECT_EQ (avecWidgets - editeur->octetsEnCache(), (size_t) molette.getWidth() * (size_t) molette.getHeight() * 4u);
    molette.setVisible (true);

    // Resizes, display scales and a change of sound version render the facade again from the
    // same textures, never made again: it comes out as a fresh editor's at that size.
    const auto memesTextures = [&] {
        for (const auto& [cle, image] : vue (*editeur).cacheImages)
            if (image.getPixelData() != pixels[cle])
                return false;
        return vue (*editeur).cacheImages.size() == cles.size();
    };
    using korvane::essais::memesOctets;
    for (const auto& [w, h, k] : { std::tuple { 900, 1000, 1.0f }, { 1500, 1700, 2.0f }, { 460, 560, 1.0f } })
    {
        editeur->setSize (w, h);
        EXPECT_FALSE (vue (*editeur).compositeur.facade().isValid());
        peindre (*editeur, k);
        EXPECT_TRUE (memesTextures()) << w << " x " << h << " x" << k;

        SorvettaProcessor autre;
        std::unique_ptr<SorvettaEditor> neuf (dynamic_cast<SorvettaEditor*> (autre.createEditorIfNeeded()));
        neuf->setSize (w, h);
        peindre (*neuf, k);
        EXPECT_TRUE (memesOctets (vue (*editeur).compositeur.facade(), vue (*neuf).compositeur.facade()))
            << w << " x " << h << " x" << k;
        autre.editorBeingDeleted (neuf.get());
    }
    processeur.reglerMoteur (1);
    editeur->appliquerSon();
    EXPECT_FALSE (vue (*editeur).compositeur.facade().isValid());
    peindre (*editeur);
    EXPECT_TRUE (vue (*editeur).compositeur.facade().isValid());
    EXPECT_TRUE (memesTextures());
}

TEST_F (Facade, PastilleSon11SuitLaVersionDuSon)
{
    const juce::Point<float> pastille (270.0f, 765.0f); // inside the badge, off its text
    processeur.reglerMoteur (1);
    editeur->appliquerSon();
    peindre (*editeur);
    EXPECT_TRUE (ambre (pixelFacade (*editeur, pastille))) << pixelFacade (*editeur, pastille).toDisplayString (true);

    processeur.reglerMoteur (2);
    editeur->appliquerSon();
    peindre (*editeur);
    EXPECT_FALSE (ambre (pixelFacade (*editeur, pastille))) << pixelFacade (*editeur, pastille).toDisplayString (true);
}

TEST_F (Facade, RienHorsDeLaPlaqueArrondie)
{
    peindre (*editeur);
    const auto image =
        korvane::essais::avecAlpha (vue (*editeur).compositeur.facade(), vue (*editeur).compositeur.coinsFacade());
    for (const auto& coin : { juce::Point<int> (0, 0),
                              { image.getWidth() - 1, 0 },
                              { 0, image.getHeight() - 1 },
                              { image.getWidth() - 1, image.getHeight() - 1 } })
        EXPECT_EQ (image.getPixelAt (coin.x, coin.y).getAlpha(), 0) << coin.toString();
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha(), 255);
}

TEST_F (Facade, MemesCouleursDuPanneauDansLesDeuxThemes)
{
    // the construction's animation step moves the needles by however long it took
    const auto peindreDansLeTheme = [this] (bool sombre) {
        editeur->appliquerTheme (sombre);
        vue (*editeur).niveauxVu = { -3.0f, 1.0f };
        return peindre (*editeur);
    };
    const auto sombre = peindreDansLeTheme (true);
    TearDown();
    ouvrir();
    const auto clair = peindreDansLeTheme (false);

    // the rounded corners and the anti-aliased edge let the window background through
    const auto panneau = editeur->place().rectPanneau.reduced (1);
    const int coin = juce::roundToInt (16.0f * editeur->place().echelle) + 1;
    const auto dansUnCoin = [&] (int x, int y) {
        return (x < panneau.getX() + coin || x >= panneau.getRight() - coin)
               && (y < panneau.getY() + coin || y >= panneau.getBottom() - coin);
    };
    int differents = 0;
    juce::Rectangle<int> ou;
    for (int y = panneau.getY(); y < panneau.getBottom(); ++y)
        for (int x = panneau.getX(); x < panneau.getRight(); ++x)
            if (! dansUnCoin (x, y) && sombre.getPixelAt (x, y) != clair.getPixelAt (x, y))
            {
                ++differents;
                ou = ou.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ou.getUnion ({ x, y, 1, 1 });
            }
    EXPECT_EQ (differents, 0) << "within " << ou.toString();
    // while the window around it did change
    EXPECT_NE (sombre.getPixelAt (2, 2), clair.getPixelAt (2, 2));
}

TEST_F (Facade, VoyantsDuSon11SelonLaVitesseBrute)
{
    processeur.reglerMoteur (1);
    auto& vitesse = parametre ("vitesse");
    AccesEssaisProcesseur::enLecture (processeur) = true;
    vitesse.setValueNotifyingHost (0.3f);
    EXPECT_EQ (voyantsAllumes (processeur.vitesseBande(), true), (std::array<float, 4> { 0, 1, 0, 1 }));
    vitesse.setValueNotifyingHost (0.7f);
    EXPECT_EQ (voyantsAllumes (processeur.vitesseBande(), true), (std::array<float, 4> { 0, 0, 1, 1 }));
    EXPECT_EQ (voyantsAllumes (processeur.vitesseBande(), false), (std::array<float, 4> { 0, 0, 1, 0 }));
}
} // namespace

namespace
{
struct FacadeGrande : Facade
{
    void SetUp() override
    {
        Facade::SetUp();
        editeur->setSize (1500, 1700); // needles more than a pixel wide
    }

    /** The window's pixel at a design point. */
    juce::Colour pixel (const juce::Image& image, juce::Point<float> design) const
    {
        const auto p = editeur->versEcran ({ design.x, design.y, 0.0f, 0.0f }).getPosition();
        return image.getPixelAt ((int) p.x, (int) p.y);
    }
};

TEST_F (FacadeGrande, LesVumetres1Et2NOntNiAiguilleNiVitreDansLaFacade)
{
    peindre (*editeur);
    // 30 units up the resting needle of a small meter, from its pivot (x + 33, y + 58.9)
    const auto surAiguille = [] (int i) {
        const auto m = geometriePetitVu (i);
        const float a = angleVu (-60.0f, m.demiAngle);
        return m.pivot + juce::Point<float> (std::sin (a), -std::cos (a)) * 30.0f;
    };
    const auto luminosite = [this, &surAiguille] (int i) {
        return pixelFacade (*editeur, surAiguille (i)).getBrightness();
    };
    for (int i = 2; i < 24; ++i)
        EXPECT_LT (luminosite (i), 0.35f) << "meter " << i + 1 << " shows its needle at rest";
    EXPECT_GT (luminosite (0), 0.6f);
    EXPECT_GT (luminosite (1), 0.6f);
}

TEST_F (FacadeGrande, LeGrandVuMontreLeCanalLePlusFort)
{
    const auto avec = [this] (float gauche, float droite) {
        vue (*editeur).niveauxVu = { gauche, droite };
        return peindre (*editeur);
    };
    const auto melange = avec (-6.0f, 2.0f);
    const auto deuxFortes = avec (2.0f, 2.0f);
    const auto deuxFaibles = avec (-6.0f, -6.0f);

    const auto memeZone = [this] (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> design) {
        const auto zone = editeur->versEcran (design).getSmallestIntegerContainer();
        for (int y = zone.getY(); y < zone.getBottom(); ++y)
            for (int x = zone.getX(); x < zone.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    const auto grandVu = rectGrandVu;
    EXPECT_TRUE (memeZone (melange, deuxFortes, grandVu));
    EXPECT_FALSE (memeZone (melange, deuxFaibles, grandVu));
    // while the bridge shows each channel on its own meter
    EXPECT_TRUE (memeZone (melange, deuxFaibles, rectPetitVu (0)));
    EXPECT_FALSE (memeZone (melange, deuxFortes, rectPetitVu (0)));
    EXPECT_TRUE (memeZone (melange, deuxFortes, rectPetitVu (1)));
}
} // namespace

namespace
{
struct CasFacade
{
    int w, h;
    float k;
    bool enRgb;
};

struct FacadeSansAlpha : Facade, ::testing::WithParamInterface<CasFacade>
{
    /** The whole editor into a window of that format, the animation held at one moment. */
    juce::Image peindreFenetre (juce::Image::PixelFormat format, float k)
    {
        vue (*editeur).angleBobine = -2.345;
        vue (*editeur).niveauxVu = { -3.5f, 1.25f };
        editeur->animer (vue (*editeur).horlogeMs);
        juce::Image image (format, juce::roundToInt ((float) editeur->getWidth() * k),
                           juce::roundToInt ((float) editeur->getHeight() * k), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (k));
        editeur->paintEntireComponent (g, true);
        return image;
    }
};

TEST_P (FacadeSansAlpha, PanneauRgbEtCoinsCommeLImageARGB)
{
    // At a power-of-two pixel scale the panel is kept as RGB
    // with its corners apart: they make up the ARGB rendering byte for byte, the window gets
    // the same bytes as from that rendering, and the caches hold that much less. Elsewhere it
    // stays the ARGB rendering.
    const auto [w, h, k, enRgb] = GetParam();
    editeur->setSize (w, h);
    const auto argbFenetre = peindreFenetre (juce::Image::ARGB, k);
    const auto rgbFenetre = peindreFenetre (juce::Image::RGB, k);
    // the caches but the compositor's own images, which follow the panel's format
    const auto horsCompositeur = [this] { return editeur->octetsEnCache() - vue (*editeur).compositeur.octets(); };
    const size_t octets = horsCompositeur();

    juce::Image rendue (juce::Image::ARGB, vue (*editeur).compositeur.facade().getWidth(),
                        vue (*editeur).compositeur.facade().getHeight(), true);
    {
        juce::Graphics gi (rendue);
        gi.addTransform (juce::AffineTransform::scale (k * editeur->place().echelle));
        editeur->dessinerFacade (gi);
    }
    if (! enRgb)
    {
        EXPECT_EQ (vue (*editeur).compositeur.facade().getFormat(), juce::Image::ARGB);
        EXPECT_TRUE (vue (*editeur).compositeur.coinsFacade().empty());
        EXPECT_TRUE (korvane::essais::memesOctets (vue (*editeur).compositeur.facade(), rendue));
        return;
    }
    const auto& coins = vue (*editeur).compositeur.coinsFacade();
    ASSERT_EQ (vue (*editeur).compositeur.facade().getFormat(), juce::Image::RGB);
    ASSERT_FALSE (coins.empty());
    EXPECT_TRUE (
        korvane::essais::memesOctets (korvane::essais::avecAlpha (vue (*editeur).compositeur.facade(), coins), rendue));
    const size_t octetsRgb = octetsSansAlpha (vue (*editeur).compositeur.facade(), coins);
    const size_t octetsSansCoins = octetsImage (vue (*editeur).compositeur.facade());

    vue (*editeur).compositeur.garderFacade (rendue, false);
    EXPECT_TRUE (korvane::essais::memesOctets (peindreFenetre (juce::Image::ARGB, k), argbFenetre));
    EXPECT_TRUE (korvane::essais::memesOctets (peindreFenetre (juce::Image::RGB, k), rgbFenetre));
    EXPECT_EQ (horsCompositeur() - octets, octetsImage (rendue) - octetsSansCoins);
    EXPECT_GT (octetsImage (rendue), octetsRgb);
}

INSTANTIATE_TEST_SUITE_P (TaillesEtEchelles, FacadeSansAlpha,
                          ::testing::Values (CasFacade { 640, 780, 2.0f, true }, CasFacade { 1500, 900, 2.0f, true },
                                             CasFacade { 1500, 1700, 1.0f, true }, CasFacade { 1500, 1700, 2.0f, true },
                                             CasFacade { 640, 780, 1.0f, true },
                                             // not blitted pixel for pixel
                                             CasFacade { 1037, 1211, 1.25f, false }));
} // namespace

namespace
{
struct CasEchelleVoisine
{
    float rendue, peinte; // the pixel scale the panel is rendered at, then painted at
};

std::ostream& operator<< (std::ostream& o, const CasEchelleVoisine& c)
{
    return o << "rendered at " << c.rendue << ", painted at " << c.peinte;
}

struct FacadeAUneAutreEchelle : Facade, ::testing::WithParamInterface<CasEchelleVoisine>
{
    /** The light theme, where dark corners would show most, and the moving parts held. */
    static void preparer (SorvettaEditor& e)
    {
        e.appliquerTheme (false);
        e.setSize (640, 780);
        vue (e).angleBobine = -2.345;
        vue (e).tempsBande = 754.3;
        vue (e).niveauxVu = { -3.5f, 1.25f };
    }
};

TEST_P (FacadeAUneAutreEchelle, CommeLeRenduDirect)
{
    // Painted at a scale other than the one its panel was rendered at (within the rebuild's
    // tolerance, or below 1), the editor shows the panel as its ARGB rendering drawn through
    // JUCE: the same pixels as an editor that holds only that rendering.
    const auto [rendue, peinte] = GetParam();
    preparer (*editeur);
    peindre (*editeur, rendue);

    SorvettaProcessor autre;
    std::unique_ptr<SorvettaEditor> direct (dynamic_cast<SorvettaEditor*> (autre.createEditorIfNeeded()));
    preparer (*direct);
    peindre (*direct, rendue);
    juce::Image argb (juce::Image::ARGB, vue (*direct).compositeur.facade().getWidth(),
                      vue (*direct).compositeur.facade().getHeight(), true);
    {
        juce::Graphics gi (argb);
        gi.addTransform (juce::AffineTransform::scale (direct->place().echellePixels * direct->place().echelle));
        direct->dessinerFacade (gi);
    }
    vue (*direct).compositeur.garderFacade (argb, false);

    const auto image = peindre (*editeur, peinte);
    EXPECT_EQ (editeur->place().echellePixels, rendue) << "not rendered again";
    EXPECT_TRUE (korvane::essais::memesOctets (image, peindre (*direct, peinte)));
    EXPECT_TRUE (korvane::essais::memesOctets (vue (*editeur).compositeur.facade(), argb));

    // and back at the scale it was rendered at, still the same pixels
    EXPECT_TRUE (korvane::essais::memesOctets (peindre (*editeur, rendue), peindre (*direct, rendue)));
    autre.editorBeingDeleted (direct.get());
}

INSTANTIATE_TEST_SUITE_P (Echelles, FacadeAUneAutreEchelle,
                          ::testing::Values (CasEchelleVoisine { 1.0f, 0.8f }, CasEchelleVoisine { 1.0f, 1.005f },
                                             CasEchelleVoisine { 2.0f, 2.008f }, CasEchelleVoisine { 2.0f, 1.996f }));
} // namespace
