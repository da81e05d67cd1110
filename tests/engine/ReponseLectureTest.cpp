// The playback response of each head at each speed, at the frequencies that name its
// stages: the high-pass, the dip above the head bump, the high shelf and the low-passes
// (the bump itself: BosseDeTeteTest.cpp). A tone 50 dB below 0 VU, too quiet to saturate
// the tape, comes out against a 1 kHz tone as the published curves make it.
#include "BandeOracle.h"
#include "TonsEssai.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace korvane;

namespace
{
constexpr double fs = 48000.0;
using essaiTons::niveauFaible;
constexpr double toleranceDb = essaiTons::toleranceFaibleDb;

constexpr int synchro = 2, repro = 3;

using Cas = std::tuple<int, int>; // speed 0…2, monitor mode (head)

std::string nomCas (const testing::TestParamInfo<Cas>& p)
{
    return std::string (std::get<1> (p.param) == synchro ? "sync_" : "repro_")
           + oracle::vitesses[std::get<0> (p.param)].nom;
}

class Son20ReponseLecture : public testing::TestWithParam<Cas>
{
};
} // namespace

TEST_P (Son20ReponseLecture, PasseHautCreuxPlateauEtPassesBas)
{
    const auto [vitesse, ecoute] = GetParam();
    const bool sync = ecoute == synchro;
    const oracle::Vitesse& v = oracle::vitesses[vitesse];
    Magnetophone::Reglages r;
    r.ips = vitesse + 1;
    r.ecoute = ecoute;

    struct Point
    {
        const char* etage;
        double f;
    };
    const double bosse = sync ? oracle::decalageBosseSync * v.bosseHz : v.bosseHz;
    std::vector<Point> points { { "playback high-pass", v.passeHautHz },
                                { "dip above the head bump", 2.1 * bosse },
                                { "high shelf", v.plateauAiguHz },
                                // Above 0.42·fs the low-pass is left out: 18 kHz shows it is.
                                { "playback low-pass", std::min (v.passeBasHz, 18000.0) } };
    if (sync)
        points.push_back ({ "record head's low-pass (or its 13 kHz shelf)", std::min (v.passeBasSyncHz, 13000.0) });

    const double ref = essaiTons::gainDb (r, 1000.0, niveauFaible);
    const double refOracle = std::abs (oracle::reponseLecture (vitesse, sync, 1, 30.0, 1000.0, fs));
    for (const Point& p : points)
    {
        const double mesure = essaiTons::gainDb (r, p.f, niveauFaible) - ref;
        const double attendu =
            oracle::enDb (std::abs (oracle::reponseLecture (vitesse, sync, 1, 30.0, p.f, fs)) / refOracle);
        EXPECT_NEAR (mesure, attendu, toleranceDb) << p.etage << " at " << p.f << " Hz, against 1 kHz";
    }
}

INSTANTIATE_TEST_SUITE_P (VitesseEtTete, Son20ReponseLecture,
                          testing::Combine (testing::Range (0, 3), testing::Values (repro, synchro)), nomCas);
