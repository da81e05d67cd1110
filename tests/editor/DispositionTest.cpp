// Where the window puts the panel, its strips and its children for a given size.
#include "EditeurEssai.h"
#include "VueEditeur.h"

#include "editor/ConstantesPanneau.h"
#include "editor/widgets/Molette.h"
#include "editor/widgets/Onglet.h"
#include "editor/widgets/Pilule.h"
#include "editor/widgets/Poussoirs.h"
#include "editor/widgets/Tiroir.h"
#include "editor/widgets/BoutonAuto.h"
#include "editor/widgets/Interrupteur.h"

using korvane::essais::EditeurEssai;
using R = juce::Rectangle<int>;

namespace
{
// One window size and what it should give: the panel's scale, and the header, panel and status
// rectangles in window pixels.
struct CasTaille
{
    int largeur, hauteur;
    float echelle;
    R entete, panneau, statut;
};

class Disposition : public EditeurEssai, public ::testing::WithParamInterface<CasTaille>
{
};

TEST_P (Disposition, PanneauEtBandes)
{
    const auto& c = GetParam();
    editeur->setSize (c.largeur, c.hauteur);

    EXPECT_NEAR (editeur->place().echelle, c.echelle, 1.0e-5f);
    EXPECT_EQ (vue (*editeur).rectEntete, c.entete);
    EXPECT_EQ (editeur->place().rectPanneau, c.panneau);
    EXPECT_EQ (vue (*editeur).rectStatut, c.statut);
    // The placement's origin is the panel rectangle's top-left corner.
    EXPECT_EQ (editeur->place().origine, c.panneau.getPosition().toFloat());
    // The pill keeps its pixel size against the header's right edge.
    EXPECT_EQ (vue (*editeur).piluleSon2->getBounds(), R (c.entete.getRight() - 150, c.entete.getY() + 4, 150, 26));
}

// The scale is the smaller of what the width and the height allow: at 460 × 1700 the width gives
// 0.436 (436 pixels within 12-pixel margins), at 460 × 560 the height gives 0.4311. The panel is
// centred across, (1500 − 431) / 2 rounding to 535. It starts 40 pixels below the header's top,
// and the status strip starts 4 below the panel, as in 64 + 653 + 4 = 721.
INSTANTIATE_TEST_SUITE_P (
    Tailles, Disposition,
    ::testing::Values (
        CasTaille { 640, 780, 0.616f, { 12, 24, 616, 34 }, { 12, 64, 616, 653 }, { 12, 721, 616, 20 } },
        CasTaille { 460, 560, 0.4311321f, { 15, 12, 431, 34 }, { 15, 52, 431, 457 }, { 15, 513, 431, 20 } },
        CasTaille { 1500, 560, 0.4311321f, { 535, 12, 431, 34 }, { 535, 52, 431, 457 }, { 535, 513, 431, 20 } },
        CasTaille { 460, 1700, 0.436f, { 12, 579, 436, 34 }, { 12, 619, 436, 462 }, { 12, 1085, 436, 20 } },
        CasTaille { 1500, 1700, 1.476f, { 12, 28, 1476, 34 }, { 12, 68, 1476, 1565 }, { 12, 1637, 1476, 20 } },
        // Below the limits the scale stays at its floor and the panel overflows.
        CasTaille { 100, 100, 0.1f, { 0, 12, 100, 34 }, { 0, 52, 100, 106 }, { 0, 162, 100, 20 } }));

TEST_F (EditeurEssai, OuvertureA640Sur780)
{
    EXPECT_EQ (editeur->getWidth(), 640);
    EXPECT_EQ (editeur->getHeight(), 780);
    // Checked at the opening size of 640 × 780, where the scale is 0.616.
    EXPECT_EQ (vue (*editeur).molBande->getBounds(), R (415, 514, 99, 92));
    EXPECT_EQ (vue (*editeur).conteneurTiroir->getBounds(), R (30, 357, 580, 148));

    auto* limites = editeur->getConstrainer();
    ASSERT_NE (limites, nullptr);
    EXPECT_EQ (limites->getMinimumWidth(), 460);
    EXPECT_EQ (limites->getMinimumHeight(), 560);
    EXPECT_EQ (limites->getMaximumWidth(), 1500);
    EXPECT_EQ (limites->getMaximumHeight(), 1700);
    // A ratio of 0 leaves the aspect free, so width and height are limited separately.
    EXPECT_EQ (limites->getFixedAspectRatio(), 0.0);
    EXPECT_TRUE (editeur->isResizable());
}

TEST_F (EditeurEssai, EnfantsSurLeursRectanglesDeDessin)
{
    // At scale 1 (window 1024 x 1163) every child sits exactly on its design rectangle.
    editeur->setSize (1024, 1163);
    ASSERT_FLOAT_EQ (editeur->place().echelle, 1.0f);
    const auto o = editeur->place().rectPanneau.getPosition();
    // A design rectangle is rounded to whole pixels, then moved by the panel's origin.
    auto dansLePanneau = [o] (juce::Rectangle<float> design) { return design.toNearestInt() + o; };

    using namespace korvane::dessin;
    EXPECT_EQ (vue (*editeur).molBande->getBounds(), dansLePanneau (rectBande));
    EXPECT_EQ (vue (*editeur).molCal->getBounds(), dansLePanneau (rectCal));
    EXPECT_EQ (vue (*editeur).molEntree->getBounds(), dansLePanneau (rectEntree));
    EXPECT_EQ (vue (*editeur).molSortie->getBounds(), dansLePanneau (rectSortie));
    EXPECT_EQ (vue (*editeur).molVitesse->getBounds(), dansLePanneau (rectVitesse));
    EXPECT_EQ (vue (*editeur).poussoirs->getBounds(), dansLePanneau (rectEcoute));
    EXPECT_EQ (vue (*editeur).onglet->getBounds(), dansLePanneau (rectOnglet));
    EXPECT_EQ (vue (*editeur).conteneurTiroir->getBounds(), dansLePanneau (rectTiroir));
}

TEST_F (EditeurEssai, TiroirPleineEtDemiEchelle)
{
    auto& t = *vue (*editeur).tiroir;
    // At 940 × 240 and at 470 × 120 the drawer's children take the same layout at half size: 24,
    // 58, 160, 150 become 12, 29, 80, 75, and the button's 626, 70, 290, 52 become 313, 35, 145,
    // 26.
    t.setSize (940, 240);
    EXPECT_EQ (t.molGrain.getBounds(), R (24, 58, 160, 150));
    EXPECT_EQ (t.molPleurage.getBounds(), R (184, 58, 160, 150));
    EXPECT_EQ (t.intBruit.getBounds(), R (372, 66, 110, 140));
    EXPECT_EQ (t.intLien.getBounds(), R (488, 66, 110, 140));
    EXPECT_EQ (t.boutonAuto->getBounds(), R (626, 70, 290, 52));
    EXPECT_EQ (t.intSon.getBounds(), R (626, 144, 290, 70));

    t.setSize (470, 120);
    EXPECT_EQ (t.molGrain.getBounds(), R (12, 29, 80, 75));
    EXPECT_EQ (t.boutonAuto->getBounds(), R (313, 35, 145, 26));
}

TEST_F (EditeurEssai, TiroirFermeSousSonConteneur)
{
    const auto& c = *vue (*editeur).conteneurTiroir;
    EXPECT_FALSE (c.isVisible());
    // Closed, the drawer sits one container height down, below the visible area. The container is
    // hidden and passes clicks only to its children.
    EXPECT_EQ (vue (*editeur).tiroir->getBounds(), R (0, c.getHeight(), c.getWidth(), c.getHeight()));
    bool luiMeme = true, enfants = false;
    c.getInterceptsMouseClicks (luiMeme, enfants);
    EXPECT_FALSE (luiMeme);
    EXPECT_TRUE (enfants);
}

TEST_F (EditeurEssai, VersEcran)
{
    editeur->setSize (640, 780);
    // A design rectangle maps to the window as its coordinates times 0.616 plus the panel's origin
    // (12, 64) at 640 × 780.
    EXPECT_EQ (
        editeur->versEcran ({ 100.0f, 200.0f, 50.0f, 10.0f }),
        juce::Rectangle<float> (100.0f * 0.616f + 12.0f, 200.0f * 0.616f + 64.0f, 50.0f * 0.616f, 10.0f * 0.616f));
}
} // namespace
