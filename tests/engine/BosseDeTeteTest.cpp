// "SON 2.0"'s head bump: the low-frequency lift where the tape's wavelength matches the
// playback head, per speed and head (the record head's 15 % higher and 30 % weaker), with
// each formula's own extra lift on the playback head. Measured as the other playback
// stages are (ReponseLectureTest.cpp), on a tone 50 dB below 0 VU against 1 kHz.
#include "BandeOracle.h"
#include "TonsEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

using namespace korvane;

namespace
{
constexpr double fs = 48000.0;
using essaiTons::niveauFaible;
constexpr double toleranceDb = essaiTons::toleranceFaibleDb;

constexpr int synchro = 2, repro = 3;

Magnetophone::Reglages reglages (int vitesse, int ecoute, int formule)
{
    Magnetophone::Reglages r;
    r.ips = vitesse + 1;
    r.ecoute = ecoute;
    r.bande = formule;
    return r;
}

double attenduDb (int vitesse, int ecoute, int formule, double f)
{
    const bool sync = ecoute == synchro;
    return oracle::enDb (std::abs (oracle::reponseLecture (vitesse, sync, formule, 30.0, f, fs))
                         / std::abs (oracle::reponseLecture (vitesse, sync, formule, 30.0, 1000.0, fs)));
}

double frequenceBosse (int vitesse, int ecoute)
{
    return oracle::vitesses[vitesse].bosseHz * (ecoute == synchro ? oracle::decalageBosseSync : 1.0);
}

using Cas = std::tuple<int, int, int>; // speed 0…2, monitor mode (head), formula

class Son20BosseDeTete : public testing::TestWithParam<Cas>
{
};

using Tete = std::tuple<int, int>; // speed 0…2, monitor mode (head)

class Son20FormeBosseDeTete : public testing::TestWithParam<Tete>
{
};

std::string nomTete (int vitesse, int ecoute)
{
    return std::string (ecoute == synchro ? "sync_" : "repro_") + oracle::vitesses[vitesse].nom;
}
} // namespace

TEST_P (Son20BosseDeTete, HauteurALaFrequenceDeLaBosse)
{
    const auto [vitesse, ecoute, formule] = GetParam();
    const auto r = reglages (vitesse, ecoute, formule);
    const double f = frequenceBosse (vitesse, ecoute);
    const double mesure = essaiTons::gainDb (r, f, niveauFaible) - essaiTons::gainDb (r, 1000.0, niveauFaible);
    EXPECT_NEAR (mesure, attenduDb (vitesse, ecoute, formule, f), toleranceDb) << "head bump at " << f << " Hz";
}

// The lift peaks where it should: a quarter of an octave either side is lower, by what
// the curve says (the same for every formula).
TEST_P (Son20FormeBosseDeTete, SommetALaFrequenceDeLaBosse)
{
    const auto [vitesse, ecoute] = GetParam();
    const int formule = 1;
    const auto r = reglages (vitesse, ecoute, formule);
    const double f = frequenceBosse (vitesse, ecoute), quartOctave = 1.189207115002721;
    const double sommet = essaiTons::gainDb (r, f, niveauFaible);
    for (double voisine : { f / quartOctave, f * quartOctave })
    {
        const double mesure = essaiTons::gainDb (r, voisine, niveauFaible) - sommet;
        EXPECT_LT (mesure, 0.0) << voisine << " Hz";
        EXPECT_NEAR (mesure, attenduDb (vitesse, ecoute, formule, voisine) - attenduDb (vitesse, ecoute, formule, f),
                     toleranceDb)
            << voisine << " Hz against the bump at " << f << " Hz";
    }
}

// Every formula on the playback head; the record head with the default formula.
INSTANTIATE_TEST_SUITE_P (Repro, Son20BosseDeTete,
                          testing::Combine (testing::Range (0, 3), testing::Values (repro), testing::Range (0, 4)),
                          [] (const testing::TestParamInfo<Cas>& p) {
    return nomTete (std::get<0> (p.param), repro) + "_bande_" + oracle::formules[std::get<2> (p.param)].nom;
});
INSTANTIATE_TEST_SUITE_P (Sync, Son20BosseDeTete,
                          testing::Combine (testing::Range (0, 3), testing::Values (synchro), testing::Values (1)),
                          [] (const testing::TestParamInfo<Cas>& p) {
    return nomTete (std::get<0> (p.param), synchro);
});
INSTANTIATE_TEST_SUITE_P (VitesseEtTete, Son20FormeBosseDeTete,
                          testing::Combine (testing::Range (0, 3), testing::Values (repro, synchro)),
                          [] (const testing::TestParamInfo<Tete>& p) {
    return nomTete (std::get<0> (p.param), std::get<1> (p.param));
});
