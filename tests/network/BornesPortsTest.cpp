// The six ports of the leader's range: the last one is in it, the one after is not.
#include "PairBrut.h"
#include "PrisesEssai.h"
#include "core/SorvettaProcessor.h"
#include "network/Chef.h"

#include <gtest/gtest.h>

#include <vector>

using namespace essaisReseau;
using korvane::reseau::nombrePorts;
using korvane::reseau::portReseau;

namespace
{
TEST (BornesPorts, UnMembreTrouveLeChefSurLeSixiemePort)
{
    ASSERT_EQ (nombrePorts, 6);
    PairBrut pair;
    ASSERT_TRUE (pair.ecouter (portReseau() + 5));
    SorvettaProcessor processeur;
    ASSERT_TRUE (pair.accepter());
    const auto trame = pair.lire();
    ASSERT_TRUE (trame.has_value());
    EXPECT_EQ (trame->type(), "bonjour");
}

TEST (BornesPorts, UnMembreNeCherchePasAuDelaDuSixiemePort)
{
    PairBrut pair;
    ASSERT_TRUE (pair.ecouter (portReseau() + 6));
    SorvettaProcessor processeur;
    // a member without a leader looks again every 2 s: two passes
    EXPECT_FALSE (pair.accepter (4500));
}

/** Listening sockets on the given ports of the range, taken for the life of the object. */
struct PortsPris
{
    explicit PortsPris (int nombre)
    {
        for (int k = 0; k < nombre; ++k)
        {
            prises.push_back (ouvrirPrise());
            ok = ok && lierBoucleLocale (prises.back(), portReseau() + k) && ecouter (prises.back(), 4);
        }
    }
    ~PortsPris()
    {
        for (int p : prises)
            fermerPrise (p);
    }
    std::vector<int> prises;
    bool ok = true;
};

TEST (BornesPorts, LeChefPrendLeSixiemePortEtPasLeSeptieme)
{
    {
        const PortsPris cinq (5);
        ASSERT_TRUE (cinq.ok);
        korvane::reseau::Chef chef;
        EXPECT_EQ (chef.ecouterSurLaPlage(), portReseau() + 5);
    }
    {
        const PortsPris six (6);
        ASSERT_TRUE (six.ok);
        korvane::reseau::Chef chef;
        EXPECT_EQ (chef.ecouterSurLaPlage(), 0);
    }
}
} // namespace
