// Where each part of the panel must be, in the design space of 1000 x 1060 units. The
// expected places are written here by hand, from the panel's drawing, not taken from the
// constants they check: everything on the panel follows its constant, so a constant moved
// by a few units moves its part with it and only a table like this one says it is wrong.
// Each case carries the part's name, so a part out of place fails a test named for it.
#include "EditeurEssai.h"
#include "VueEditeur.h"
#include "support/AccesEssaisProcesseur.h"
#include "ZonesRepeintes.h"

#include "editor/ConstantesPanneau.h"
#include "editor/Vumetres.h"
#include "editor/widgets/Molette.h"
#include "editor/widgets/Onglet.h"
#include "editor/widgets/Poussoirs.h"

#include <functional>

using namespace korvane::dessin;
using korvane::essais::EditeurEssai;
using korvane::essais::ZonesRepeintes;
using RF = juce::Rectangle<float>;

namespace
{
struct Place
{
    std::string nom;
    std::function<RF()> lue;
    RF attendue; // (x, y, w, h); a point is a rectangle of size 0
};

std::ostream& operator<< (std::ostream& o, const Place& p)
{
    return o << p.nom;
}

RF point (juce::Point<float> p)
{
    return { p.x, p.y, 0.0f, 0.0f };
}

RF disque (juce::Point<float> c, float r)
{
    return { c.x - r, c.y - r, 2.0f * r, 2.0f * r };
}

struct GeometriePanneau : ::testing::TestWithParam<Place>
{
};

TEST_P (GeometriePanneau, Place)
{
    const auto& p = GetParam();
    EXPECT_TRUE (p.lue() == p.attendue) << p.nom << " is at " << p.lue().toString() << ", not at "
                                        << p.attendue.toString();
}

std::vector<Place> placesFixes()
{
    std::vector<Place> v {
        // reels: centres (255, 338) and (745, 338), radius 196
        { "BobineGauche", [] { return disque (centresBobines[0], rayonBobine); }, { 59, 142, 392, 392 } },
        { "BobineDroite", [] { return disque (centresBobines[1], rayonBobine); }, { 549, 142, 392, 392 } },
        // the timer's reel areas
        { "ZoneBobineGauche", [] { return zoneRepeinteBobine (0); }, { 57, 140, 396, 396 } },
        { "ZoneBobineDroite", [] { return zoneRepeinteBobine (1); }, { 547, 140, 396, 396 } },
        // counter and its four lamps 7.5, 15, 30, PLAY
        { "Compteur", [] { return rectCompteur; }, { 436, 152, 128, 38 } },
        { "Voyant7v5", [] { return point (centresVoyants[0]); }, { 446, 214, 0, 0 } },
        { "Voyant15", [] { return point (centresVoyants[1]); }, { 482, 214, 0, 0 } },
        { "Voyant30", [] { return point (centresVoyants[2]); }, { 518, 214, 0, 0 } },
        { "VoyantPlay", [] { return point (centresVoyants[3]); }, { 554, 214, 0, 0 } },
        // the big VU, its bezel, pivot, cap and what the timer repaints for it
        { "GrandVu", [] { return rectGrandVu; }, { 400, 754, 200, 100 } },
        { "GrandVuCadre", [] { return geometrieGrandVu().cadre; }, { 400, 754, 200, 100 } },
        { "GrandVuLunette", [] { return lunetteGrandVu(); }, { 386, 740, 228, 128 } },
        { "GrandVuPivot", [] { return point (pivotGrandVu()); }, { 500, 894, 0, 0 } },
        { "GrandVuPivotGeometrie", [] { return point (geometrieGrandVu().pivot); }, { 500, 894, 0, 0 } },
        { "GrandVuCapuchon", [] { return point (centreCapuchonGrandVu()); }, { 500, 856, 0, 0 } },
        { "GrandVuEchelleAiguilleDemiAngle",
          [] {
        const auto m = geometrieGrandVu();
        return RF { m.rayonEchelle, m.longueurAiguille, m.demiAngle, 0.0f };
         },
          { 104.0f, 124.0f, 0.74f, 0.0f } },
        { "ZoneGrandVu", [] { return zoneGrandVu(); }, { 398, 752, 204, 104 } },
        // the two live meters of the bridge, as one area grown by 4
        { "ZonePetitsVuVivants", [] { return zonePetitsVuVivants(); }, { 39.5f, 9, 151, 46 } },
        // the children, where they are drawn and take the mouse
        { "MoletteTape", [] { return rectBande; }, { 655, 730, 160, 150 } },
        { "MoletteCal", [] { return rectCal; }, { 815, 730, 160, 150 } },
        { "MoletteInput", [] { return rectEntree; }, { 655, 893, 160, 150 } },
        { "MoletteOutput", [] { return rectSortie; }, { 815, 893, 160, 150 } },
        { "MoletteIps", [] { return rectVitesse; }, { 420, 893, 160, 150 } },
        { "RangeeMonitor", [] { return rectEcoute; }, { 36, 892, 300, 110 } },
        { "Onglet", [] { return rectOnglet; }, { 40, 700, 128, 28 } },
        { "Tiroir", [] { return rectTiroir; }, { 30, 476, 940, 240 } },
        };

    // the bridge: two rows of twelve, 77 apart from x = 43.5, rows at y = 13 and 64, 66 x 38;
    // each needle's pivot 20.9 below its face on its middle, scale 39.9, needle 47.12
    for (int i = 0; i < 24; ++i)
    {
        const RF face { 43.5f + 77.0f * (float) (i % 12), i > 11 ? 64.0f : 13.0f, 66.0f, 38.0f };
        const auto nom = "PetitVu" + std::to_string (i + 1);
        v.push_back ({ nom, [i] { return rectPetitVu (i); }, face });
        v.push_back ({ nom + "Cadre", [i] { return geometriePetitVu (i).cadre; }, face });
        v.push_back ({ nom + "PivotEchelleAiguille",
                       [i] {
            const auto m = geometriePetitVu (i);
            return RF { m.pivot.x, m.pivot.y, m.rayonEchelle, m.longueurAiguille };
                      },
                       { face.getX() + 33.0f, face.getBottom() + 20.9f, 39.9f, 47.12f } });
        v.push_back ({ nom + "DemiAngle",
                       [i] {
            return RF { geometriePetitVu (i).demiAngle, 0, 0, 0 };
                      },
                       { 0.62f, 0, 0, 0 } });
    }
    return v;
}

INSTANTIATE_TEST_SUITE_P (Parties, GeometriePanneau, ::testing::ValuesIn (placesFixes()),
                          [] (const ::testing::TestParamInfo<Place>& cas) { return cas.param.nom; });

/** The children as the window places them at scale 1 (a window of 1024 x 1163), against the
    design rectangles written here: the constant and its use are checked together. */
TEST_F (EditeurEssai, EnfantsALeurPlaceDansLePanneau)
{
    editeur->setSize (1024, 1163);
    ASSERT_FLOAT_EQ (editeur->place().echelle, 1.0f);
    const auto o = editeur->place().rectPanneau.getPosition();
    using RI = juce::Rectangle<int>;
    const std::pair<const char*, juce::Component*> enfants[] = {
        { "TAPE", vue (*editeur).molBande.get() },   { "CAL", vue (*editeur).molCal.get() },
        { "INPUT", vue (*editeur).molEntree.get() }, { "OUTPUT", vue (*editeur).molSortie.get() },
        { "IPS", vue (*editeur).molVitesse.get() },  { "MONITOR", vue (*editeur).poussoirs.get() },
        { "tab", vue (*editeur).onglet.get() },      { "drawer", vue (*editeur).conteneurTiroir.get() },
    };
    const RI attendus[] = { { 655, 730, 160, 150 }, { 815, 730, 160, 150 }, { 655, 893, 160, 150 },
                            { 815, 893, 160, 150 }, { 420, 893, 160, 150 }, { 36, 892, 300, 110 },
                            { 40, 700, 128, 28 },   { 30, 476, 940, 240 } };
    for (size_t i = 0; i < std::size (enfants); ++i)
        EXPECT_EQ (enfants[i].second->getBounds(), attendus[i] + o) << enfants[i].first;
}

/** What a playing tick asks to repaint, at scale 1, holds the areas of the panel's moving
    parts exactly as placed here: both reels, the two live bridge meters as one area, the big
    VU grown by 2 and the counter with its lamps. */
struct RepeintsPlaces : EditeurEssai
{
    void SetUp() override
    {
        EditeurEssai::SetUp();
        editeur->stopTimer();
        editeur->setSize (1024, 1163);
        zones = &ZonesRepeintes::installer (parent, *editeur);
    }
    void TearDown() override
    {
        parent.removeChildComponent (editeur.get());
        EditeurEssai::TearDown();
    }
    juce::Component parent;
    ZonesRepeintes* zones = nullptr;
};

TEST_F (RepeintsPlaces, LesZonesDuMinuteurSontCellesDuPanneau)
{
    ASSERT_FLOAT_EQ (editeur->place().echelle, 1.0f);
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauGauche = -10.0f;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauDroite = -10.0f;
    zones->zones.clear();
    editeur->animer (vue (*editeur).horlogeMs + 1033.0); // a second of tape: every part moves
    const auto o = editeur->place().rectPanneau.getPosition();
    using RI = juce::Rectangle<int>;
    const std::pair<const char*, RI> parties[] = {
        { "left reel", { 57, 140, 396, 396 } },
        { "right reel", { 547, 140, 396, 396 } },
        { "bridge meters 1 and 2", { 40, 9, 151, 46 } }, // (39.5, 9, 151, 46), rounded to even
        { "big VU", { 398, 752, 204, 104 } },
        { "counter and lamps", { 420, 146, 160, 84 } },
    };
    for (const auto& [nom, r] : parties)
    {
        juce::RectangleList<int> reste (r + o);
        reste.subtract (zones->zones);
        EXPECT_TRUE (reste.isEmpty()) << nom << ": " << reste.getBounds().toString() << " not repainted";
    }
}
} // namespace
