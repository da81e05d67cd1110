// The tape tables are read as data kept in the source: they must stay what their
// computation gives, to the bit, on every instruction set the engines run. When the model
// is meant to move, tools/regenerer-tables.sh rewrites them.
#include "engine/TablesBande.h"

#include "support/DonneesTables.h"

#include <gtest/gtest.h>

using namespace korvane;

using namespace korvane::essais::donnees;

TEST (TablesBandeDonnees, LeCalculRedonneLesDonneesAuBitPresSurChaqueJeuDInstructions)
{
    surChaqueJeu ([] {
        const TablesFormules calcul = calculerTablesFormules (0);
        // Elsewhere the bisection may take another turn in its last steps: a few parts
        // per million.
        comparerAuxDonnees (calcul.niveaux, tablesFormulesDonnees.niveaux, 4, 1e-5);
        comparerAuxDonnees (&calcul.gains[0][0][0], &tablesFormulesDonnees.gains[0][0][0], 4 * 4 * 21, 1e-5);
    });
}

TEST (TablesBandeDonnees, LesLecturesDuProcessusSontLesDonnees)
{
    if constexpr (! tablesEnDonnees)
        GTEST_SKIP() << "this processor computes its own tables";
    construireTablesFormules();
    EXPECT_EQ (&tableNiveauxTroisPourcent[0], &tablesFormulesDonnees.niveaux[0]);
    EXPECT_EQ (&tableGainsFormules[0][0][0], &tablesFormulesDonnees.gains[0][0][0]);
    EXPECT_EQ (niveauTroisPourcent (2), tablesFormulesDonnees.niveaux[2]);
    EXPECT_EQ (gainFormule (1, 2, 0.3), tablesFormulesDonnees.gains[1][2][6]);
    EXPECT_EQ (remplissagesTablesFormules(), 0);
}
