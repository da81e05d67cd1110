/*
 * Checks what `preparer` sets up, read through the test access class. It covers the oversampling
 * factor chosen from rate and request, the ring sizes and latency that follow from it, and how
 * out-of-range arguments are clamped. It also checks the sync-head filters, the interpolation
 * kernel table, and what a second preparation keeps or resets. An unprepared engine must leave
 * audio untouched.
 */
#include "MagnetophoneEssai.h"
#include "support/AccesEssaisMagnetophone.h"

#include <gtest/gtest.h>

using namespace korvane;

using namespace essaiMagnetophone;

namespace
{
using Acces = AccesEssaisMagnetophone;
}

TEST (MagnetophonePreparation, FacteurDeSurechantillonnageSelonFrequenceEtDemande)
{
    struct Cas
    {
        double fs;
        int demande;
        int facteur;
    };
    // With a request of 0 the factor follows the rate: 8 up to 48 kHz, 4 at 88.2 and 96 kHz, 2
    // above. A negative request acts as 0. A positive one is taken down to a power of two and
    // capped at 8, so 3 gives 2, 5 gives 4 and 100 gives 8.
    const Cas cas[] = { { 44100, 0, 8 },   { 48000, 0, 8 },   { 88200, 0, 4 }, { 96000, 0, 4 },
                        { 176400, 0, 2 },  { 192000, -3, 2 }, { 48000, 3, 2 }, { 48000, 5, 4 },
                        { 48000, 100, 8 }, { 48000, 1, 1 },   { 96000, 2, 2 } };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, request " << c.demande);
        auto m = prepare (c.fs, 256, 2, c.demande);
        const auto p = Acces::preparation (*m);
        EXPECT_EQ (p.facteur, c.facteur);
        EXPECT_EQ (p.surechantillonneurs, c.facteur > 1);
        EXPECT_EQ (p.latenceSurech, p.latenceFiltres + 1);
        // The oversampled tape ring holds factor − 1 entries but never fewer than one, so a factor
        // of 1 still gets a single entry.
        EXPECT_EQ ((int) Acces::canal (*m, 0).anneauSurechBande.size(), std::max (c.facteur - 1, 1));
        EXPECT_EQ ((int) Acces::canal (*m, 0).anneauSurechEntree.size(), c.facteur);
        EXPECT_EQ ((int) Acces::canal (*m, 1).anneauSec.size(), p.latenceSurech);
    }
}

TEST (MagnetophonePreparation, RetardsEtLatenceSelonLaFrequence)
{
    struct Cas
    {
        double fs;
        double retard;
        int anneau;
    };
    // The base delay is 5 ms in samples, rounded: 44100 × 0.005 = 220.5 gives 221.
    for (const auto& c : { Cas { 44100, 221, 474 }, Cas { 48000, 240, 512 }, Cas { 96000, 480, 992 } })
    {
        SCOPED_TRACE (c.fs);
        auto m = prepare (c.fs);
        const auto p = Acces::preparation (*m);
        EXPECT_EQ (p.retardBase, c.retard);
        EXPECT_EQ (p.longueurAnneau, c.anneau);
        EXPECT_EQ (m->latence, (int) c.retard + p.latenceFiltres + 1);
        EXPECT_EQ ((int) Acces::canal (*m, 0).anneauBande.size(), c.anneau);
    }
    EXPECT_EQ (prepare (48000, 512, 2, 1)->latence, 241);
}

TEST (MagnetophonePreparation, ArgumentsInvalidesBornes)
{
    // Taken as 48 kHz, one-sample chunks and two channels, then one channel: the same
    // latency and sound as an engine prepared so, and a second channel left as it came.
    const auto enDeuxCanaux = [] (Magnetophone& m) {
        auto s = sinus (700, 1000, 0.3, 48000);
        s.d = s.g;
        m.traiter (s.p(), 2, s.taille(), mode (3), nullptr);
        return s;
    };
    // A NaN rate, a zero chunk size and five channels are expected to act like 48 kHz, one-sample
    // chunks and two channels.
    auto m = prepare (std::nan (""), 0, 5);
    auto temoin = prepare (48000, 1, 2);
    EXPECT_EQ (Acces::preparation (*m).tailleBloc, 1);
    EXPECT_EQ (m->latence, temoin->latence);
    const auto s = enDeuxCanaux (*m);
    EXPECT_EQ (s.g, enDeuxCanaux (*temoin).g);
    EXPECT_EQ (s.d, s.g);

    m->preparer (500.0, -4, 0, 0);
    auto mono = prepare (48000, 1, 1);
    EXPECT_EQ (m->latence, mono->latence);
    const auto un = enDeuxCanaux (*m);
    EXPECT_EQ (un.g, enDeuxCanaux (*mono).g);
    EXPECT_EQ (un.d, sinus (700, 1000, 0.3, 48000).g);
}

TEST (MagnetophonePreparation, LaTeteSyncFinitParUnPasseBasSeulementSousLaLimite)
{
    // 30 ips: a 28 kHz low-pass at 96 kHz, a 13 kHz −1.2 dB shelf at 48 kHz.
    Biquad passeBas, plateau;
    passeBas.passeBas (28000.0, 0.7071, 96000.0);
    plateau.plateauAigu (13000.0, -1.2, 48000.0);
    // Only `b0` and `a2` are compared, against coefficients built independently with the same
    // calls. The comment above ties entry 2 to 30 ips.
    EXPECT_EQ (Acces::canal (*prepare (96000), 0).chaineSync[2][5].b0, passeBas.b0);
    EXPECT_EQ (Acces::canal (*prepare (48000), 1).chaineSync[2][5].b0, plateau.b0);
    EXPECT_EQ (Acces::canal (*prepare (48000), 1).chaineSyncClaire[2][5].a2, plateau.a2);
}

TEST (MagnetophonePreparation, LignesDuNoyauDInterpolationDeGainUnitaireEtLigneZeroImpulsion)
{
    auto m = prepare (48000);
    const auto& table = Acces::tableInterpolation (*m);
    // 513 rows of 16 taps. Every row sums to 1, so interpolation keeps gain. Row 0 is a pure
    // impulse on tap 7, so a zero fraction reads one sample exactly.
    ASSERT_EQ (table.size(), 513u * 16u);
    for (int r : { 0, 1, 256, 511, 512 })
    {
        double somme = 0.0;
        for (int j = 0; j < 16; ++j)
            somme += table[(size_t) (r * 16 + j)];
        EXPECT_NEAR (somme, 1.0, 1e-6);
    }
    for (int j = 0; j < 16; ++j)
        EXPECT_NEAR (table[(size_t) j], j == 7 ? 1.0 : 0.0, 1e-7);
    // Row 512 is row 0 moved by one tap.
    for (int j = 1; j < 16; ++j)
        EXPECT_NEAR (table[(size_t) (512 * 16 + j)], table[(size_t) (j - 1)], 1e-7);
}

TEST (MagnetophonePreparation, UneSecondePreparationGardeTableEtBruitEtRemetLesVumetres)
{
    auto m = prepare (48000);
    auto r = mode (3);
    r.bruit = true;
    auto s = sinus (4800, 440, 0.3, 48000);
    traiter (*m, s, r);
    EXPECT_GT (m->mesures.niveauGauche.load(), -60.0f);
    // The speed meter reads 15 for speed index 2.
    EXPECT_EQ (m->mesures.vitesse.load(), 15.0f);

    const float* table = Acces::tableInterpolation (*m).data();
    const auto avant = Acces::etat (*m);
    EXPECT_NE (avant.aleaSouffle[0], 0x9e3779b9u);
    m->preparer (44100, 128, 1, 0);
    // The same data pointer means the kernel table was not rebuilt or reallocated by the second
    // preparation.
    EXPECT_EQ (Acces::tableInterpolation (*m).data(), table);
    EXPECT_EQ (Acces::etat (*m).aleaSouffle[0], avant.aleaSouffle[0]);
    EXPECT_EQ (Acces::etat (*m).aleaSouffle[1], avant.aleaSouffle[1]);
    EXPECT_EQ (m->mesures.niveauMoyen.load(), -60.0f);
    EXPECT_EQ (m->mesures.niveauGauche.load(), -60.0f);
    EXPECT_EQ (m->mesures.niveauDroite.load(), -60.0f);
    EXPECT_EQ (m->mesures.tassement.load(), 0.0f);
    EXPECT_EQ (m->mesures.vitesse.load(), 15.0f);
    // The drift generator is set back to a fixed state. The meters are reset to −60 dB and zero
    // squash, while the speed meter keeps 15.
    EXPECT_EQ (Acces::modulation (*m).etatDerive, 2026u);
    EXPECT_TRUE (Acces::etat (*m).premierBloc);
}

TEST (MagnetophonePreparation, UnMoteurNonPrepareLaisseLAudio)
{
    Magnetophone m;
    auto s = sinus (64, 1000, 0.5, 48000);
    const auto avant = s.g;
    // Default settings on an engine never prepared: the buffer must come back unchanged and the
    // meters stay at their initial −60 dB.
    m.traiter (s.p(), 2, 64, Magnetophone::Reglages {}, nullptr);
    EXPECT_EQ (s.g, avant);
    EXPECT_EQ (m.mesures.niveauGauche.load(), -60.0f);
}
