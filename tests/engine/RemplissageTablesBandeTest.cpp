#include "engine/TablesBande.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane;

// The fill runs its independent analyses on worker threads: whatever the thread count,
// every entry must be the one a single thread computes, to the last bit.
TEST (RemplissageTablesBande, LesRemplissagesParallelesEgalentLeRemplissageSerieAuBitPres)
{
    const TablesFormules serie = calculerTablesFormules (1);

    for (int fils : { 2, 3, 8, 0 })
    {
        SCOPED_TRACE (testing::Message() << fils << " threads");
        const TablesFormules parallele = calculerTablesFormules (fils);
        for (int f = 0; f < 4; ++f)
        {
            EXPECT_EQ (std::memcmp (&parallele.niveaux[f], &serie.niveaux[f], sizeof (double)), 0) << f;
            for (int cal = 0; cal < 4; ++cal)
                for (int j = 0; j <= 20; ++j)
                    ASSERT_EQ (std::memcmp (&parallele.gains[f][cal][j], &serie.gains[f][cal][j], sizeof (double)), 0)
                        << f << " " << cal << " " << j << ": " << parallele.gains[f][cal][j] << " against "
                        << serie.gains[f][cal][j];
        }
    }
}
