// LINK switched while a driven signal plays: the output gain it takes away (or gives back)
// glides with the engine's 20 ms smoothing instead of stepping by the whole drive, which
// at +9 dB would be a click. The same render with LINK left alone shows what the gain
// ratio must be, sample for sample: LINK touches nothing but the output gain.
#include "BandeOracle.h"
#include "MagnetophoneEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace
{
using namespace essaiMagnetophone;

constexpr double fs = 48000.0;
constexpr int bloc = 480, instantBascule = 9600, duree = 19200; // switched after 200 ms, in a chunk's first sample
const int retardSortie = oracle::retardAnneau (fs); // the output gain is applied that long before the output
constexpr double driveDb = 9.0;

/** Renders 400 ms of a 1 kHz tone at 0 VU with +9 dB of drive in one monitor mode, LINK
    as `lienAvant` and, from `instantBascule` on, as `lienApres`. */
Stereo rendre (int ecoute, bool lienAvant, bool lienApres)
{
    auto m = prepare (fs);
    auto s = sinus (duree, 1000.0, 0.1780389391375445, fs);
    auto r = mode (ecoute);
    r.drive = (float) driveDb;
    r.lien = lienAvant;
    traiter (*m, s, r, bloc, 0, instantBascule);
    r.lien = lienApres;
    traiter (*m, s, r, bloc, instantBascule, duree);
    return s;
}

/** The output gain against LINK's weight L: the drive taken away in full at L = 1. */
double gainSortie (double lien)
{
    return (std::pow (10.0, -driveDb / 20.0) - 1.0) * lien + 1.0;
}

using Cas = std::tuple<int, bool>; // monitor mode, LINK before the switch

class Son20Lien : public testing::TestWithParam<Cas>
{
};
} // namespace

TEST_P (Son20Lien, LeGainSuitSaRampeDe20msApresUnBasculementEnJouant)
{
    const auto [ecoute, avant] = GetParam();
    const Stereo fixe = rendre (ecoute, avant, avant), basculee = rendre (ecoute, avant, ! avant);

    // The weight L leaves its old value at the switch by a 20 ms one-pole step per sample.
    const double coef = 1.0 - std::exp (-1.0 / (0.02 * fs));
    auto rapportAttendu = [&, avant = avant] (int n) {
        const int j = n - retardSortie - instantBascule;
        const double depart = avant ? 1.0 : 0.0, cible = 1.0 - depart;
        const double lien = j < 0 ? depart : cible + (depart - cible) * std::pow (1.0 - coef, j + 1);
        return gainSortie (lien) / gainSortie (depart);
    };

    // Per millisecond, the least-squares gain of the switched render against the fixed one.
    int hors = 0;
    for (int debut = instantBascule; debut + 48 <= duree; debut += 48)
    {
        double croise = 0.0, carre = 0.0, attendu = 0.0;
        for (int n = debut; n < debut + 48; ++n)
        {
            const double a = fixe.g[(size_t) n], b = basculee.g[(size_t) n];
            croise += a * b;
            carre += a * a;
            attendu += rapportAttendu (n) * a * a;
        }
        const double mesure = croise / carre;
        attendu /= carre;
        if (std::abs (mesure / attendu - 1.0) > 1e-4 && hors++ < 5)
            ADD_FAILURE() << "at " << (debut - instantBascule - retardSortie) / 48.0
                          << " ms after the switch the gain is " << 20.0 * std::log10 (mesure)
                          << " dB from before it, the 20 ms ramp gives " << 20.0 * std::log10 (attendu) << " dB";
    }
    EXPECT_EQ (hors, 0);

    // By the end of the render the ramp has reached the whole drive.
    EXPECT_NEAR (20.0 * std::log10 (rapportAttendu (duree - 1)), avant ? driveDb : -driveDb, 0.01);
}

INSTANTIATE_TEST_SUITE_P (EcouteEtSens, Son20Lien, testing::Combine (testing::Values (1, 3), testing::Bool()),
                          [] (const testing::TestParamInfo<Cas>& p) {
    return std::string (std::get<0> (p.param) == 1 ? "input" : "repro") + (std::get<1> (p.param) ? "_coupe" : "_remis");
});
