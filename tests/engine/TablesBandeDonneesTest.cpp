// The tape tables are read as data kept in the source: they must stay what their
// computation gives, to the bit, on every instruction set the engines run. When the model
// is meant to move, tools/regenerer-tables.sh rewrites them.
#include "engine/TablesBande.h"

#include "support/SortiesReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
std::vector<JeuInstructions> jeuxDuProcesseur()
{
    std::vector<JeuInstructions> jeux { JeuInstructions::base };
    if (jeuInstructionsDetecte() != JeuInstructions::base)
        jeux.push_back (jeuInstructionsDetecte());
    return jeux;
}

/** Every value of `calcul` against the data: the same bits where the computation is the
    one that wrote them (x86-64 with glibc's maths); elsewhere (another processor, or
    Windows' C runtime) within `borne`, relative. */
void comparerAuxDonnees (const double* calcul, const double* donnees, int n, double borne)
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
} // namespace

TEST (TablesBandeDonnees, LeCalculRedonneLesDonneesAuBitPresSurChaqueJeuDInstructions)
{
    for (JeuInstructions jeu : jeuxDuProcesseur())
    {
        SCOPED_TRACE (jeu == JeuInstructions::base ? "baseline" : "x86-64-v3");
        const korvane::essais::references::JeuImpose impose (jeu);
        const TablesFormules calcul = calculerTablesFormules (0);
        // Elsewhere the bisection may take another turn in its last steps: a few parts
        // per million.
        comparerAuxDonnees (calcul.niveaux, tablesFormulesDonnees.niveaux, 4, 1e-5);
        comparerAuxDonnees (&calcul.gains[0][0][0], &tablesFormulesDonnees.gains[0][0][0], 4 * 4 * 21, 1e-5);
    }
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
