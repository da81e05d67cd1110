// The record emphasis, heard where it shows: it lifts the treble before the tape, so a
// treble tone wakes the tape's self-erasure (its treble above 5 kHz divided by a gain that
// grows with that treble's own power) at a lower level than a middle one. Playback undoes
// the emphasis exactly, so a quiet tone shows nothing of it; a louder one loses treble.
//
// What a treble tone loses is computed here from the published record side (bass shelf,
// emphasis, the 5 kHz band, its envelope of 1 ms attack, 40 ms release and 3 ms smoothing,
// the threshold of the formula, calibration and speed) and compared with the engine's
// output, against a 1 kHz tone that reaches the tape as loud, so that the tape's own
// saturation, the same for both, drops out.
#include "BandeOracle.h"
#include "TonsEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace korvane;

namespace
{
constexpr double fs = 48000.0;

/** "250" at +6 dB: its 3 % level is 9 dB above the calibration, its treble threshold
    0.8 times that level. */
constexpr int formule = 0, cal = 1;
constexpr double niveauReference250Db = 9.0, facteurSeuilAigus250 = 0.8;
/** The self-erasure threshold's factor per speed: slower tape erases its treble sooner. */
constexpr double facteurSeuilVitesse[3] = { 0.45, 0.85, 1.7 };

struct EnregistrementOracle
{
    double amplitude; ///< of the fundamental reaching the tape
    double perteDb;   ///< what the self-erasure took from it
};

/** The record side of one speed at the base rate on x (drive 0 dB): the fundamental at f
    of what reaches the tape over the last 100 ms, and its self-erasure loss. */
EnregistrementOracle enregistrer (int vitesse, const std::vector<float>& x, double f)
{
    const oracle::Vitesse& v = oracle::vitesses[vitesse];
    oracle::Section plateau,
        emphase = oracle::etagere1 (v.tauEmphase, v.tauEmphase / oracle::depuisDb (v.emphaseDb), fs, 1.0);
    if (v.plateauGrave)
        plateau = oracle::etagere1 (0.00318, 0.00318 * std::pow (10.0, 0.4), fs, std::pow (10.0, 0.4));
    oracle::Section aigus = oracle::passeHaut1 (5000.0, fs);

    // The treble's power in the tape's units against the threshold squared: the tape's
    // scale and the threshold both carry the formula's 3 % level, which drops out.
    const double echelleSurSeuil = oracle::depuisDb (oracle::calibrationsDb[cal] - niveauReference250Db)
                                   / (essaiTons::creteZeroVu * facteurSeuilAigus250 * facteurSeuilVitesse[vitesse]);
    const double attaque = 1.0 - std::exp (-1.0 / (0.001 * fs)), retour = 1.0 - std::exp (-1.0 / (0.04 * fs)),
                 lissage = 1.0 - std::exp (-1.0 / (0.003 * fs));
    double enveloppe1 = 0.0, enveloppe2 = 0.0;
    std::vector<float> avant (x.size()), apres (x.size());
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double e = emphase.pas (plateau.pas (x[n])), F = aigus.pas (e);
        const double P = (echelleSurSeuil * F) * (echelleSurSeuil * F);
        enveloppe1 += (P - enveloppe1) * (P > enveloppe1 ? attaque : retour);
        enveloppe2 += (enveloppe1 - enveloppe2) * lissage;
        const double g = std::pow (1.0 + 2.0 * enveloppe2, 0.25);
        avant[n] = (float) e;
        apres[n] = (float) (e - (1.0 - 1.0 / g) * F);
    }
    const int n = (int) x.size(), debut = n - (int) (0.1 * fs);
    const double a = essaiTons::amplitudeA (apres, f, fs, debut, n);
    return { a, oracle::enDb (a / essaiTons::amplitudeA (avant, f, fs, debut, n)) };
}

EnregistrementOracle enregistrerTon (int vitesse, double f, double amplitude)
{
    return enregistrer (vitesse, essaiTons::ton ((int) (0.4 * fs), f, amplitude, fs), f);
}

/** What the engine takes from a tone at this level against a quiet one, dB. */
double perteMesureeDb (int vitesse, double f, double amplitude)
{
    Magnetophone::Reglages r;
    r.ips = vitesse + 1;
    r.bande = formule;
    r.cal = cal;
    return essaiTons::gainDb (r, f, amplitude) - essaiTons::gainDb (r, f, essaiTons::niveauFaible);
}

class Son20EmphaseEnregistrement : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (Son20EmphaseEnregistrement, LesAigusSEffacentCommeLEmphaseLesPousse)
{
    const int vitesse = GetParam();
    // Levels at which the self-erasure takes a few tenths of a dB at 10 kHz.
    constexpr double niveauxDb[3] = { -20.0, -16.0, -8.0 };
    const double aigu = 10000.0, milieu = 1000.0;
    const double amplitudeAigu = essaiTons::creteZeroVu * oracle::depuisDb (niveauxDb[vitesse]);
    const EnregistrementOracle ea = enregistrerTon (vitesse, aigu, amplitudeAigu);

    // The 1 kHz tone that reaches the tape as loud as the treble one.
    double amplitudeMilieu = amplitudeAigu;
    EnregistrementOracle em {};
    for (int i = 0; i < 4; ++i)
    {
        em = enregistrerTon (vitesse, milieu, amplitudeMilieu);
        amplitudeMilieu *= ea.amplitude / em.amplitude;
    }
    em = enregistrerTon (vitesse, milieu, amplitudeMilieu);

    const double mesure =
        perteMesureeDb (vitesse, aigu, amplitudeAigu) - perteMesureeDb (vitesse, milieu, amplitudeMilieu);
    const double attendu = ea.perteDb - em.perteDb;
    EXPECT_LT (attendu, -0.1) << "the treble tone must lose something";
    // The engine follows this to about 0.001 dB; one dB less emphasis at 7.5 ips moves it by 0.06 dB.
    EXPECT_NEAR (mesure, attendu, 0.005) << "10 kHz against 1 kHz";
}

INSTANTIATE_TEST_SUITE_P (Vitesse, Son20EmphaseEnregistrement, testing::Range (0, 3),
                          [] (const testing::TestParamInfo<int>& p) {
    return std::string (oracle::vitesses[p.param].nom);
});
