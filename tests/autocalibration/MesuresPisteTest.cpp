/*
 * Tests the track measures and their French texts. Decibel and number texts use a decimal comma,
 * and decibels are rounded to half a dB. mesurerFenetres cuts the first two channels into whole
 * tenth-second windows and gives each window a peak and a mean power. mesurerCrete builds on those
 * windows: it gives a crest factor in dB and picks a squash target from it. When nothing usable is
 * measured, it falls back to a crest of 0 and the middle target of 3 dB.
 */
#include "autocalibration/MesuresPiste.h"
#include "autocalibration/TextesReglage.h"

#include "Signaux.h"

#include <gtest/gtest.h>

using namespace korvane::autoreglage;

namespace
{
// Expected texts hold non-ASCII characters, such as the typographic minus, so they are decoded as
// UTF-8 to compare equal with the library's output.
juce::String francais (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}
} // namespace

// Values round to the nearest half dB, and a quarter rounds away from zero (0.25 gives +0,5).
// Positive values get a plus. Anything that rounds to zero has no sign: −0.2 gives "0 dB".
TEST (TextesReglage, DriveAuDemiDecibelPresAvecSigneEtVirgule)
{
    const struct
    {
        double valeur;
        const char* texte;
    } cas[] = {
        { 6.0, "+6 dB" },  { -3.5, "−3,5 dB" }, { 0.2, "0 dB" },      { -0.2, "0 dB" },
        { 0.0, "0 dB" },   { 0.25, "+0,5 dB" }, { -0.25, "−0,5 dB" }, { 7.74, "+7,5 dB" },
        { 7.76, "+8 dB" }, { 24.0, "+24 dB" },  { -12.0, "−12 dB" },  { 10.5, "+10,5 dB" },
    };
    for (const auto& c : cas)
        EXPECT_EQ (texteDecibels (c.valeur), francais (c.texte)) << c.valeur;
}

// The second argument is the count of decimals, and trailing zeros stay: 2.5 with two gives
// "2,50".
TEST (TextesReglage, NombresAVirguleDecimale)
{
    EXPECT_EQ (texteNombre (3.04, 1), "3,0");
    EXPECT_EQ (texteNombre (12.36, 1), "12,4");
    EXPECT_EQ (texteNombre (0.0, 1), "0,0");
    EXPECT_EQ (texteNombre (2.5, 2), "2,50");
}

// At 48000 Hz a window is 4800 samples. The 14500 samples make three whole windows, and the
// 100-sample tail is dropped.
TEST (Fenetres, FenetresEntieresDUnDixiemeDeSecondeSurLesDeuxPremiersCanaux)
{
    juce::AudioBuffer<float> b (3, 4800 * 3 + 100);
    b.clear();
    b.setSample (0, 10, 0.5f);
    b.setSample (1, 4800 + 7, -0.8f);
    b.setSample (2, 2 * 4800, 1.0f);      // third channel: not read
    b.setSample (0, 3 * 4800 + 50, 1.0f); // in the tail: not read

    const auto f = mesurerFenetres (b, 48000.0);
    EXPECT_EQ (f.longueur, 4800);
    ASSERT_EQ (f.cretes.size(), 3u);
    ASSERT_EQ (f.puissances.size(), 3u);
    EXPECT_DOUBLE_EQ (f.cretes[0], 0.5);
    // The float 0.8 is not exactly 0.8, so the expected peak is the widened float.
    EXPECT_DOUBLE_EQ (f.cretes[1], (double) 0.8f);
    EXPECT_DOUBLE_EQ (f.cretes[2], 0.0);
    // Power averages the squares over both channels: 0.5² / (2 × 4800) for the one nonzero sample.
    EXPECT_DOUBLE_EQ (f.puissances[0], 0.25 / (2 * 4800));
    EXPECT_DOUBLE_EQ (f.creteMax(), (double) 0.8f);
}

TEST (Fenetres, MoyenneQuadratiqueMonoEtLongueursCourtesOuImpaires)
{
    juce::AudioBuffer<float> b (1, 4410);
    for (int i = 0; i < 4410; ++i)
        b.setSample (0, i, 0.5f);
    const auto f = mesurerFenetres (b, 44100.0);
    ASSERT_EQ (f.cretes.size(), 1u);
    EXPECT_DOUBLE_EQ (f.puissances[0], 0.25);

    // At 48000 Hz a window needs 4800 samples and only 4410 are there, so there are no windows. At
    // 10 Hz a tenth of a second is one sample; at 15 Hz it is 1.5, which gives 2.
    EXPECT_TRUE (mesurerFenetres (b, 48000.0).cretes.empty()) << "under one window";
    EXPECT_EQ (mesurerFenetres (b, 10.0).longueur, 1);
    EXPECT_EQ (mesurerFenetres (b, 15.0).longueur, 2);
}

TEST (Crete, UnSinusStableAEnvironTroisDecibelsEtLaCibleLaPlusBasse)
{
    // A sine's peak over its RMS is √2, about 3.01 dB, which falls below the crest range and takes
    // the lowest target.
    const auto m = mesurerCrete (signaux::sinus (3.0, 0.3f), signaux::frequence);
    EXPECT_NEAR (m.crete, 3.01, 0.01);
    EXPECT_EQ (m.cible, 2.0);
}

TEST (Crete, LaCibleSuitLeFacteurDeCreteEntreHuitEtQuatorze)
{
    const struct
    {
        double creteDb, cible;
    } cas[] = { { 11.0, 3.0 }, { 14.0, 4.0 }, { 9.5, 2.5 }, { 18.0, 4.0 } };
    for (const auto& c : cas)
    {
        const auto m = mesurerCrete (signaux::crete (3.0, c.creteDb), signaux::frequence);
        EXPECT_NEAR (m.crete, c.creteDb, 1e-6) << c.creteDb;
        EXPECT_NEAR (m.cible, c.cible, 1e-6) << c.creteDb;
    }
}

TEST (Crete, LesFenetresSousLeDixiemeDeLaCreteNeComptentPas)
{
    const auto fort = signaux::crete (3.0, 11.0, 0.5f);
    const auto seul = mesurerCrete (fort, signaux::frequence);

    // A long intro at 0.049 (just under a tenth of 0.5) changes nothing ...
    const auto avecIntro = mesurerCrete (signaux::enchainer (signaux::sinus (4.0, 0.049f), fort), signaux::frequence);
    EXPECT_DOUBLE_EQ (avecIntro.crete, seul.crete);

    // ... one at a tenth does count, and lowers the mean power: the crest rises.
    const auto compte = mesurerCrete (signaux::enchainer (signaux::sinus (4.0, 0.05f), fort), signaux::frequence);
    // The quieter windows pull the mean power down while the peak stays at 0.5, so the crest grows
    // by more than a dB.
    EXPECT_GT (compte.crete, seul.crete + 1.0);
}

TEST (Crete, RienDUtilisableNiCreteEtCibleDuMilieu)
{
    juce::AudioBuffer<float> silence (2, 48000);
    silence.clear();
    juce::AudioBuffer<float> constant (2, 48000);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (constant.getWritePointer (c), 0.5f, 48000);

    for (const auto* b : { &silence, &constant })
    {
        const auto m = mesurerCrete (*b, signaux::frequence);
        EXPECT_LE (m.crete, 0.0);
    }
    // 0.09 s is shorter than one tenth-second window, so no window is measured and the fallback
    // values come back.
    const auto court = mesurerCrete (signaux::sinus (0.09, 0.5f), signaux::frequence);
    EXPECT_EQ (court.crete, 0.0);
    EXPECT_EQ (court.cible, 3.0);
}

TEST (Crete, UnNiveauConstantNaAucuneCreteAQuelqueNiveauQueCeSoit)
{
    // The computed crest of a constant magnitude rounds to a few 1e-12 dB either side of 0.
    for (int k = 0; k < 1000; ++k)
    {
        // For k from 1 to 999 the levels are log-spaced from about 1e-4 up to exactly 1.0. k = 0
        // tests 0.645 instead.
        const float niveau = k == 0 ? 0.645f : (float) std::pow (10.0, -4.0 + 4.0 * k / 999.0);
        const auto m = mesurerCrete (signaux::carre (0.2, niveau), signaux::frequence);
        ASSERT_EQ (m.crete, 0.0) << niveau;
        ASSERT_EQ (m.cible, 3.0) << niveau;
    }
}

TEST (Crete, LaBorneDuNiveauConstantEstEntreLArrondiEtLaPlusPetiteCrete)
{
    // A constant level with one sample a few steps higher in every window: its crest is
    // 20·log10 (peak/RMS), a hair above 0. Twenty float steps at 0.99 give 1e-5 dB and
    // count; one gives 5e-7 dB, under the bound, and counts as a constant level.
    const auto avecPointe = [] (int pas) {
        auto b = signaux::carre (0.3, 0.99f);
        float pic = 0.99f;
        for (int i = 0; i < pas; ++i)
            pic = std::nextafter (pic, 2.0f);
        // One raised sample goes at the start of every 4800-sample window, on both channels, to
        // match the window the RMS below assumes.
        for (int i = 0; i < b.getNumSamples(); i += 4800)
            for (int c = 0; c < 2; ++c)
                b.setSample (c, i, pic);
        const double rms = std::sqrt (((double) pic * pic + 4799.0 * 0.99f * 0.99f) / 4800.0);
        return std::make_pair (b, 20.0 * std::log10 ((double) pic / rms));
    };

    const auto [audible, creteAudible] = avecPointe (20);
    // This makes sure the audible case sits well clear of the bound, so the exact match below
    // tests a real crest.
    ASSERT_GT (creteAudible, 10.0 * creteNulleDb);
    EXPECT_NEAR (mesurerCrete (audible, signaux::frequence).crete, creteAudible, 1e-9);

    const auto [plat, cretePlate] = avecPointe (1);
    ASSERT_GT (cretePlate, 0.0);
    ASSERT_LT (cretePlate, creteNulleDb);
    EXPECT_EQ (mesurerCrete (plat, signaux::frequence).crete, 0.0);
}
