#pragma once

// What the tests of the tables kept as data in the source share: their computation run on
// every build of the hot code, and held to the data's bits where the computation is the
// one that wrote them.

#include "engine/TablesPrecalculees.h"
#include "support/SortiesReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace korvane::essais::donnees
{
/** Runs `fn` under each build of the hot code this processor runs (the baseline, and
    x86-64-v3 where it has it), traced by its name. */
template <typename Fonction>
void surChaqueJeu (Fonction&& fn)
{
    std::vector<JeuInstructions> jeux { JeuInstructions::base };
    if (jeuInstructionsDetecte() != JeuInstructions::base)
        jeux.push_back (jeuInstructionsDetecte());
    for (JeuInstructions jeu : jeux)
    {
        SCOPED_TRACE (jeu == JeuInstructions::base ? "baseline" : "x86-64-v3");
        const references::JeuImpose impose (jeu);
        fn();
    }
}

/** Every value of `calcul` against the data: the same bits where the computation is the
    one that wrote them (x86-64 with glibc's maths); elsewhere (another processor, or
    Windows' C runtime) within `borne`, relative. */
inline void comparerAuxDonnees (const double* calcul, const double* donnees, int n, double borne)
{
    double pire = 0.0;
    for (int i = 0; i < n; ++i)
    {
        if constexpr (calculCommeLesDonnees)
        {
            EXPECT_EQ (std::memcmp (&calcul[i], &donnees[i], sizeof (double)), 0)
                << "entry " << i << ": computed " << calcul[i] << ", kept " << donnees[i];
        }
        pire = std::max (pire, std::abs (calcul[i] / donnees[i] - 1.0));
    }
    EXPECT_LE (pire, borne) << "largest relative difference " << pire;
}
} // namespace korvane::essais::donnees
