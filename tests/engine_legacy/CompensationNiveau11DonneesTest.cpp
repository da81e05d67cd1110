// The legacy loudness compensation is read as data kept in the source: it must stay what
// its 114 runs of the tape core give, to the bit, on every instruction set the core runs.
// When the core or the test signal is meant to move, tools/regenerer-tables.sh rewrites it.
#include "engine/TablesPrecalculees.h"
#include "engine_legacy/CompensationNiveau11.h"

#include "support/SortiesReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

TEST (CompensationNiveau11Donnees, LeCalculRedonneLesDonneesAuBitPresSurChaqueJeuDInstructions)
{
    std::vector<JeuInstructions> jeux { JeuInstructions::base };
    if (jeuInstructionsDetecte() != JeuInstructions::base)
        jeux.push_back (jeuInstructionsDetecte());

    for (JeuInstructions jeu : jeux)
    {
        SCOPED_TRACE (jeu == JeuInstructions::base ? "baseline" : "x86-64-v3");
        const korvane::essais::references::JeuImpose impose (jeu);
        const auto calcul = construireTablesCompensation11 (0);
        double pire = 0.0;
        for (size_t i = 0; i < calcul.size(); ++i)
        {
            if constexpr (calculCommeLesDonnees)
            {
                EXPECT_EQ (std::memcmp (&calcul[i], &tableCompensation11Donnees[i], sizeof (double)), 0)
                    << "entry " << i << ": computed " << calcul[i] << ", kept " << tableCompensation11Donnees[i];
            }
            pire = std::max (pire, std::abs (calcul[i] / tableCompensation11Donnees[i] - 1.0));
        }
        // Off x86-64, or with Windows' C runtime, the computation rounds differently: a
        // float step or so of the output's energy.
        EXPECT_LE (pire, 1e-5) << "largest relative difference " << pire;
    }
}

TEST (CompensationNiveau11Donnees, LesLecturesDuProcessusSontLesDonnees)
{
    if constexpr (! tablesEnDonnees)
        GTEST_SKIP() << "this processor computes its own table";
    EXPECT_EQ (&tablesCompensation11(), &tableCompensation11Donnees);
    EXPECT_EQ (compensationNiveau11 (4.0, 0.5, 1.0), tableCompensation11Donnees[57 + 3 * 8 + 1]);
}
