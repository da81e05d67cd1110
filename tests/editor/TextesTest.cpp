// The status-line sentences, character for character.
#include "EditeurEssai.h"
#include "support/AccesEssaisProcesseur.h"

#include "editor/TextesValeurs.h"
#include "support/SignauxEssai.h"

namespace
{
using namespace korvane::textes;

// Turns a UTF-8 literal into juce::String through texteUtf8, so expectations containing accents
// and U+2212 compare as text rather than as raw bytes.
juce::String u (const char* s)
{
    return texteUtf8 (s);
}

TEST (Textes, Decibels)
{
    // One decimal with a comma. 0.04 and -0.04 both round to an unsigned "0,0 dB", 0.05 gives
    // "+0,1", and -0.0 also reads as plain zero. Negative values use U+2212, not a hyphen.
    const std::pair<double, const char*> cas[] = {
        { 0.0, "0,0 dB" },    { 3.0, "+3,0 dB" },          { -12.0, u8"\u221212,0 dB" },
        { 24.0, "+24,0 dB" }, { 0.04, "0,0 dB" },          { -0.04, "0,0 dB" },
        { 0.05, "+0,1 dB" },  { -0.06, u8"\u22120,1 dB" }, { -0.0, "0,0 dB" },
    };
    for (const auto& [x, attendu] : cas)
        EXPECT_EQ (ecrireDecibels (x), u (attendu)) << x;
}

TEST (Textes, DecimalEtUtf8)
{
    EXPECT_EQ (ecrireDecimal (5.5), "5,5");
    EXPECT_EQ (ecrireDecimal (6.0), "6,0");
    // A null pointer gives an empty string, and "é" counts as one character, which shows the bytes
    // are decoded as UTF-8.
    EXPECT_EQ (texteUtf8 (nullptr), juce::String());
    EXPECT_EQ (texteUtf8 (u8"é").length(), 1);
}

struct Processeur : ::testing::Test
{
    // Each test gets a fresh processor, so settings never carry over between tests.
    void regler (const char* id, float valeur) { korvane::essais::regler (processeur, id, valeur); }
    SorvettaProcessor processeur;
};

TEST_F (Processeur, MargeParFormuleEtCalibrage)
{
    // Rows 250, 456, 900, GP9; columns +3, +6, +7,5, +9.
    const char* const attendues[4][4] = {
        { "6,0", "3,0", "1,5", nullptr },
        { "8,5", "5,5", "4,0", "2,5" },
        { "10,5", "7,5", "6,0", "4,5" },
        { "11,5", "8,5", "7,0", "5,5" },
    };
    // Covers all 16 band and cal cells. A null entry expects the "dès le 0 VU" phrase instead of a
    // figure; here only 250 at +9 has one.
    for (int b = 0; b < 4; ++b)
        for (int c = 0; c < 4; ++c)
        {
            regler ("bande", (float) b);
            regler ("cal", (float) c);
            const auto attendu = attendues[b][c] == nullptr ? u (u8"la bande sature dès le 0 VU")
                                                            : "la bande sature " + juce::String (attendues[b][c])
                                                                  + u (u8" dB au-dessus du 0 VU");
            // texteMarge takes only the processor, so it reads band and cal from the parameters
            // that regler just set.
            EXPECT_EQ (texteMarge (processeur), attendu) << b << " " << c;
        }
}

TEST_F (Processeur, TapeEtCal)
{
    regler ("bande", 1);
    regler ("cal", 1);
    EXPECT_EQ (texteBande (processeur, 1.0f),
               u (u8"TAPE 456 (la classique, grave généreux) · la bande sature 5,5 dB au-dessus du 0 VU"));

    regler ("bande", 2);
    regler ("cal", 2);
    // Band 2 with cal 2 is the table's row 900 at +7,5, giving 6,0.
    EXPECT_EQ (texteCal (processeur, 2.0f), u (u8"CAL +7,5 dB · la bande sature 6,0 dB au-dessus du 0 VU"));

    regler ("bande", 0);
    regler ("cal", 3);
    // Band 0 with cal 3 is the table's null cell, so the figure becomes "dès le 0 VU". The CAL
    // label here prints +9 without a decimal.
    EXPECT_EQ (texteCal (processeur, 3.0f), u (u8"CAL +9 dB · la bande sature dès le 0 VU"));

    // The phrase follows the knob's value, clamped; the headroom follows the processor.
    EXPECT_EQ (texteBande (processeur, 7.0f),
               u (u8"TAPE GP9 (la plus grande marge, la plus propre) · la bande sature dès le 0 VU"));
}

TEST_F (Processeur, EntreeSelonLeSonEtLink)
{
    regler ("lien", 1);
    EXPECT_EQ (texteEntree (processeur, 6.0f),
               u (u8"INPUT +6,0 dB · LINK : le volume reste le même, seule la couleur change"));
    regler ("lien", 0);
    EXPECT_EQ (texteEntree (processeur, -3.0f), u (u8"INPUT \u22123,0 dB · LINK éteint : le volume monte avec INPUT"));

    // With moteur set to 1, the input phrase names the 1.1 Drive and drops the LINK clause.
    AccesEssaisProcesseur::moteur (processeur).store (1);
    EXPECT_EQ (texteEntree (processeur, 6.0f), u (u8"INPUT (le Drive de la 1.1) +6,0 dB"));
}

TEST_F (Processeur, VitesseSelonLeSon)
{
    const std::pair<float, const char*> actuel[] = {
        { 0.0f, u8"IPS OFF · la machine est contournée, le son ne change pas" },
        { 1.0f, u8"IPS 7.5 · grave rond (bosse vers 40 Hz), aigus doux, plus de Wow & Flutter" },
        { 2.0f, u8"IPS 15 · bosse dans le grave vers 55 Hz, le son classique" },
        { 3.0f, u8"IPS 30 · bosse vers 105 Hz, aigus plus nets, la plus fidèle" },
    };
    for (const auto& [v, attendu] : actuel)
        EXPECT_EQ (texteVitesse (processeur, v), u (attendu));

    // With moteur at 1 the knob maps differently: 1 reads IPS 30 and 0 reads IPS 15, whereas with
    // the default engine 0 means OFF.
    AccesEssaisProcesseur::moteur (processeur).store (1);
    EXPECT_EQ (texteVitesse (processeur, 1.0f), u (u8"IPS 30 (son 1.1) · bosse vers 105 Hz, aigus plus précis"));
    EXPECT_EQ (texteVitesse (processeur, 0.0f), u (u8"IPS 15 (son 1.1) · bosse vers 55 Hz, aigus plus doux"));
}

TEST (Textes, TiroirEtSortie)
{
    // Halves go to the even integer: 37.5 gives 38 and 36.5 gives 36.
    EXPECT_EQ (texteGrain (37.5f), u (u8"BIAS 38 % · 0 : très propre, 100 : le grain s'entend même à bas niveau"));
    EXPECT_EQ (texteGrain (36.5f), u (u8"BIAS 36 % · 0 : très propre, 100 : le grain s'entend même à bas niveau"));
    EXPECT_EQ (textePleurage (20.0f), u (u8"WOW & FLUTTER 20 % · 20 % : machine de studio, 100 % : vieille cassette"));
    // A zero output gets no sign, unlike ecrireDecibels' positive values.
    EXPECT_EQ (texteSortie (0.0f), "OUTPUT 0,0 dB");
    EXPECT_EQ (texteBruit (true), u (u8"NOISE · le souffle de la bande (selon la bande, CAL et la vitesse)"));
    EXPECT_EQ (texteBruit (false), u (u8"NOISE éteint · aucun souffle"));
    EXPECT_EQ (texteLien (true), u (u8"LINK · la sortie baisse quand INPUT monte : le volume reste le même"));
    EXPECT_EQ (texteLien (false), u (u8"LINK éteint · le volume monte avec INPUT"));
    EXPECT_EQ (texteSon (true), u (u8"SON 2.0 · le magnétophone multipiste"));
    EXPECT_EQ (texteSon (false), u (u8"SON 1.1 · le son d'avant la 2.0 (Sorvetta 1.1)"));
}
} // namespace
