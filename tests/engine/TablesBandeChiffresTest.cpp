// The tape tables come from the model's fast steps; they must keep every digit they
// are known by: the four 3 % levels, and the formula gains of the term-by-term model.
#include "engine/EtageSaturation.h"
#include "engine/TablesBande.h"

#include "HysteresisLitteral.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;

namespace
{
/** Fundamental gain of a model driven by a sine of 256 samples per period through the
    pre-shaper, measured over the last four of twelve periods. */
double gainFondamental (litteral::Hysteresis modele, double a, double w)
{
    double S = 0.0, C = 0.0;
    for (int n = 0; n < 3072; ++n)
    {
        const double theta = 6.283185307179586 * n / 256.0;
        const double v = a * std::sin (theta);
        const double y = modele.traiter (v + w * v * v / (0.25 * v * v + 1.0));
        if (n >= 2048)
        {
            S += y * std::sin (theta);
            C += y * std::cos (theta);
        }
    }
    return 2.0 * std::sqrt (S * S + C * C) / 1024.0 / a;
}
} // namespace

TEST (TablesBandeChiffres, LesQuatreNiveauxATroisPourCentGardentSixChiffres)
{
    construireTablesFormules();
    const double attendus[4] = { 1.402718, 1.366002, 1.350350, 1.345404 };
    for (int f = 0; f < 4; ++f)
        EXPECT_NEAR (niveauTroisPourcent (f), attendus[f], 5e-7) << formulesBande[f].nom;
}

TEST (TablesBandeChiffres, LesGainsDesFormulesEgalentLeModeleTermeATermeASixChiffres)
{
    construireTablesFormules();
    for (int f = 0; f < 4; ++f)
        for (int cal = 0; cal < 4; ++cal)
            for (int j : { 0, 3, 6, 10, 14, 20 })
            {
                const double b = j / 20.0;
                litteral::Hysteresis modele;
                modele.k = formulesBande[f].k;
                modele.c = 0.95 - 0.23 * b;
                modele.kc = 0.005 / ((1.0 - modele.c) * modele.k);
                const double attendu = gainFondamental (modele, amplitudeCal (f, cal), coefficientPair (b));
                EXPECT_NEAR (tableGainsFormules[f][cal][j], attendu, 5e-7 * attendu)
                    << formulesBande[f].nom << " cal " << cal << " bias step " << j;
            }
}
