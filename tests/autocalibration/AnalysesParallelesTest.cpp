// The analyses with the real engines spread over several threads give, to the character,
// what they gave when every run followed the other on one thread (the values below were
// written by that search, before its runs were spread).
#include "autocalibration/Analyses.h"
#include "engine/TablesBande.h"

#include "Signaux.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;
using namespace korvane::autoreglage;

namespace
{
// One row of the table: a generated part of `secondes` at `frequence` Hz on `canaux` channels,
// scaled by `niveau`, analysed with sound `son`. `texte`, `erreur` and `drive` are what every
// thread count must give back to the character, and a `drive` equal to `sansDrive` marks a row
// that must give no setting at all.
struct Cas
{
    const char* nom;
    double secondes, frequence;
    float niveau; ///< × the 0 VU peak
    int canaux;
    int son;    ///< 2: "SON 2.0", 1: the sound of version 1.1
    bool notes; ///< IPS Off, Thru and LINK off, so that every note of "SON 2.0" is written
    float drive;
    const char* texte;
    const char* erreur;
};

// The error both sounds give on the silence rows, which also expect an empty text.
const char* const rien = "je n'ai rien entendu : lance un passage où ta piste joue";
// No analysis can return this drive, since the other tests hold every drive to the range −12 to
// +24 dB. Comparing against it therefore picks out the rows that must give no setting.
const float sansDrive = -100.0f;

// clang-format off
const Cas cas[] = {
    { "calme", 0.6, 48000, 0.5f, 2, 2, false, 22.5f, "Input +22,5 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 9 dB)", "" },
    { "calme", 0.6, 48000, 0.5f, 2, 1, false, 24.0f, "Drive +24 dB → crêtes tassées de 1,8 dB (facteur de crête de la piste : 9 dB)", "" },
    { "fort", 0.6, 48000, 4.0f, 2, 2, false, 4.5f, "Input +4,5 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 9 dB)", "" },
    { "fort", 0.6, 48000, 4.0f, 2, 1, false, 7.0f, "Drive +7 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 9 dB)", "" },
    { "tresDouce", 0.6, 48000, 0.0005f / (float) creteZeroVu, 2, 2, false, 24.0f, "Input +24 dB → crêtes tassées de 0,0 dB (facteur de crête de la piste : 9 dB) (piste très douce : la bande n'y peut guère plus)", "" },
    { "tresDouce", 0.6, 48000, 0.0005f / (float) creteZeroVu, 2, 1, false, 24.0f, "Drive +24 dB → crêtes tassées de 0,0 dB (facteur de crête de la piste : 9 dB) (piste très douce : la bande n'y peut guère plus)", "" },
    { "tresForte", 0.6, 48000, 60.0f, 2, 2, false, -12.0f, "Input −12 dB → crêtes tassées de 5,7 dB (facteur de crête de la piste : 9 dB) (piste déjà très forte)", "" },
    { "tresForte", 0.6, 48000, 60.0f, 2, 1, false, -12.0f, "Drive −12 dB → crêtes tassées de 4,3 dB (facteur de crête de la piste : 9 dB) (piste déjà très forte)", "" },
    { "mono", 0.6, 48000, 1.0f, 1, 2, false, 16.5f, "Input +16,5 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 8 dB)", "" },
    { "mono", 0.6, 48000, 1.0f, 1, 1, false, 19.0f, "Drive +19 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 8 dB)", "" },
    { "a44100", 0.6, 44100, 1.0f, 2, 2, false, 16.5f, "Input +16,5 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 9 dB)", "" },
    { "a44100", 0.6, 44100, 1.0f, 2, 1, false, 19.0f, "Drive +19 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 9 dB)", "" },
    { "a96000", 0.4, 96000, 1.0f, 2, 2, false, 15.5f, "Input +15,5 dB → crêtes tassées de 2,0 dB (facteur de crête de la piste : 8 dB)", "" },
    { "a96000", 0.4, 96000, 1.0f, 2, 1, false, 18.0f, "Drive +18 dB → crêtes tassées de 2,0 dB (facteur de crête de la piste : 8 dB)", "" },
    { "notes", 0.6, 48000, 1.0f, 2, 2, true, 16.5f, "Input +16,5 dB → crêtes tassées de 2,2 dB (facteur de crête de la piste : 9 dB) (mesuré à 15 ips : IPS est sur OFF) (mesuré en REPRO) — LINK éteint : le volume monte avec INPUT", "" },
    { "silence", 0.6, 48000, 0.0f, 2, 2, false, sansDrive, "", rien },
    { "silence", 0.6, 48000, 0.0f, 2, 1, false, sansDrive, "", rien },
};
// clang-format on

class AnalysesParalleles : public ::testing::TestWithParam<Cas>
{
};
} // namespace

TEST_P (AnalysesParalleles, DonnentLeResultatDeLaRechercheSurUnSeulFil)
{
    const auto& c = GetParam();
    // `niveau` counts in 0 VU peaks, so 1.0 makes a part that peaks at `creteZeroVu`. The
    // tresDouce rows divide 0.0005 by `creteZeroVu` so that their absolute peak comes out at
    // 0.0005.
    const auto audio = signaux::partie (c.secondes, c.frequence, c.niveau * (float) creteZeroVu, c.canaux);
    Magnetophone::Reglages reglages;
    // These three settings are what the expected text reports as "IPS est sur OFF", "mesuré en
    // REPRO" and "LINK éteint". Only a sound 2.0 row sets `notes`.
    if (c.notes)
    {
        reglages.ips = 0;
        reglages.ecoute = 0;
        reglages.lien = false;
    }

    // The same capture is analysed on 1, 4 and 7 threads. Each result must match the row, so
    // spreading the runs can change neither the chosen drive nor the wording.
    for (int fils : { 1, 4, 7 })
    {
        // The 1.1 analysis takes no Reglages, only its own two values (here 30 and false), so
        // `reglages` plays no part on those rows.
        const auto r = c.son == 2 ? analyser (audio, c.frequence, reglages, Abandon::jamais(), fils)
                                  : analyser11 (audio, c.frequence, 30.0f, false, Abandon::jamais(), fils);
        EXPECT_EQ (r.texte, juce::String::fromUTF8 (c.texte)) << fils << " threads";
        EXPECT_EQ (r.erreur, juce::String::fromUTF8 (c.erreur)) << fils << " threads";
        // The exact float comparison holds because both sides come from the same literal copied
        // into the table.
        if (c.drive == sansDrive)
            EXPECT_TRUE (r.reglages.empty());
        else
        {
            // ASSERT here stops the loop before `reglages[0]` is read on an empty result.
            ASSERT_EQ (r.reglages.size(), 1u);
            EXPECT_EQ (r.reglages[0].first, "drive");
            // The comparison is exact because drives are whole half decibels, such as 22.5 or −12,
            // which a float holds without rounding.
            EXPECT_EQ (r.reglages[0].second, c.drive) << fils << " threads";
        }
    }
}

// The suffix keeps the generated names unique, since each `nom` appears once for each sound.
INSTANTIATE_TEST_SUITE_P (Pistes, AnalysesParalleles, ::testing::ValuesIn (cas), [] (const auto& essai) {
    return std::string (essai.param.nom) + (essai.param.son == 2 ? "_son20" : "_son11");
});
