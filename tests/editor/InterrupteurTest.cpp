/*
 * Tests the two-state switch widget against a real processor. One switch is bound to the "lien"
 * parameter: a press must be one complete host gesture, host automation must move it, and its
 * value text is reported only while hovered. The other switch is left unbound: a press only flips
 * its state and calls quandChange. The switches are also checked while inactive, and each is
 * painted to PNG files at two sizes. Both switches send every reported text into one shared
 * vector, so a test can read the last text or the whole sequence.
 */
#include "editor/widgets/Interrupteur.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::essais;
using Interrupteur = SorvettaEditor::Interrupteur;

namespace
{
struct InterrupteurTest : ::testing::Test
{
    SorvettaProcessor processeur;
    // The processor must declare a parameter with this ID, because the pointer from getParameter
    // is dereferenced without a check.
    juce::RangedAudioParameter& lien = *processeur.parametres.getParameter ("lien");
    Interrupteur link { "LINK", "ON", "OFF", false };
    Interrupteur son { "SON", "2.0", "1.1", true };
    // Every text the two switches report, in the order reported. The tests read either the whole
    // sequence or its last entry.
    std::vector<juce::String> textes;

    void SetUp() override
    {
        // Only LINK is bound. SON stays unbound, so a press on it flips etat and goes through
        // quandChange instead of writing a parameter.
        link.attacher (lien);
        link.setBounds (0, 0, 110, 140);
        son.setBounds (0, 0, 290, 70);
        for (auto* i : { &link, &son })
        {
            i->quandTexte = [this] (const juce::String& t) { textes.push_back (t); };
            // A fixed value text makes the expected strings independent of the switch labels:
            // "marche" when on, "arret" when off.
            i->texteValeur = [] (bool on) { return on ? juce::String ("marche") : juce::String ("arret"); };
        }
    }
};
} // namespace

TEST_F (InterrupteurTest, UnAppuiLieEstUnSeulGeste)
{
    // The on state comes from the parameter's default once attacher has run, not from the
    // constructor arguments.
    ASSERT_TRUE (link.etat) << "LINK is on by default";
    Gestes gestes (lien);
    Souris souris { link, {}, {} };
    // A press alone, with no release, both opens and closes the gesture, and it flips the
    // parameter from 1 to 0.
    souris.presser ({ 5, 5 }); // anywhere on the switch
    EXPECT_EQ (gestes.debuts, 1);
    EXPECT_EQ (gestes.fins, 1);
    EXPECT_EQ (valeurDe (lien), 0.0f);
    EXPECT_FALSE (link.etat);
    EXPECT_EQ (textes.back(), "arret");

    // Automation is followed, and announced only while hovered.
    const auto avant = textes.size();
    // The host moves the parameter while the mouse is outside the switch. The state follows, but
    // no text is sent, because nothing is hovered.
    automatiser (lien, 1.0f);
    EXPECT_TRUE (link.etat);
    EXPECT_EQ (textes.size(), avant);
    // Once the switch is hovered, the next automation change reports its value text.
    souris.entrer ({ 5, 5 });
    automatiser (lien, 0.0f);
    EXPECT_EQ (textes.back(), "arret");
}

TEST_F (InterrupteurTest, LeSonNonLieAppelleQuandChange)
{
    std::vector<bool> changements;
    son.quandChange = [&] (bool on) { changements.push_back (on); };
    Souris souris { son, {}, {} };
    // The press position does not matter. The first press turns the switch on and the second turns
    // it off, each call receiving the new state.
    souris.presser ({ 150, 35 });
    souris.presser ({ 10, 10 });
    EXPECT_EQ (changements, (std::vector<bool> { true, false }));
    EXPECT_EQ (textes, (std::vector<juce::String> { "marche", "arret" }));

    // An assignment from code does not call quandChange, so only user presses reach the callback.
    son.etat = true; // set from the sound version
    EXPECT_EQ (changements.size(), 2u);
}

TEST_F (InterrupteurTest, InactifSuitSonParametreSansReagir)
{
    link.activer (false);
    Gestes gestes (lien);
    Souris souris { link, {}, {} };
    souris.entrer ({ 5, 5 });
    // An inactive switch reports no text when hovered.
    EXPECT_TRUE (textes.empty());
    souris.presser ({ 5, 5 });
    // It also opens no gesture when pressed.
    EXPECT_EQ (gestes.debuts, 0);
    automatiser (lien, 0.0f);
    // It still follows the parameter.
    EXPECT_FALSE (link.etat);
    souris.sortir();
    // Leaving still sends an empty text, which clears any hover text the listener holds.
    EXPECT_EQ (textes.back(), "");

    Interrupteur muet { "NOISE", "ON", "OFF", false };
    bool appele = false;
    muet.quandTexte = [&] (const juce::String&) { appele = true; };
    // Without a texteValeur function, annoncerTexte stays silent instead of sending an empty or
    // default string.
    muet.annoncerTexte();
    EXPECT_FALSE (appele) << "no value text, nothing reported";
}

TEST_F (InterrupteurTest, ImagesADeuxTailles)
{
    for (auto f : { 1.0f, 0.5f })
    {
        // The int casts truncate the scaled sizes: at 0.5, LINK becomes 55 × 70 and SON becomes
        // 145 × 35.
        link.setSize ((int) (110 * f), (int) (140 * f));
        son.setSize ((int) (290 * f), (int) (70 * f));
        for (bool etat : { false, true })
        {
            link.etat = son.etat = etat;
            link.repaint();
            son.repaint();
            // The suffix gives the state and the percentage scale, for example "-on-50".
            const juce::String suffixe = (etat ? "-on-" : "-off-") + juce::String ((int) (f * 100));
            ecrirePng (peindre (link, juce::Colour (0xff262422)), "interrupteur-vertical" + suffixe);
            ecrirePng (peindre (son, juce::Colour (0xff262422)), "interrupteur-horizontal" + suffixe);
        }
    }
}
