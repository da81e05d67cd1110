/*
 * Tests the legacy loudness compensation table and its lookup: the test signal's length and level,
 * the range of the table and its growth with drive, and how compensationNiveau11 interpolates and
 * clamps. entree reads the flat table as two planes of 57 entries, each 19 drive steps of 3
 * points. The cases below show the planes follow speed, the points follow bias (0, 0.5, 1), and
 * the steps follow drive from −12 to 24 dB in 2 dB steps.
 */
#include "engine_legacy/CompensationNiveau11.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;

namespace
{
double entree (int plan, int pas, int point)
{
    return tablesCompensation11()[(size_t) (57 * plan + 3 * pas + point)];
}
} // namespace

TEST (CompensationNiveau11, LeSignalDEssaiEstAZeroVu)
{
    const auto x = signalEssaiCompensation11();
    // 12288 samples. The RMS from sample 2048 on (10240 samples) must be 10^−0.9, that is −18 dB.
    ASSERT_EQ (x.size(), 12288u);
    double somme = 0.0;
    for (size_t i = 2048; i < x.size(); ++i)
        somme += (double) x[i] * x[i];
    EXPECT_NEAR (std::sqrt (somme / 10240.0), std::pow (10.0, -0.9), 1e-7);
}

TEST (CompensationNiveau11, LaTableRameneLaSonieAPeuPresALUniteAFaibleDrive)
{
    // At −12 dB of drive the core is close to linear: the compensation is small.
    // Harder drive squashes the peaks, so the compensation grows with the drive.
    for (int plan = 0; plan < 2; ++plan)
        for (int point = 0; point < 3; ++point)
        {
            SCOPED_TRACE (testing::Message() << "plane " << plan << " point " << point);
            // Step 0, the lowest drive, stays within ±3 dB of unity, and step 18 exceeds it at
            // every plane and point.
            EXPECT_NEAR (20.0 * std::log10 (entree (plan, 0, point)), 0.0, 3.0);
            EXPECT_GT (entree (plan, 18, point), entree (plan, 0, point));
        }
    for (double g : tablesCompensation11())
        EXPECT_TRUE (std::isfinite (g) && g > 0.0);
}

TEST (CompensationNiveau11, InterpoleSelonLaPolarisationPuisLeDrivePuisLaVitesse)
{
    struct Cas
    {
        double drive, biais, vitesse, attendu;
    };
    // Drive 5 falls between steps 8 (4 dB) and 9 (6 dB). Drive clamps to −12..24, and bias and
    // speed clamp to 0..1, so −30, 40, 3, 2 and −1 read the edge entries.
    const Cas cas[] = {
        { 24.0, 0.0, 0.0, entree (0, 18, 0) },
        { 40.0, 1.0, 1.0, entree (1, 18, 2) },
        { -12.0, 0.0, 0.0, entree (0, 0, 0) },
        { -30.0, 0.5, 0.0, entree (0, 0, 1) },
        { 5.0, 0.0, 0.0, 0.5 * (entree (0, 8, 0) + entree (0, 9, 0)) },
        { 4.0, 0.5, 1.0, entree (1, 8, 1) },
        { 4.0, 1.0, 0.0, entree (0, 8, 2) },
        { 4.0, 3.0, 0.0, entree (0, 8, 2) },
        { 4.0, -1.0, 0.0, entree (0, 8, 0) },
        { 4.0, 0.25, 0.0, 0.5 * (entree (0, 8, 0) + entree (0, 8, 1)) },
        { 4.0, 0.0, 0.5, 0.5 * (entree (0, 8, 0) + entree (1, 8, 0)) },
        { 4.0, 0.0, 2.0, entree (1, 8, 0) },
        { 4.0, 0.0, -1.0, entree (0, 8, 0) },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (testing::Message() << c.drive << " dB, bias " << c.biais << ", speed " << c.vitesse);
        EXPECT_NEAR (compensationNiveau11 (c.drive, c.biais, c.vitesse), c.attendu, 1e-15);
    }
}
