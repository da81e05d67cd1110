#include "engine_legacy/CompensationNiveau11.h"

#include <gtest/gtest.h>

#include <cstring>

// The 114 runs are shared among worker threads, each thread reusing one core between its
// runs: every entry must still be the one a single thread computes, to the last bit.
TEST (RemplissageCompensation11, ParallelBuildsAreTheSerialBuildBitForBit)
{
    const auto& processus = tablesCompensation11();
    const auto serie = construireTablesCompensation11 (1);

    for (int fils : { 3, 8 })
    {
        SCOPED_TRACE (testing::Message() << fils << " threads");
        const auto parallele = construireTablesCompensation11 (fils);
        for (size_t i = 0; i < serie.size(); ++i)
            EXPECT_EQ (std::memcmp (&parallele[i], &serie[i], sizeof (double)), 0)
                << "entry " << i << ": " << parallele[i] << " against " << serie[i];
    }
    EXPECT_EQ (std::memcmp (processus.data(), serie.data(), sizeof (double) * serie.size()), 0);
}
