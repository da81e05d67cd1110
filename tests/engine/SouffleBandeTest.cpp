// The hiss a user hears in silence, for every tape formula, calibration level and speed:
// the formula's noise below its calibration level, moved by the speed's offset, at 0 VU
// = −18 dBFS RMS, measured at the output of the engine.
//
// The engine makes its hiss unit RMS by a one-second estimate made while preparing, so
// its level over a short window is the nominal one only to that estimate's accuracy and
// the window's own spread (a few tenths of a dB, the same for every formula and
// calibration). Both the estimate and the hiss the engine plays are fixed sequences: the
// generator is replayed here from its description (seeds, pinking filter, treble lift,
// the speed's low-pass) to know that difference, so each level is checked to 0.1 dB.
#include "BandeOracle.h"
#include "MagnetophoneEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>

namespace
{
using namespace essaiMagnetophone;

const char* const nomsCal[4] = { "3", "6", "7_5", "9" };
constexpr double zeroVuDbfs = -18.0;

constexpr double fs = 48000.0;
constexpr int duree = 19200, debut = 2400; // 400 ms, measured after 50 ms

/** White xorshift noise (13, 17, 5), pinked, lifted above 3 kHz and low-passed for a speed. */
struct SourceSouffle
{
    uint32_t etat;
    double rose[3] {};
    oracle::Section aigus, passeBas;

    SourceSouffle (uint32_t graine, int vitesse)
        : etat (graine),
          aigus (oracle::passeHaut1 (3000.0, fs)),
          passeBas (oracle::passeBas2 (oracle::vitesses[vitesse].passeBasSouffleHz, 0.7071, fs))
    {
    }

    double suivant()
    {
        etat ^= etat << 13;
        etat ^= etat >> 17;
        etat ^= etat << 5;
        const double v = (int32_t) etat * 4.656612873077393e-10;
        rose[0] = 0.99765 * rose[0] + 0.099046 * v;
        rose[1] = 0.963 * rose[1] + 0.2965164 * v;
        rose[2] = 0.57 * rose[2] + 1.0526913 * v;
        const double p = rose[0] + rose[1] + rose[2] + 0.1848 * v;
        return passeBas.pas (p + aigus.pas (p));
    }
};

/** The mean power of the samples [depuis, depuis + n) a generator plays for a speed. */
double puissance (uint32_t graine, int vitesse, int depuis, int n)
{
    SourceSouffle source (graine, vitesse);
    double somme = 0.0;
    for (int i = 0; i < depuis + n; ++i)
    {
        const double h = source.suivant();
        if (i >= depuis)
            somme += h * h;
    }
    return somme / n;
}

/** The preparation's one-second estimate of the power (seed 0x1234567, after 2000 samples). */
double puissanceEstimee (int vitesse)
{
    return puissance (0x1234567u, vitesse, 2000, (int) fs);
}

/** How far above its nominal level the engine's hiss plays over the measured window, dB:
    the power both channels' generators play there (the output is the hiss delayed by
    the wow ring) against the estimate. */
double ecartFenetreDb (int vitesse)
{
    const int retard = oracle::retardAnneau (fs);
    const double joue = (puissance (0x9e3779b9u, vitesse, debut - retard, duree - debut)
                         + puissance (0x85ebca6bu, vitesse, debut - retard, duree - debut))
                        / 2.0;
    return 10.0 * std::log10 (joue / puissanceEstimee (vitesse));
}

using Point = std::tuple<int, int, int>; // formula, calibration, speed 0…2

class Son20Souffle : public testing::TestWithParam<Point>
{
};
} // namespace

TEST_P (Son20Souffle, NiveauAuDixiemeDeDecibel)
{
    const auto [formule, cal, vitesse] = GetParam();
    auto m = prepare (fs);
    auto r = mode (3, vitesse + 1);
    r.bande = formule;
    r.cal = cal;
    r.bruit = true;
    Stereo s (duree);
    traiter (*m, s, r);
    const double mesure = 10.0
                          * std::log10 ((std::pow (10.0, rmsDb (s.g, debut, duree) / 10.0)
                                         + std::pow (10.0, rmsDb (s.d, debut, duree) / 10.0))
                                        / 2.0);
    const double nominal = oracle::formules[formule].souffleDb - oracle::calibrationsDb[cal]
                           + oracle::vitesses[vitesse].souffleDb + zeroVuDbfs;
    static const double ecarts[3] = { ecartFenetreDb (0), ecartFenetreDb (1), ecartFenetreDb (2) };
    EXPECT_NEAR (mesure, nominal + ecarts[vitesse], 0.1)
        << "nominal " << nominal << " dBFS, " << ecarts[vitesse] << " dB more over the measured window";
}

// What the per-setting levels above take on trust: over thirty seconds the generator's
// power is the one-second estimate's, at every speed, to the spread of a one-second
// mean of pink noise (its bass moves slowly): the estimate reads 0.19 to 0.22 dB low,
// so the hiss plays about 0.2 dB above its nominal level in the long run.
TEST (Son20Souffle, LEstimationDUneSecondeTientLeNiveauNominal)
{
    for (int vitesse = 0; vitesse < 3; ++vitesse)
    {
        const double longue = puissance (0x9e3779b9u, vitesse, 2000, 30 * (int) fs);
        EXPECT_NEAR (10.0 * std::log10 (longue / puissanceEstimee (vitesse)), 0.0, 0.3)
            << oracle::vitesses[vitesse].nom;
    }
}

INSTANTIATE_TEST_SUITE_P (FormuleCalibrationVitesse, Son20Souffle,
                          testing::Combine (testing::Range (0, 4), testing::Range (0, 4), testing::Range (0, 3)),
                          [] (const testing::TestParamInfo<Point>& p) {
    return std::string ("bande_") + oracle::formules[std::get<0> (p.param)].nom + "_cal_"
           + nomsCal[std::get<1> (p.param)] + "_" + oracle::vitesses[std::get<2> (p.param)].nom;
});
