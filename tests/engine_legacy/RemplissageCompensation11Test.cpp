#include "engine_legacy/CompensationNiveau11.h"
#include "engine_legacy/CoeurBande.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace korvane;

namespace
{
/** The build as one thread does it: a single core, cleared before each of the 114 runs,
    taken in table order. */
std::array<double, 114> tableSerie()
{
    const auto essai = signalEssaiCompensation11();
    const double reference = energiePonderee (essai);
    CoeurBande coeur;
    coeur.preparer (48000.0, 2048, 1, 2);
    std::vector<float> gains (2048), vitesses (2048), sortie;
    std::array<double, 114> table {};
    for (int plan = 0; plan < 2; ++plan)
        for (int pas = 0; pas <= 18; ++pas)
            for (int point = 0; point < 3; ++point)
            {
                std::fill (gains.begin(), gains.end(), (float) std::pow (10.0, (2 * pas - 12) / 20.0));
                std::fill (vitesses.begin(), vitesses.end(), (float) plan);
                coeur.reinitialiser();
                sortie = essai;
                for (int debut = 0; debut < 12288; debut += 2048)
                {
                    float* canal = sortie.data() + debut;
                    coeur.traiter (&canal, 1, 2048, gains.data(), vitesses.data(), 0.5f * (float) point, nullptr);
                }
                table[(size_t) (57 * plan + 3 * pas + point)] =
                    std::sqrt (reference / std::max (energiePonderee (sortie), 1e-20));
            }
    return table;
}

void comparer (const std::array<double, 114>& obtenue, const std::array<double, 114>& attendue)
{
    for (size_t i = 0; i < attendue.size(); ++i)
        EXPECT_EQ (std::memcmp (&obtenue[i], &attendue[i], sizeof (double)), 0)
            << "entry " << i << ": " << obtenue[i] << " against " << attendue[i];
}
} // namespace

// The runs are shared among worker threads, hardest first, each thread reusing one core:
// every entry must still be the one a single thread computes in table order, to the bit.
TEST (RemplissageCompensation11, LesConstructionsParallelesEgalentLaConstructionSerieAuBitPres)
{
    const auto serie = tableSerie();
    for (int fils : { 1, 3, 8 })
    {
        SCOPED_TRACE (testing::Message() << fils << " threads");
        comparer (construireTablesCompensation11 (fils), serie);
    }
    SCOPED_TRACE ("the process's table");
    comparer (tablesCompensation11(), serie);
}
