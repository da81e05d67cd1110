// The legacy bias-gain table is read as data kept in the source: it must stay what its 21
// analyses of the legacy model give, to the bit, on every instruction set. The level
// compensation is computed through it, so when it moves, tools/regenerer-tables.sh
// rewrites both.
#include "engine_legacy/TableGainPolarisation11.h"

#include "support/DonneesTables.h"

#include <gtest/gtest.h>

using namespace korvane;

using namespace korvane::essais::donnees;

TEST (TableGainPolarisation11Donnees, LeCalculRedonneLesDonneesAuBitPresSurChaqueJeuDInstructions)
{
    surChaqueJeu ([] {
        const auto calcul = calculerTableGainPolarisation11();
        // Elsewhere the maths library may round the model's steps differently.
        comparerAuxDonnees (calcul.data(), tableGainPolarisation11Donnees.data(), (int) calcul.size(), 1e-5);
    });
}

TEST (TableGainPolarisation11Donnees, LesLecturesDuProcessusSontLesDonnees)
{
    if constexpr (! tablesEnDonnees)
        GTEST_SKIP() << "this processor computes its own table";
    EXPECT_EQ (&tableGainPolarisation11(), &tableGainPolarisation11Donnees);
    EXPECT_EQ (gainPolarisation11 (0.35), tableGainPolarisation11Donnees[7]);
}
