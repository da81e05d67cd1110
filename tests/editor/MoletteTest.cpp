/*
 * Tests the rotary knob in its two modes. In stepped mode it is bound to "bande" with four
 * choices; in continuous mode it is bound to "drive", labelled at −12..+24 with ticks every 6. The
 * tests cover knob angles, drag sensitivity with its dead zone, clicks on labels, wheel
 * accumulation, reset by double-click and the hover and drag texts. They also cover inactive and
 * unbound knobs, tick marks and NaN parameter values, and the knobs are painted to PNG files at
 * two sizes. Every gesture is checked to open and close exactly once, and all reported texts go
 * into one shared vector.
 */
#include "editor/widgets/Molette.h"
#include "AccesEssaisMolette.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"
#include "support/SignauxEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane::essais;
using Molette = SorvettaEditor::Molette;
using Acces = AccesEssaisMolette;

namespace
{
// Approximately 180 / π, to turn the returned radians into degrees.
constexpr float versDegres = 57.29578f;

struct MoletteTest : ::testing::Test
{
    SorvettaProcessor processeur;
    // Both parameter IDs must exist in the processor, because the pointers are dereferenced
    // without a check.
    juce::RangedAudioParameter& bande = *processeur.parametres.getParameter ("bande");
    juce::RangedAudioParameter& drive = *processeur.parametres.getParameter ("drive");

    Molette tape { "TAPE", Molette::Mode::crans, false };
    Molette entree { "INPUT", Molette::Mode::continu, false };
    std::vector<juce::String> textes;

    void SetUp() override
    {
        // Stepped binding: the labels stand at the choice indices, and a last argument of 0 means
        // no tick marks.
        tape.attacher (bande, { "250", "456", "900", "GP9" }, {}, 0.0f);
        // fromUTF8 keeps the typographic minus in "−12". The labels sit at the listed values, and
        // ticks come every 6 dB.
        entree.attacher (drive, { juce::String::fromUTF8 (u8"−12"), "0", "+12", "+24" }, { -12.0f, 0.0f, 12.0f, 24.0f },
                         6.0f);
        for (auto* m : { &tape, &entree })
        {
            // At 160 × 150, the knob centre used by the tests is (80, 90).
            m->setBounds (0, 0, 160, 150);
            m->quandTexte = [this] (const juce::String& t) { textes.push_back (t); };
        }
    }

    /** Press at the knob's centre, drag by (dx, dy), release there. */
    void glisser (Molette& m, float dx, float dy, juce::ModifierKeys touches = {})
    {
        Souris souris { m, {}, touches };
        const juce::Point<float> centre (80.0f, 90.0f);
        souris.presser (centre);
        souris.glisser (centre + juce::Point<float> (dx, dy));
        souris.relacher (centre + juce::Point<float> (dx, dy));
    }

    juce::Point<float> pointEtiquette (Molette& m, float valeur)
    {
        const auto a = m.angleDeValeur (valeur);
        // The labels sit on a circle of radius 61 around the centre. The angle is measured
        // clockwise from straight up, hence sin for x and −cos for y.
        return { 80.0f + 61.0f * std::sin (a), 90.0f - 61.0f * std::cos (a) };
    }
};
} // namespace

TEST_F (MoletteTest, AnglesDesCrans)
{
    // Adjacent choices are 41.33° apart, symmetric about 0. With two choices the same spacing
    // gives ±20.665°, so the spread depends on the number of choices.
    const float attendus[] = { -61.995f, -20.665f, 20.665f, 61.995f };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (tape.angleDeValeur ((float) i) * versDegres, attendus[i], 1e-3f) << i;

    Molette ips { "IPS", Molette::Mode::crans, false };
    ips.attacher (*processeur.parametres.getParameter ("vitesse"), { "15", "30" }, {}, 0.0f);
    EXPECT_NEAR (ips.angleDeValeur (0.0f) * versDegres, -20.665f, 1e-3f);
    EXPECT_NEAR (ips.angleDeValeur (1.0f) * versDegres, 20.665f, 1e-3f);

    // Continuous: the range spans −135° .. +135°.
    EXPECT_NEAR (entree.angleDeValeur (-12.0f) * versDegres, -135.0f, 1e-3f);
    EXPECT_NEAR (entree.angleDeValeur (24.0f) * versDegres, 135.0f, 1e-3f);
    EXPECT_NEAR (entree.angleDeValeur (6.0f) * versDegres, 0.0f, 1e-3f);
}

TEST_F (MoletteTest, GlisserUnCranEstUnSeulGeste)
{
    struct Cas
    {
        float dx, dy, attendu;
    };
    const Cas cas[] = {
        { 0.0f, -12.0f, 1.0f },  // 12/26 + 1 rounds to 1
        { 0.0f, -13.0f, 2.0f },  // 1.5 rounds away from zero
        { 0.0f, 200.0f, 0.0f },  // limited to the first choice
        { 0.0f, -400.0f, 3.0f }, // and to the last
        { 9.0f, 0.0f, 1.0f },    // d = 2.7: inside the dead zone
    };
    // Each case first moves the parameter back to choice 1 by automation, then makes one drag. Up
    // is negative dy, and 26 px of vertical drag equal one step.
    for (const auto& c : cas)
    {
        automatiser (bande, 1.0f);
        Gestes gestes (bande);
        glisser (tape, c.dx, c.dy);
        EXPECT_EQ (valeurDe (bande), c.attendu) << c.dx << "," << c.dy;
        EXPECT_EQ (Acces::valeur (tape), c.attendu);
        EXPECT_EQ (gestes.debuts, 1);
        EXPECT_EQ (gestes.fins, 1);
        EXPECT_FALSE (Acces::enGlisse (tape));
    }
}

TEST_F (MoletteTest, ZoneMorteDeTroisPixels)
{
    Souris souris { tape, {}, {} };
    souris.presser ({ 80.0f, 90.0f });
    // A 9 px move to the right counts 9 × 0.3 = 2.7, which is under the 3-pixel threshold. A 10 px
    // move reaches 3.
    souris.glisser ({ 89.0f, 90.0f });
    EXPECT_FALSE (Acces::aBouge (tape));
    EXPECT_TRUE (textes.empty()) << "nothing happens inside the dead zone";
    souris.glisser ({ 90.0f, 90.0f }); // d = 3 starts the drag
    EXPECT_TRUE (Acces::aBouge (tape));
    EXPECT_FALSE (textes.empty());
    souris.glisser ({ 80.0f, 90.0f }); // back at the press: still a drag, no label test at release
    souris.relacher ({ 80.0f, 90.0f });
    // The drag returned to its start, so the value is still 1.
    EXPECT_EQ (valeurDe (bande), 1.0f);
}

TEST_F (MoletteTest, CentTrentePixelsFontLaMoitieDeLaCourse)
{
    Gestes gestes (drive);
    glisser (entree, 0.0f, -130.0f);
    // 130 px up is half of the 36 dB range. From the default of 0 this gives 18.
    EXPECT_NEAR (valeurDe (drive), 18.0f, 1e-4f);
    EXPECT_EQ (gestes.debuts, 1);
    EXPECT_EQ (gestes.fins, 1);

    automatiser (drive, 0.0f);
    glisser (entree, 0.0f, -130.0f, juce::ModifierKeys::shiftModifier);
    // With shift, the same 130 px move adds only 0.1 to the normalised value; 0 dB normalises to
    // 12/36.
    EXPECT_NEAR (drive.getValue(), 12.0f / 36.0f + 0.1f, 1e-3f);

    // Right counts 0.3 per pixel.
    automatiser (drive, 0.0f);
    glisser (entree, 100.0f, 0.0f);
    // 100 px right counts as 30 px vertical, and 260 px is the full range, so the move adds
    // 30/260.
    EXPECT_NEAR (drive.getValue(), 12.0f / 36.0f + 30.0f / 260.0f, 2e-3f);
}

TEST_F (MoletteTest, ClicSurUneEtiquette)
{
    Gestes gestes (bande);
    Souris souris { tape, {}, {} };
    // An offset of (8, 8) is 11.3 px from the label, inside the 15 px reach.
    souris.cliquer (pointEtiquette (tape, 3.0f) + juce::Point<float> (8.0f, 8.0f)); // within 15 b
    EXPECT_EQ (valeurDe (bande), 3.0f);
    EXPECT_EQ (gestes.debuts, 1);
    EXPECT_EQ (gestes.fins, 1);
    souris.cliquer (pointEtiquette (tape, 0.0f) + juce::Point<float> (11.0f, 11.0f)); // 15.6 px away: no label
    EXPECT_EQ (valeurDe (bande), 3.0f);

    // A click that hits no label changes nothing but ends its gesture.
    souris.cliquer ({ 80.0f, 140.0f });
    EXPECT_EQ (valeurDe (bande), 3.0f);
    EXPECT_EQ (gestes.debuts, 3);
    EXPECT_EQ (gestes.fins, 3);

    // Continuous labels stand at their values; the size sets b.
    entree.setBounds (0, 0, 80, 75);
    Souris petite { entree, {}, {} };
    const auto p = pointEtiquette (entree, 12.0f);
    petite.cliquer ({ 40.0f + (p.x - 80.0f) * 0.5f, 45.0f + (p.y - 90.0f) * 0.5f });
    EXPECT_NEAR (valeurDe (drive), 12.0f, 1e-4f);
}

TEST_F (MoletteTest, RouletteAccumuleJusquAUnCran)
{
    Souris souris { tape, {}, {} };
    textes.clear();
    // A 0.1 notch is kept in the sum without moving the knob. The second 0.1 makes one step and
    // resets the sum to 0.
    souris.roulette (0.0f, 0.1f);
    EXPECT_EQ (valeurDe (bande), 1.0f);
    EXPECT_TRUE (textes.empty());
    EXPECT_FLOAT_EQ (Acces::cumulDefilement (tape), 0.1f);
    souris.roulette (0.0f, 0.1f);
    EXPECT_EQ (valeurDe (bande), 2.0f);
    EXPECT_EQ (Acces::cumulDefilement (tape), 0.0f);
    EXPECT_EQ (textes.size(), 1u);

    // Horizontal wheels count backwards; a reversed wheel flips the sign.
    souris.roulette (0.3f, 0.1f);
    // The 0.3 horizontal notch counts backwards and outweighs the 0.1 vertical notch, so the net
    // result is one step down.
    EXPECT_EQ (valeurDe (bande), 1.0f);
    // A reversed 0.2 notch counts down, moving from 1 to 0.
    souris.roulette (0.0f, 0.2f, true);
    EXPECT_EQ (valeurDe (bande), 0.0f);
    souris.roulette (0.0f, -0.5f);
    EXPECT_EQ (valeurDe (bande), 0.0f) << "limited to the first choice";

    Souris continue_ { entree, {}, {} };
    // In continuous mode, a 0.5 notch adds 0.06 to the normalised value.
    continue_.roulette (0.0f, 0.5f);
    EXPECT_NEAR (drive.getValue(), 12.0f / 36.0f + 0.06f, 2e-3f);
}

TEST_F (MoletteTest, DoubleClicRevientAuDefaut)
{
    automatiser (drive, 9.0f);
    Gestes gestes (drive);
    Souris souris { entree, {}, {} };
    // A click count of 2 marks the event as a double click. The value returns to the parameter
    // default of 0 dB.
    entree.mouseDoubleClick (souris.evenement ({ 80.0f, 90.0f }, 2));
    EXPECT_EQ (valeurDe (drive), 0.0f);
    EXPECT_EQ (gestes.debuts, 1);
    entree.mouseDoubleClick (souris.evenement ({ 80.0f, 90.0f }, 2));
    EXPECT_EQ (gestes.debuts, 1) << "an unchanged value sends no gesture";
}

TEST_F (MoletteTest, TextesDeSurvolEtDeGlisse)
{
    Souris souris { tape, {}, {} };
    // The hover text is the knob's name followed by the label of the current choice, here choice
    // 1.
    souris.entrer ({ 80.0f, 90.0f });
    ASSERT_EQ (textes.size(), 1u);
    EXPECT_EQ (textes.back(), "TAPE 456");

    automatiser (bande, 2.0f);
    EXPECT_EQ (textes.back(), "TAPE 900") << "automation under the mouse refreshes the text";

    // Leaving during a drag keeps the text; the release clears it.
    souris.presser ({ 80.0f, 90.0f });
    souris.glisser ({ 80.0f, 60.0f });
    const auto avant = textes.size();
    souris.sortir();
    EXPECT_EQ (textes.size(), avant);
    souris.relacher ({ 80.0f, 60.0f });
    // The release after leaving sends the empty text that the leave held back.
    EXPECT_EQ (textes.back(), "");

    textes.clear();
    automatiser (bande, 0.0f);
    EXPECT_TRUE (textes.empty()) << "not hovered, not dragged: no text";

    // A custom texteValeur replaces the label lookup: value 0 gives "valeur 0".
    tape.texteValeur = [] (float v) { return "valeur " + juce::String (v); };
    souris.entrer ({ 80.0f, 90.0f });
    EXPECT_EQ (textes.back(), "valeur 0");
}

TEST_F (MoletteTest, InactiveOuNonLiee)
{
    tape.activer (false);
    // Deactivating twice must not compound the fade, so the alpha stays at 0.36.
    tape.activer (false);
    // The tolerance is half of one 8-bit alpha step.
    EXPECT_NEAR (tape.getAlpha(), 0.36f, 0.5f / 255.0f);
    EXPECT_EQ (tape.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    Gestes gestes (bande);
    Souris souris { tape, {}, {} };
    souris.entrer ({ 80.0f, 90.0f });
    EXPECT_TRUE (textes.empty());
    glisser (tape, 0.0f, -60.0f);
    souris.roulette (0.0f, 1.0f);
    tape.mouseDoubleClick (souris.evenement ({ 80.0f, 90.0f }, 2));
    // None of the drag, wheel or double-click opened a gesture.
    EXPECT_EQ (gestes.debuts, 0);
    automatiser (bande, 3.0f);
    EXPECT_EQ (Acces::valeur (tape), 3.0f) << "an inactive knob still follows its parameter";
    souris.sortir();
    EXPECT_EQ (textes.back(), "");

    tape.activer (true);
    EXPECT_FLOAT_EQ (tape.getAlpha(), 1.0f);
    EXPECT_EQ (tape.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // A knob with no parameter bound starts no drag when pressed, and it paints nothing: every
    // sampled pixel stays transparent.
    Molette libre { "LIBRE", Molette::Mode::crans, false };
    libre.setBounds (0, 0, 160, 150);
    Souris s2 { libre, {}, {} };
    s2.presser ({ 80.0f, 90.0f });
    EXPECT_FALSE (Acces::enGlisse (libre));
    const auto image = peindre (libre, juce::Colours::transparentBlack);
    for (int y = 0; y < 150; y += 5)
        for (int x = 0; x < 160; x += 5)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST_F (MoletteTest, RelierPendantUnAppuiFermeLeGeste)
{
    Gestes gestes (bande);
    Souris souris { tape, {}, {} };
    souris.presser ({ 80.0f, 90.0f });
    // Rebinding while the mouse is pressed closes the open gesture at once.
    tape.attacher (bande, { "250", "456", "900", "GP9" }, {}, 0.0f);
    EXPECT_EQ (gestes.fins, 1);
    souris.relacher ({ 80.0f, 90.0f });
    EXPECT_EQ (gestes.fins, 1) << "the release after a rebinding does nothing";
}

TEST_F (MoletteTest, GraduationsLonguesAuxEtiquettes)
{
    const auto graduations = [] (const Molette& m) {
        std::vector<std::pair<float, bool>> liste;
        m.pourChaqueGraduation ([&] (float v, bool majeure) { liste.emplace_back (v, majeure); });
        return liste;
    };
    using Liste = std::vector<std::pair<float, bool>>;
    // With a step of 6, the ticks fall every 6 dB from −12 to 24, and the long ones stand at label
    // values.
    EXPECT_EQ (graduations (entree), (Liste { { -12.0f, true },
                                              { -6.0f, false },
                                              { 0.0f, true },
                                              { 6.0f, false },
                                              { 12.0f, true },
                                              { 18.0f, false },
                                              { 24.0f, true } }));

    Molette grain { "BIAS", Molette::Mode::continu, true };
    grain.attacher (*processeur.parametres.getParameter ("grain"), { "0", "50", "100" }, { 0.0f, 50.0f, 100.0f },
                    10.0f);
    // Over 0..100 with a step of 10 there are 11 ticks, and the long ones are at indices 0, 5 and
    // 10.
    const auto onze = graduations (grain);
    ASSERT_EQ (onze.size(), 11u);
    for (size_t i = 0; i < onze.size(); ++i)
        EXPECT_EQ (onze[i].second, i == 0 || i == 5 || i == 10) << i;

    EXPECT_TRUE (graduations (tape).empty());
    grain.attacher (*processeur.parametres.getParameter ("grain"), { "0", "50", "100" }, { 0.0f, 50.0f, 100.0f }, 0.0f);
    // A step of 0 removes the tick marks even from a continuous knob.
    EXPECT_TRUE (graduations (grain).empty());
}

TEST_F (MoletteTest, ImagesADeuxTailles)
{
    Molette grain { "BIAS", Molette::Mode::continu, true };
    grain.attacher (*processeur.parametres.getParameter ("grain"), { "0", "50", "100" }, { 0.0f, 50.0f, 100.0f },
                    10.0f);
    // Non-default values make the pictures show turned knobs.
    automatiser (bande, 2.0f);
    automatiser (drive, 6.0f);
    for (auto [largeur, hauteur] : { std::pair { 160, 150 }, { 99, 92 } })
    {
        for (auto* m : { &tape, &entree, &grain })
            m->setBounds (0, 0, largeur, hauteur);
        ecrirePng (peindre (tape, juce::Colour (0xffd4d1cb)), "molette-crans-" + juce::String (largeur));
        ecrirePng (peindre (entree, juce::Colour (0xffd4d1cb)), "molette-continu-" + juce::String (largeur));
        ecrirePng (peindre (grain, juce::Colour (0xff262422)), "molette-fonce-" + juce::String (largeur));
    }
}

// A NaN from a host's parameter change reaches the attachment as it is; the knob reads it as
// the engines do (0), so its angle, index and texts stay defined.
TEST_F (MoletteTest, UneValeurNonFinieSeLitCommeLesMoteursLaLisent)
{
    // Known values are set first, so the NaN has to move both knobs back to 0.
    regler (processeur, "drive", 9.0f);
    regler (processeur, "bande", 3.0f);
    for (auto* p : { &drive, &bande })
        p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (Acces::valeur (entree), 0.0f);
    EXPECT_EQ (Acces::valeur (tape), 0.0f);
    // The stepped knob's index also falls back to the first choice.
    EXPECT_EQ (tape.indexChoisi(), 0);
    EXPECT_TRUE (std::isfinite (entree.angleDeValeur (Acces::valeur (entree))));
}
