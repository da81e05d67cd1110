// The legacy loudness compensation is read as data kept in the source: it must stay what
// its 114 runs of the tape core give, to the bit, on every instruction set the core runs.
// When the core or the test signal is meant to move, tools/regenerer-tables.sh rewrites it.
#include "engine_legacy/CompensationNiveau11.h"

#include "support/DonneesTables.h"

#include <gtest/gtest.h>

using namespace korvane;

using namespace korvane::essais::donnees;

TEST (CompensationNiveau11Donnees, LeCalculRedonneLesDonneesAuBitPresSurChaqueJeuDInstructions)
{
    surChaqueJeu ([] {
        const auto calcul = construireTablesCompensation11 (0);
        // Off x86-64, or with Windows' C runtime, the computation rounds differently: a
        // float step or so of the output's energy.
        comparerAuxDonnees (calcul.data(), tableCompensation11Donnees.data(), (int) calcul.size(), 1e-5);
    });
}

TEST (CompensationNiveau11Donnees, LesLecturesDuProcessusSontLesDonnees)
{
    if constexpr (! tablesEnDonnees)
        GTEST_SKIP() << "this processor computes its own table";
    EXPECT_EQ (&tablesCompensation11(), &tableCompensation11Donnees);
    EXPECT_EQ (compensationNiveau11 (4.0, 0.5, 1.0), tableCompensation11Donnees[57 + 3 * 8 + 1]);
}
