/*
 * Checks the animated layer's helpers one case at a time: the right reel's angle derived from the
 * left's, the minutes:seconds counter, which lamps a displayed speed lights, the strips that bound
 * a meter needle's repaint, and the still dial cache. The needle test paints the same meter twice,
 * without and with the needle, and requires every pixel that differs to lie inside the strips
 * bandesAiguille returns for that needle and its shadow. The dial test counts calls of the paint
 * callback to see when CadranFixe rebuilds its image rather than reusing it.
 */
#include "editor/CoucheAnimee.h"
#include "editor/pixels/CadranFixe.h"
#include "editor/pixels/ImageSansAlpha.h"
#include "editor/Primitives.h"
#include "editor/Vumetres.h"

#include <gtest/gtest.h>

using namespace korvane::dessin;

namespace
{
TEST (CoucheAnimee, BobineDroiteTourneUneFoisEtDemiePlusVite)
{
    // The angle is scaled by 1.5, so −1 gives −1.5; the next case shows that a product past a
    // whole turn is then reduced.
    EXPECT_NEAR (angleBobineDroite (-1.0f), -1.5f, 1.0e-6f);
    // the remainder keeps the sign of the dividend: −6.75 + 2π
    EXPECT_NEAR (angleBobineDroite (-4.5f), -0.4668147f, 1.0e-5f);
    EXPECT_NEAR (angleBobineDroite (0.0f), 0.0f, 0.0f);
}

TEST (CoucheAnimee, CompteurMinutesSecondes)
{
    // Seconds are cut rather than rounded (59.99 shows 00:59), and minutes wrap at 100: 6000 s is
    // 100 minutes and shows 00:00, while 6061 s is 101:01 and shows 01:01.
    const std::pair<double, const char*> cas[] = {
        { 0.0, "00:00" },    { 59.99, "00:59" },  { 60.0, "01:00" },   { 3599.9, "59:59" },
        { 5999.0, "99:59" }, { 6000.0, "00:00" }, { 6061.0, "01:01" },
    };
    for (const auto& [secondes, texte] : cas)
        EXPECT_EQ (texteCompteur (secondes), juce::String (texte)) << secondes;
}

// One lamp case: the speed shown in ips, whether the host plays, and the brightness expected of
// each lamp.
struct CasVoyants
{
    float vitesse;
    bool enLecture;
    std::array<float, 4> attendu; // 7.5, 15, 30, PLAY
};

TEST (CoucheAnimee, VoyantsSelonLaVitesseAffichee)
{
    // A speed lamp lights only close to its own speed: 15.09 lights 15, while 7.35 lies 0.15 from
    // 7.5 and lights nothing.
    const CasVoyants cas[] = {
        { 7.5f, false, { 1, 0, 0, 0 } },
        { 7.5f, true, { 1, 0, 0, 1 } },
        { 15.0f, false, { 0, 1, 0, 0 } },
        { 30.0f, true, { 0, 0, 1, 1 } },
        { 15.09f, false, { 0, 1, 0, 0 } },
        { 15.1f, false, { 0, 0, 0, 0 } }, // strictly within 0.1
        { 7.35f, false, { 0, 0, 0, 0 } },
        // Off or Thru: nothing lit, not even PLAY while the host plays
        { 0.0f, true, { 0, 0, 0, 0 } },
        { 0.0f, false, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cas)
        EXPECT_EQ (voyantsAllumes (c.vitesse, c.enLecture), c.attendu) << c.vitesse << " ips, lecture " << c.enLecture;
}

//==============================================================================
// A live meter's strips: the needle and its shadow change no pixel outside them, whatever
// the level, the meter and the mapping to pixels.
struct CasBandes
{
    // grand picks the large meter's geometry, otherwise the small one's; echelle, ox and oy build
    // the scale-then-translate mapping from design units to pixels.
    bool grand;
    float niveau, echelle, ox, oy;
};

TEST (CoucheAnimee, LesBandesCouvrentToutCeQueLAiguilleChange)
{
    const CasBandes cas[] = {
        { false, -40.0f, 1.0f, 0.0f, 0.0f }, { false, -3.0f, 1.47f, 3.0f, 7.5f },  { false, 6.0f, 0.64f, 0.0f, 2.0f },
        { false, 0.0f, 2.94f, 0.0f, 34.0f }, { true, -40.0f, 1.47f, 0.0f, 40.0f }, { true, -7.0f, 0.64f, 1.0f, 0.0f },
        { true, 1.25f, 2.94f, 0.0f, 68.0f }, { true, 6.0f, 1.0f, 0.0f, 0.0f },
    };
    for (const auto& c : cas)
    {
        const auto m = c.grand ? geometrieGrandVu() : geometriePetitVu (1);
        const auto vers = juce::AffineTransform::scale (c.echelle).translated (c.ox, c.oy);
        // The image reaches the frame grown by 8 design units, mapped to pixels, so the needle and
        // its shadow fit in it. It starts at (0, 0), so image pixels and the mapping's pixels are
        // the same coordinates.
        const auto boite = m.cadre.expanded (8.0f).transformedBy (vers).getSmallestIntegerContainer();
        const auto peindre = [&] (bool aiguille) {
            juce::Image image (juce::Image::ARGB, boite.getRight(), boite.getBottom(), false);
            image.clear (image.getBounds(), juce::Colour (0xffd0c0a0));
            juce::Graphics g (image);
            g.addTransform (vers);
            if (aiguille)
                dessinerAiguille (g, m, c.niveau, c.grand ? 1.5f : 0.9f);
            return image;
        };
        const auto sans = peindre (false), avec = peindre (true);
        // This must equal the width the needle was painted with above, since the strips are built
        // from it.
        const float w = c.grand ? 1.5f : 0.9f;
        const auto p = m.pivot;
        const auto pointe = p + directionAngle (angleVu (c.niveau, m.demiAngle)) * m.longueurAiguille;
        const juce::Point<float> ombre (1.6f * w, 2.2f * w);
        // Two segments are passed, the needle from its pivot to its tip and the shadow moved by
        // (1.6w, 2.2w); the strips must cover every pixel that painting them changed.
        const auto bandes = bandesAiguille ({ { p, pointe }, { p + ombre, pointe + ombre } }, w, m.cadre, vers, 8);

        int changes = 0, dehors = 0;
        for (int y = 0; y < avec.getHeight(); ++y)
            for (int x = 0; x < avec.getWidth(); ++x)
                if (avec.getPixelAt (x, y) != sans.getPixelAt (x, y))
                {
                    ++changes;
                    dehors += bandes.containsPoint ({ x, y }) ? 0 : 1;
                }
        // Requiring some change keeps a needle drawn off the image from passing with no pixel
        // outside.
        EXPECT_GT (changes, 0) << c.niveau << " at " << c.echelle;
        EXPECT_EQ (dehors, 0) << c.niveau << " at " << c.echelle;
    }
}

// The still layers: the panel's own pixels where nothing lies over them, and the image is
// made again only when the panel, the box or the mapping changes.
TEST (CoucheAnimee, CadranFixeReprendLePanneauEtSeRefaitQuandIlChange)
{
    // Every pixel's colour depends on its x and y, so any offset in the copied panel shows up in
    // the comparison.
    juce::Image facade (juce::Image::ARGB, 300, 200, false);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            facade.setPixelAt (
                x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) (x ^ y), (juce::uint8) 255));
    const juce::Point<int> origine (10, 20);
    const juce::Rectangle<int> boite (40, 50, 60, 30), bornes (10, 20, 300, 200);
    const auto vers = juce::AffineTransform::scale (1.5f);
    int rendus = 0;
    const auto rien = [&rendus] (juce::Graphics&) { ++rendus; };

    // from the panel in either form; opaque, the layer is kept without its alpha
    for (const auto& panneau : { facade, sansAlpha (facade, 1, juce::SoftwareImageType()).image })
    {
        CadranFixe premier;
        // The expected layer is 60 × 30, the panel's pixels at the box less the panel's origin
        // (30, 30), stored as RGB at 3 bytes a pixel.
        const auto image = premier.image (panneau, origine, boite, bornes, vers, rien);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 60, 30));
        EXPECT_EQ (image.getFormat(), juce::Image::RGB);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), facade.getPixelAt (x + 40 - 10, y + 50 - 20)) << x << ", " << y;
        EXPECT_EQ (premier.octets(), 60u * 30u * 3u);
    }

    // The same arguments reuse the image. Moving the box, shifting the mapping and passing a copy
    // of the panel with the same pixels each make it again, for 4 paints in all.
    rendus = 0;
    CadranFixe cadran;
    cadran.image (facade, origine, boite, bornes, vers, rien);
    cadran.image (facade, origine, boite, bornes, vers, rien);
    EXPECT_EQ (rendus, 1);
    cadran.image (facade, origine, boite.translated (1, 0), bornes, vers, rien);
    cadran.image (facade, origine, boite.translated (1, 0), bornes, vers.translated (0.5f, 0.0f), rien);
    const auto autreFacade = facade.createCopy();
    cadran.image (autreFacade, origine, boite.translated (1, 0), bornes, vers.translated (0.5f, 0.0f), rien);
    EXPECT_EQ (rendus, 4);
}
} // namespace
