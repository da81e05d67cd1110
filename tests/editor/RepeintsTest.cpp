// What a timer tick repaints, and what those repaints give: a still editor repaints nothing,
// a playing one only its moving parts, and a run of partial repaints leaves the same pixels
// as a full paint; the reel bodies' device-pixel sampler against JUCE's own resampler.
#include "EditeurEssai.h"
#include "support/AccesEssaisProcesseur.h"
#include "VueEditeur.h"
#include "MemesOctets.h"
#include "ZonesRepeintes.h"

#include "editor/BobinesVivantes.h"
#include "editor/Bobines.h"
#include "editor/pixels/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/pixels/ImageTournee.h"
#include "editor/Primitives.h"

using korvane::essais::EditeurEssai;
using korvane::essais::ZonesRepeintes;

namespace
{
struct Repeints : EditeurEssai
{
    void SetUp() override
    {
        EditeurEssai::SetUp();
        editeur->stopTimer();
        zones = &ZonesRepeintes::installer (parent, *editeur);
    }

    void TearDown() override
    {
        parent.removeChildComponent (editeur.get());
        EditeurEssai::TearDown();
    }

    /** A timer tick 33 ms after the last one; what it marked dirty. */
    juce::RectangleList<int> ticAuto()
    {
        zones->zones.clear();
        vue (*editeur).horlogeMs = juce::Time::getMillisecondCounterHiRes() - 33.0;
        editeur->timerCallback();
        return zones->zones;
    }

    /** One animation step on an exact clock, so that runs are repeatable. */
    juce::RectangleList<int> pas()
    {
        zones->zones.clear();
        editeur->animer (vue (*editeur).horlogeMs + 33.0);
        return zones->zones;
    }

    juce::Image image (float k) const
    {
        return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) editeur->getWidth() * k),
                            juce::roundToInt ((float) editeur->getHeight() * k), true);
    }

    void peindre (juce::Image& cible, float k, const juce::RectangleList<int>* zonesSales = nullptr)
    {
        juce::Graphics g (cible);
        g.addTransform (juce::AffineTransform::scale (k));
        if (zonesSales != nullptr)
            g.reduceClipRegion (*zonesSales);
        editeur->paintEntireComponent (g, true);
    }

    void enLecture()
    {
        AccesEssaisProcesseur::enLecture (processeur) = true;
        AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
    }

    juce::Component parent;
    ZonesRepeintes* zones = nullptr;
};

TEST_F (Repeints, EditeurImmobileNeRepeintRien)
{
    // transport stopped, no signal, no calibration: once the needles have settled, nothing
    AccesEssaisProcesseur::enLecture (processeur) = false;
    for (int i = 0; i < 200; ++i)
        ticAuto();
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE (ticAuto().isEmpty()) << "tick " << i;
}

TEST_F (Repeints, EnLectureSeulesLesPartiesMobilesDansLePanneau)
{
    enLecture();
    for (int i = 0; i < 5; ++i)
    {
        AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauGauche = -20.0f + 3.0f * (float) i;
        const auto z = pas();
        ASSERT_FALSE (z.isEmpty());
        for (const auto& r : z)
            EXPECT_TRUE (editeur->place().rectPanneau.contains (r)) << r.toString();
        EXPECT_LT (z.getBounds().getHeight(), editeur->place().rectPanneau.getHeight());
    }
}

struct Echelle : Repeints, ::testing::WithParamInterface<float>
{
};

TEST_P (Echelle, RepeintsPartielsEgauxAUnePeintureEntiere)
{
    const float k = GetParam();
    enLecture();
    auto parTics = image (k);
    peindre (parTics, k);
    for (int i = 0; i < 12; ++i)
    {
        AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauGauche = -30.0f + 2.0f * (float) (i % 5);
        AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauDroite = -24.0f + 3.0f * (float) (i % 3);
        const auto z = pas();
        peindre (parTics, k, &z);
    }
    auto entiere = image (k);
    peindre (entiere, k);

    // JUCE's edge coverage of the spokes depends a little on the span it fills
    const auto [differents, plusGrand] = korvane::essais::ecarts (parTics, entiere);
    EXPECT_LE (plusGrand, 1);
    EXPECT_LT (differents, parTics.getWidth() * parTics.getHeight() / 10000);
}

INSTANTIATE_TEST_SUITE_P (Densites, Echelle, ::testing::Values (1.0f, 2.0f));

//==============================================================================
struct CasRotation
{
    float echelle, k, angle;
};

class Rotation : public ::testing::TestWithParam<CasRotation>
{
};

/** The reel body drawn turned on an opaque ground, by JUCE's resampler or by the sampler. */
juce::Image bobineTournee (const CasRotation& cas, bool parEchantillonneur)
{
    using namespace korvane::dessin;
    const float f = facteurPixels (cas.k, cas.echelle);
    static std::map<float, juce::Image> corps;
    auto& image = corps[f];
    if (! image.isValid())
    {
        std::array<juce::Image, 6> images;
        float e = 0.0f;
        rafraichirImagesBobines (images, e, f);
        image = images[0];
    }

    const juce::Point<float> origine { 3.0f, 5.0f };
    const int cote = juce::roundToInt (420.0f * cas.echelle * cas.k);
    juce::Image cible (juce::Image::ARGB, cote + juce::roundToInt (8.0f * cas.k),
                       cote + juce::roundToInt (10.0f * cas.k), false);
    juce::Graphics g (cible);
    g.fillAll (juce::Colour (0xff5a4636));
    g.addTransform (juce::AffineTransform::scale (cas.k));
    g.addTransform (juce::AffineTransform::scale (cas.echelle).translated (origine));
    const juce::Point<float> centre { 205.0f, 205.0f };
    if (parEchantillonneur)
    {
        ImageTournee tourneur;
        tourneur.dessiner (g, image, f, centre, cas.angle, rayonBobine + 1.0f,
                           juce::AffineTransform::scale (cas.echelle).translated (origine).scaled (cas.k));
    }
    else
        dessinerImageTournee (g, image, f, centre, cas.angle);
    return cible;
}

TEST_P (Rotation, EchantillonneurProcheDuReechantillonnageDeJuce)
{
    const auto& cas = GetParam();
    const auto reference = bobineTournee (cas, false);
    const auto rapide = bobineTournee (cas, true);
    const auto [differents, plusGrand] = korvane::essais::ecarts (reference, rapide);
    EXPECT_LE (plusGrand, 2);
    // a few per cent of the reel's pixels move at all (under 1 % of a frame), none unturned
    EXPECT_LT (differents, reference.getWidth() * reference.getHeight() / 20);
    if (cas.angle == 0.0f)
    {
        EXPECT_EQ (differents, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (AnglesEtDensites, Rotation,
                          ::testing::Values (CasRotation { 0.616f, 1.0f, 0.0f }, CasRotation { 0.616f, 1.0f, -0.4f },
                                             CasRotation { 0.616f, 1.0f, -2.345f }, CasRotation { 0.616f, 2.0f, -1.1f },
                                             CasRotation { 0.431f, 1.0f, -5.9f }, CasRotation { 1.476f, 1.0f, -0.05f },
                                             CasRotation { 0.616f, 1.25f, -3.0f }));

TEST (Rotation, HorsDeLaDensiteDuContexteCommeJuce)
{
    // the context's pixel scale is not the image's: the sampler leaves it to JUCE
    using namespace korvane::dessin;
    std::array<juce::Image, 6> images;
    float e = 0.0f;
    rafraichirImagesBobines (images, e, 1.0f);
    juce::Image a (juce::Image::ARGB, 300, 300, true), b (juce::Image::ARGB, 300, 300, true);
    const auto vers = juce::AffineTransform::scale (0.7f);
    {
        juce::Graphics g (a);
        g.addTransform (vers);
        dessinerImageTournee (g, images[0], 1.0f, { 200.0f, 200.0f }, -0.8f);
    }
    {
        juce::Graphics g (b);
        g.addTransform (vers);
        ImageTournee().dessiner (g, images[0], 1.0f, { 200.0f, 200.0f }, -0.8f, rayonBobine + 1.0f, vers);
    }
    EXPECT_EQ (korvane::essais::ecarts (a, b).first, 0);
}
} // namespace

namespace
{
struct TailleRepeints : Repeints, ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P (TailleRepeints, LeHaloDesVoyantsDansLaZoneDuCompteur)
{
    // The lamps lighting alone (same moment, no time passing) mark the counter's area, and
    // every pixel that changes lies within what they mark: the lamps' glow included.
    const auto [largeur, hauteur] = GetParam();
    editeur->setSize (largeur, hauteur);
    parent.setSize (largeur, hauteur);
    auto avant = image (1.0f);
    peindre (avant, 1.0f);

    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
    zones->zones.clear();
    editeur->animer (vue (*editeur).horlogeMs);
    const auto marquees = zones->zones;
    ASSERT_FALSE (marquees.isEmpty());
    auto apres = image (1.0f);
    peindre (apres, 1.0f);

    int changes = 0;
    for (int y = 0; y < avant.getHeight(); ++y)
        for (int x = 0; x < avant.getWidth(); ++x)
            if (avant.getPixelAt (x, y) != apres.getPixelAt (x, y))
            {
                ++changes;
                ASSERT_TRUE (marquees.containsPoint ({ x, y }))
                    << x << ", " << y << " outside " << marquees.getBounds().toString() << ", origin "
                    << editeur->place().origine.toString() << ", scale " << editeur->place().echelle;
            }
    EXPECT_GT (changes, 0);
    peindre (avant, 1.0f, &marquees);
    EXPECT_EQ (korvane::essais::ecarts (avant, apres).first, 0);
}

INSTANTIATE_TEST_SUITE_P (Tailles, TailleRepeints,
                          ::testing::Values (std::pair { 460, 560 }, std::pair { 640, 780 }, std::pair { 1037, 1211 },
                                             std::pair { 1500, 1700 }));
} // namespace
