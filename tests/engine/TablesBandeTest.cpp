/*
 * Checks the tape formula tables: each formula's 3 % level and the fundamental gains indexed by
 * formula, calibration and 21 bias steps. Entries are compared with fresh analyserHarmoniques
 * runs, and the tests check index clamping, bias interpolation, reading without locks or
 * allocation, and the fill count after concurrent first calls. remplissagesTablesFormules counts
 * fills; where the tables are kept as data that count stays 0.
 */
#include "engine/AnalyseHarmonique.h"
#include "engine/TablesBande.h"

#include "support/SurveillanceTempsReel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace korvane;

namespace
{
/** Fills in a process: none where the tables are kept as data, else the first call's. */
constexpr int remplissagesAttendus = tablesEnDonnees ? 0 : 1;

/** Runs in a fresh process: several threads make the first call together. */
[[noreturn]] void courseAuPremierAppel()
{
    // The child must start unfilled; exit code 2 keeps that failure apart from a wrong result.
    if (remplissagesTablesFormules() != 0)
    {
        std::fprintf (stderr, "tables already filled\n");
        std::_Exit (2);
    }

    constexpr int nombre = 8;
    std::atomic<bool> depart { false };
    std::atomic<int> prets { 0 };
    double vus[nombre][2] = {};
    std::vector<std::thread> fils;
    for (int i = 0; i < nombre; ++i)
        fils.emplace_back ([&, i] {
            // Every thread checks in, then spins until depart, so their first
            // construireTablesFormules calls overlap.
            prets.fetch_add (1);
            while (! depart.load())
                std::this_thread::yield();
            construireTablesFormules();
            // Each thread reads right after its own call; a value differing from the final table
            // would mean it saw a partial fill.
            vus[i][0] = tableNiveauxTroisPourcent[3];
            vus[i][1] = tableGainsFormules[3][3][20];
        });
    while (prets.load() < nombre)
        std::this_thread::yield();
    depart.store (true);
    for (auto& f : fils)
        f.join();

    bool bon = remplissagesTablesFormules() == remplissagesAttendus;
    for (const auto& v : vus)
        bon = bon && v[0] == tableNiveauxTroisPourcent[3] && v[1] == tableGainsFormules[3][3][20] && v[0] > 1.0
              && v[1] > 0.0;
    // The parent matches this line by regex.
    std::fprintf (stderr, "fills: %d\n", remplissagesTablesFormules());
    // _Exit skips destructors and atexit handlers, so the exit status is exactly the result.
    std::_Exit (bon ? 0 : 1);
}
} // namespace

TEST (TablesBande, NiveauxDeReferenceEfficaceEtCreteDuZeroVu)
{
    // 0 VU RMS is 10^−0.9 ≈ 0.1259 (−18 dB); the peak is √2 times that, as for a sine.
    EXPECT_DOUBLE_EQ (niveauZeroVu, std::pow (10.0, -0.9));
    EXPECT_DOUBLE_EQ (creteZeroVu, std::pow (10.0, -0.9) * std::sqrt (2.0));
}

TEST (TablesBande, NiveauxATroisPourCentDesQuatreFormules)
{
    const double attendus[4] = { 1.403, 1.366, 1.350, 1.345 };
    for (int f = 0; f < 4; ++f)
    {
        SCOPED_TRACE (formulesBande[f].nom);
        EXPECT_NEAR (niveauTroisPourcent (f), attendus[f], 5e-4);
        const auto mesure = analyserHarmoniques (niveauTroisPourcent (f), formulesBande[f].k, 0.881, 0.0082);
        EXPECT_NEAR (mesure.thd, 0.03, 1e-5);
    }
    // Reads after the fill must not trigger another fill.
    EXPECT_EQ (remplissagesTablesFormules(), remplissagesAttendus);
}

TEST (TablesBande, La250CalibreeAPlus9AtteintTroisPourCentATrentePourCentDePolarisation)
{
    EXPECT_EQ (amplitudeCal (0, 3), niveauTroisPourcent (0));
    // Bias 0.3 is grid step 6 of 0…20, so the table entry and gainFormule must equal the analysis
    // exactly.
    const double b = 6 / 20.0;
    const auto mesure = analyserHarmoniques (amplitudeCal (0, 3), 0.8, 0.95 - 0.23 * b, coefficientPair (b));
    EXPECT_NEAR (mesure.thd, 0.030, 5e-4);
    EXPECT_NEAR (mesure.gain, 0.288, 5e-4);
    EXPECT_EQ (tableGainsFormules[0][3][6], mesure.gain);
    EXPECT_EQ (gainFormule (0, 3, 0.3), mesure.gain);
}

TEST (TablesBande, ChaqueEntreeEstSaPropreAnalyse)
{
    // The fill analyses several formulas side by side; each entry must still be
    // exactly the analysis of its own formula, calibration and bias.
    // Where the process's own maths is not the one that wrote the data (Windows' C
    // runtime), the entry is that analysis within a few parts per million.
    const auto egalOuVoisin = [] (double table, double analyse, const std::string& quoi) {
        if constexpr (calculCommeLesDonnees)
            EXPECT_EQ (table, analyse) << quoi;
        else
            EXPECT_NEAR (table / analyse, 1.0, 1e-5) << quoi;
    };
    construireTablesFormules();
    for (int f = 0; f < 4; ++f)
    {
        // Bisection in log amplitude over [0.05, 30]; below 3 % THD raises lo. After 22 halvings
        // the bracket is ln 600 / 2^22 ≈ 1.5e-6 wide.
        double lo = std::log (0.05), hi = std::log (30.0);
        for (int i = 0; i < 22; ++i)
        {
            const double mid = (lo + hi) / 2.0;
            (analyserHarmoniques (std::exp (mid), formulesBande[f].k, 0.881, 0.0082).thd < 0.03 ? lo : hi) = mid;
        }
        egalOuVoisin (tableNiveauxTroisPourcent[f], std::exp ((lo + hi) / 2.0), formulesBande[f].nom);

        for (int cal = 0; cal < 4; ++cal)
            for (int j = 0; j <= 20; ++j)
            {
                const double b = j / 20.0;
                egalOuVoisin (tableGainsFormules[f][cal][j],
                              analyserHarmoniques (amplitudeCal (f, cal), formulesBande[f].k, 0.95 - 0.23 * b,
                                                   coefficientPair (b))
                                  .gain,
                              std::to_string (f) + " " + std::to_string (cal) + " " + std::to_string (j));
            }
    }
}

TEST (TablesBande, LesLecturesBornentLeursIndicesEtInterpolentLaPolarisation)
{
    construireTablesFormules();
    EXPECT_EQ (niveauTroisPourcent (-1), tableNiveauxTroisPourcent[0]);
    EXPECT_EQ (niveauTroisPourcent (9), tableNiveauxTroisPourcent[3]);
    EXPECT_EQ (amplitudeCal (-1, 7), amplitudeCal (0, 3));
    EXPECT_EQ (amplitudeCal (7, -1), amplitudeCal (3, 0));
    // Calibration 1 scales the 3 % level by 10^(−5.5/20) ≈ 0.531.
    EXPECT_NEAR (amplitudeCal (1, 1), std::pow (10.0, (6.0 - 11.5) / 20.0) * tableNiveauxTroisPourcent[1], 1e-15);

    const double* g = tableGainsFormules[2][1];
    struct Cas
    {
        double biais, attendu;
    };
    // Bias is clamped to [0, 1], with NaN taken as 0, then interpolated linearly on 20 steps:
    // 0.125 is step 2.5, halfway between g[2] and g[3].
    for (auto [biais, attendu] :
         { Cas { 1.0, g[20] }, Cas { 1.7, g[20] }, Cas { 0.0, g[0] }, Cas { -0.5, g[0] }, Cas { std::nan (""), g[0] },
           Cas { 0.5, g[10] }, Cas { 0.125, (g[2] + g[3]) / 2.0 } })
    {
        SCOPED_TRACE (biais);
        EXPECT_DOUBLE_EQ (gainFormule (2, 1, biais), attendu);
    }
    EXPECT_EQ (gainFormule (2, 1, 1.0), g[20]);
    // Both out-of-range indices clamp, to formula 0 and calibration 3.
    EXPECT_EQ (gainFormule (-3, 8, 0.0), tableGainsFormules[0][3][0]);

    for (const auto& formule : tableGainsFormules)
        for (const auto& cal : formule)
            for (double gain : cal)
                EXPECT_TRUE (std::isfinite (gain) && gain > 0.0);
}

TEST (TablesBande, TablesRempliesLuesSansVerrouNiAllocation)
{
    // Any fill happens here, before monitoring, so only the repeated calls and reads are watched;
    // somme keeps the reads in use.
    construireTablesFormules();
    korvane::essais::SurveillanceTempsReel surveillance;
    double somme = 0.0;
    for (int i = 0; i < 100; ++i)
    {
        construireTablesFormules();
        somme += gainFormule (i % 4, (i / 4) % 4, i / 100.0) + amplitudeCal (i % 4, 2) + niveauTroisPourcent (i % 4);
    }
    EXPECT_GT (somme, 0.0);
    EXPECT_EQ (surveillance.allocations(), 0);
    EXPECT_EQ (surveillance.verrous(), 0);
}

TEST (TablesBande, DesPremiersAppelsConcurrentsRemplissentLesTablesUneSeuleFois)
{
    // A re-executed child process, so the race is the process's first call.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The threadsafe style re-executes the binary, so the child's race is its first call.
    EXPECT_EXIT (courseAuPremierAppel(), testing::ExitedWithCode (0),
                 testing::ContainsRegex ("fills: " + std::to_string (remplissagesAttendus)));
}
