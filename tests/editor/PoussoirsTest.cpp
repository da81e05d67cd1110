/*
 * Tests the row of four buttons bound to the "ecoute" parameter. The row takes the parameter's
 * value only on the attachment's initial update, maps points to buttons through grown squares, and
 * turns a press on an unlit button into one complete gesture. It sends hover text through
 * quandTexte, both on pointer moves and on automation, and ignores input when inactive. The
 * fixture builds a processor, sizes the row to 300×110 and gathers every text sent.
 */
#include "editor/widgets/Poussoirs.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::essais;
using Poussoirs = SorvettaEditor::Poussoirs;

namespace
{
struct PoussoirsTest : ::testing::Test
{
    SorvettaProcessor processeur;
    // Members are built in declaration order, so the processor and this reference must exist
    // before rangee, which takes ecoute.
    juce::RangedAudioParameter& ecoute = *processeur.parametres.getParameter ("ecoute");
    Poussoirs rangee { ecoute };
    std::vector<juce::String> textes;

    void SetUp() override
    {
        rangee.setBounds (0, 0, 300, 110);
        rangee.quandTexte = [this] (const juce::String& t) { textes.push_back (t); };
    }
};
} // namespace

TEST_F (PoussoirsTest, LaMiseAJourInitialeAllumeLeModeCourant)
{
    automatiser (ecoute, 1.0f);
    Poussoirs neuve { ecoute };
    // Before sendInitialUpdate the row ignores the parameter's value of 1 and still shows 3.
    EXPECT_EQ (neuve.choisi, 3) << "REPRO until the initial update";
    neuve.attachement.sendInitialUpdate();
    EXPECT_EQ (neuve.choisi, 1);
}

TEST_F (PoussoirsTest, CarresDeFrappe)
{
    struct Cas
    {
        float largeur, x, y;
        int attendu;
    };
    const Cas cas[] = {
        { 300, 2, 30, 0 }, // the square's corner, grown by 4 pixels (inclusive)
        { 300, 1.9f, 30, -1 },
        { 300, 71.9f, 60, 0 }, // right edge exclusive at 6 + 62 + 4 = 72
        { 300, 72, 60, -1 },   // between two buttons
        { 300, 75.9f, 60, -1 },
        { 300, 76, 60, 1 },
        { 300, 300, 60, -1 },
        { 300, 290, 99.9f, 3 },
        { 300, 290, 100, -1 },
        { 300, 150, 20, -1 },
        // At the opening size (a ≈ 0.617 < 8/12) the grown squares overlap: the left button wins.
        { 185, 45.5f, 40, 0 },
        { 185, 44.0f, 40, 0 },
        { 185, 46.0f, 40, 1 },
    };
    for (const auto& c : cas)
    {
        // Only the width changes; the button squares scale by width / 300, and boutonSous returns
        // −1 for a point under no square.
        rangee.setSize ((int) c.largeur, 110);
        EXPECT_EQ (rangee.boutonSous ({ c.x, c.y }), c.attendu) << c.largeur << ": " << c.x << "," << c.y;
    }

    // The overlap band exists exactly below a = 8/12.
    rangee.setSize (185, 110);
    const auto a = 185.0f / 300.0f;
    // Button 0 ends at 68·a + 4 and button 1 starts at 80·a − 4. At a ≈ 0.617 that gives about
    // 45.93 and 45.33, so the grown squares overlap by roughly 0.6 px.
    const auto finBouton0 = 68.0f * a + 4.0f, debutBouton1 = 80.0f * a - 4.0f;
    ASSERT_GT (finBouton0, debutBouton1);
    // The midpoint, about 45.63, lies in both squares and must go to button 0.
    EXPECT_EQ (rangee.boutonSous ({ (finBouton0 + debutBouton1) * 0.5f, 40.0f }), 0);
}

TEST_F (PoussoirsTest, UnAppuiEstUnGesteComplet)
{
    Gestes gestes (ecoute);
    Souris souris { rangee, {}, {} };
    // Pressing the button that is already lit starts no gesture, and neither does pressing the gap
    // at x = 74.
    souris.presser ({ 266, 60 }); // the lit REPRO button
    EXPECT_EQ (gestes.debuts, 0);
    souris.presser ({ 74, 60 }); // between THRU and INPUT
    EXPECT_EQ (gestes.debuts, 0);

    // A press on an unlit button opens and closes one gesture at once and sets the parameter
    // straight away.
    souris.presser ({ 190, 60 }); // SYNC
    EXPECT_EQ (gestes.debuts, 1);
    EXPECT_EQ (gestes.fins, 1);
    EXPECT_EQ (valeurDe (ecoute), 2.0f);
    EXPECT_EQ (rangee.choisi, 2);
}

TEST_F (PoussoirsTest, SurvolEtAutomatisation)
{
    Souris souris { rangee, {}, {} };
    // Text is sent only when the hovered button changes; a small move inside the same button sends
    // nothing.
    souris.bouger ({ 110, 60 });
    ASSERT_EQ (textes.size(), 1u);
    EXPECT_EQ (textes.back(), juce::String::fromUTF8 (u8"INPUT · l'électronique seule, sans la bande"));
    souris.bouger ({ 112, 62 });
    EXPECT_EQ (textes.size(), 1u) << "same button: nothing sent";

    // An automated change re-sends the text of the hovered button, not the text of the newly
    // chosen one.
    automatiser (ecoute, 0.0f);
    EXPECT_EQ (rangee.choisi, 0);
    EXPECT_EQ (textes.size(), 2u);
    EXPECT_EQ (textes.back(), textes.front()) << "the hovered button's text again, not the lit one's";

    // Moving onto a gap sends an empty text.
    souris.bouger ({ 74, 60 });
    EXPECT_EQ (textes.back(), "");
    souris.bouger ({ 190, 60 });
    EXPECT_EQ (textes.back(),
               juce::String::fromUTF8 (u8"SYNC · relu par la tête d'enregistrement : un peu moins d'aigus"));
    // Leaving the row clears the text and resets survol to −1.
    souris.sortir();
    EXPECT_EQ (textes.back(), "");
    EXPECT_EQ (rangee.survol, -1);
}

TEST_F (PoussoirsTest, InactiveSousLeSonAncien)
{
    // While inactive, hovering sends no text and pressing opens no gesture, yet leaving the row
    // still sends the empty text.
    rangee.actif = false;
    Gestes gestes (ecoute);
    Souris souris { rangee, {}, {} };
    souris.bouger ({ 110, 60 });
    EXPECT_TRUE (textes.empty());
    souris.presser ({ 110, 60 });
    EXPECT_EQ (gestes.debuts, 0);
    souris.sortir();
    EXPECT_EQ (textes.back(), "");
}

TEST_F (PoussoirsTest, ImagesADeuxTailles)
{
    // Value 2 lights SYNC in both images.
    automatiser (ecoute, 2.0f);
    for (auto largeur : { 300, 185 })
    {
        rangee.setSize (largeur, largeur * 110 / 300);
        ecrirePng (peindre (rangee, juce::Colour (0xffd4d1cb)), "poussoirs-" + juce::String (largeur));
    }
}
