// The animation step's thresholds at their edges: the idle rule with either channel alone
// above −60 dB, and the smallest moves of a reel and of a needle that are repainted.
#include "EditeurEssai.h"
#include "VueEditeur.h"
#include "support/AccesEssaisProcesseur.h"
#include "ZonesRepeintes.h"

#include "editor/ConstantesPanneau.h"
#include "editor/widgets/Tiroir.h"

using korvane::essais::EditeurEssai;
using korvane::essais::ZonesRepeintes;

namespace
{
struct BornesAnimation : EditeurEssai
{
    void SetUp() override
    {
        EditeurEssai::SetUp();
        editeur->stopTimer();
        zones = &ZonesRepeintes::installer (parent, *editeur);
        vue (*editeur).angleBobine = 0.0;
        vue (*editeur).tempsBande = 0.0;
        vue (*editeur).niveauxVu = { 0.0f, 0.0f };
    }
    void TearDown() override
    {
        parent.removeChildComponent (editeur.get());
        EditeurEssai::TearDown();
    }

    /** One step `ms` after the last on the test's clock; what it marked dirty. */
    juce::RectangleList<int> pas (double ms)
    {
        zones->zones.clear();
        editeur->animer (vue (*editeur).horlogeMs + ms);
        return zones->zones;
    }

    void niveaux (float gauche, float droite)
    {
        AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauGauche = gauche;
        AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauDroite = droite;
    }

    bool repeint (const juce::RectangleList<int>& z, juce::Rectangle<float> design) const
    {
        return z.containsRectangle (editeur->place().versEcran (design).toNearestInt());
    }

    juce::Component parent;
    ZonesRepeintes* zones = nullptr;
};

TEST_F (BornesAnimation, ChaqueCanalSeulAuDessusDeMoinsSoixanteSortDuRepos)
{
    AccesEssaisProcesseur::enLecture (processeur) = false;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
    const struct
    {
        float gauche, droite;
        bool repos;
    } cas[] = {
        { -60.0f, -60.0f, true },   { -90.0f, -90.0f, true },   { -59.99f, -90.0f, false },
        { -90.0f, -59.99f, false }, { -60.0f, -59.99f, false }, { -59.99f, -60.0f, false },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (juce::String (c.gauche) + " / " + juce::String (c.droite));
        vue (*editeur).tempsBande = 0.0;
        niveaux (c.gauche, c.droite);
        pas (100.0);
        EXPECT_EQ (vue (*editeur).tempsBande == 0.0, c.repos);
    }
}

TEST_F (BornesAnimation, UneBobineRepeinteAuDelaDUnDixMillemeDeRadian)
{
    AccesEssaisProcesseur::enLecture (processeur) = true;
    niveaux (-18.0f, -18.0f);
    // over 100 ms the reels turn (ips / 30) · 0.1 · 2π radians
    const auto vitessePour = [] (double radians) {
        return (float) (radians * 30.0 / (0.1 * juce::MathConstants<double>::twoPi));
    };
    for (const auto& [radians, attendu] : { std::pair { 0.00005, false }, std::pair { 0.0002, true } })
    {
        SCOPED_TRACE (radians);
        // a still step first, after which the reels are drawn where they are
        AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 0.0f;
        vue (*editeur).angleBobine = 0.0;
        pas (100.0);
        AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = vitessePour (radians);
        const auto z = pas (100.0);
        EXPECT_EQ (repeint (z, korvane::dessin::zoneRepeinteBobine (0)), attendu);
        EXPECT_EQ (repeint (z, korvane::dessin::zoneRepeinteBobine (1)), attendu);
    }
}

TEST_F (BornesAnimation, UneAiguilleRepeinteAuDelaDeDeuxCentiemesDeDb)
{
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 0.0f;
    // over 30 ms a needle moves a tenth of the way to its target (level + 18)
    for (const auto& [ecart, attendu] : { std::pair { 0.15f, false }, std::pair { 0.25f, true } })
        for (int canal : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (ecart) + " on channel " + juce::String (canal));
            // a step at the needles' target first, after which they are drawn where they are
            vue (*editeur).niveauxVu = { 0.0f, 0.0f };
            niveaux (-18.0f, -18.0f);
            pas (30.0);
            niveaux (canal == 0 ? -18.0f + ecart : -18.0f, canal == 1 ? -18.0f + ecart : -18.0f);
            const auto z = pas (30.0);
            EXPECT_EQ (repeint (z, korvane::dessin::zoneGrandVu()), attendu);
            EXPECT_EQ (repeint (z, korvane::dessin::zonePetitsVuVivants()), attendu);
        }
}
} // namespace

namespace
{
TEST_F (EditeurEssai, LeTiroirBorneSaPositionEtNeSeMontreQuAuDelaDUnMillieme)
{
    const struct
    {
        float position;
        bool visible;
        int y; // of the drawer in its container, whose height is h
    } cas[] = {
        { -0.5f, false, 1 }, { 0.0f, false, 1 }, { 0.001f, false, -1 }, { 0.0011f, true, -1 },
        { 0.5f, true, -1 },  { 1.0f, true, 0 },  { 1.5f, true, 0 },
    };
    const int h = vue (*editeur).conteneurTiroir->getHeight();
    ASSERT_GT (h, 0);
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.position);
        vue (*editeur).positionTiroir = c.position;
        editeur->placerTiroir();
        EXPECT_EQ (vue (*editeur).conteneurTiroir->isVisible(), c.visible);
        if (c.y >= 0)
        {
            EXPECT_EQ (vue (*editeur).tiroir->getY(), c.y * h);
        }
    }
}
} // namespace
