/*
 * Checks the biquad and first-order sections against their transfer functions, evaluated straight
 * from the coefficients on the unit circle. The tests cover the pass-through a fresh section
 * gives, the low-pass turning into the identity near the top of the band, the clamping of design
 * frequencies to 0.45·fs, and the gains at each design's defining frequencies. They also cover
 * which designs keep or clear the delay states, and the emphasis section with its inverse, its
 * low-shelf form and its prewarp limit.
 */
#include "engine/Biquad.h"
#include "engine/PremierOrdre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <vector>

using namespace korvane;

namespace
{
using Complexe = std::complex<double>;
constexpr double pi = 3.141592653589793;

// H(z) = (b0 + b1·z⁻¹ + b2·z⁻²)/(1 + a1·z⁻¹ + a2·z⁻²) at z⁻¹ = e^(−j·2πf/fs), so f = 0 gives DC
// (z⁻¹ = 1) and f = fs/2 gives Nyquist (z⁻¹ = −1).
Complexe reponse (const Biquad& s, double f, double fs)
{
    const Complexe z1 = std::polar (1.0, -2.0 * pi * f / fs), z2 = z1 * z1;
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
}

// Takes the angle in radians directly: 0 is DC, pi is Nyquist.
Complexe reponse (const PremierOrdre& s, double angle)
{
    const Complexe z1 = std::polar (1.0, -angle);
    return (s.b0 + s.b1 * z1) / (1.0 + s.a1 * z1);
}

double enDb (Complexe h)
{
    return 20.0 * std::log10 (std::abs (h));
}

// The fixed seed makes every call with the same n return the same samples.
std::vector<double> bruit (int n)
{
    std::mt19937 generateur (7);
    std::uniform_real_distribution<double> loi (-1.0, 1.0);
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = loi (generateur);
    return x;
}

bool coefficientsEgaux (const Biquad& a, const Biquad& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

bool estIdentite (const Biquad& s)
{
    return s.b0 == 1.0 && s.b1 == 0.0 && s.b2 == 0.0 && s.a1 == 0.0 && s.a2 == 0.0;
}
} // namespace

TEST (SectionsFiltre, SansReglageUneSectionLaissePasserLeSignal)
{
    Biquad b;
    PremierOrdre p;
    for (double x : bruit (64))
    {
        EXPECT_EQ (b.traiter (x), x);
        EXPECT_EQ (p.traiter (x), x);
    }
}

TEST (SectionsFiltre, LePasseBasDevientNeutreDes042DeLaFrequence)
{
    struct Cas
    {
        double f, fs;
        bool identite;
    };
    // Cutoff over fs: 0.5, 0.417, 0.454, 0.422 and 0.417, so the border where the low-pass becomes
    // the identity lies between 18400/44100 ≈ 0.4172 and 18600/44100 ≈ 0.4218.
    for (auto [f, fs, identite] : { Cas { 24000, 48000, true }, Cas { 20000, 48000, false }, Cas { 20000, 44100, true },
                                    Cas { 18600, 44100, true }, Cas { 18400, 44100, false } })
    {
        SCOPED_TRACE (testing::Message() << f << " Hz at " << fs);
        Biquad s;
        // Nonzero states show what the design does to them: the identity case must zero them, a
        // real low-pass must keep them.
        s.z1 = 0.25;
        s.z2 = -0.5;
        s.passeBas (f, 0.7071, fs);
        EXPECT_EQ (estIdentite (s), identite);
        if (identite)
        {
            EXPECT_EQ (s.z1, 0.0);
            EXPECT_EQ (s.z2, 0.0);
        }
        else
        {
            EXPECT_EQ (s.z1, 0.25);
            EXPECT_EQ (s.z2, -0.5);
            // Unity at DC and more than 10 dB down at 0.49·fs show the section still filters.
            EXPECT_NEAR (enDb (reponse (s, 0.0, fs)), 0.0, 1e-9);
            EXPECT_LT (enDb (reponse (s, 0.49 * fs, fs)), -10.0);
        }
    }
}

TEST (SectionsFiltre, FrequencesLimiteesA045DeLaFrequence)
{
    // 19845 is 0.45 × 44100; a design at 24000 Hz equal to one at the ceiling shows higher
    // frequencies are clamped, and 19000 Hz differing shows the clamp is not lower.
    constexpr double fs = 44100.0, plafond = 19845.0;
    using Conception = std::function<void (Biquad&, double)>;
    const std::pair<const char*, Conception> conceptions[] = {
        { "passeBande", [] (Biquad& s, double f) { s.passeBande (f, 1.0, fs); } },
        { "passeHaut", [] (Biquad& s, double f) { s.passeHaut (f, 0.6, fs); } },
        { "plateauAigu", [] (Biquad& s, double f) { s.plateauAigu (f, -1.2, fs); } },
        { "cloche", [] (Biquad& s, double f) { s.cloche (f, 1.4, 2.5, fs); } },
        { "passeBasSimple", [] (Biquad& s, double f) { s.passeBasSimple (f, 0.6, fs); } },
    };
    for (const auto& [nom, concevoir] : conceptions)
    {
        SCOPED_TRACE (nom);
        Biquad haut, limite, dessous;
        concevoir (haut, 24000.0);
        concevoir (limite, plafond);
        concevoir (dessous, 19000.0);
        EXPECT_TRUE (coefficientsEgaux (haut, limite));
        EXPECT_FALSE (coefficientsEgaux (haut, dessous));
    }

    // The first-order designs clamp the same way, here from 30000 Hz.
    PremierOrdre bas, basLimite, passeHaut, passeHautLimite;
    bas.passeBas (30000.0, fs);
    basLimite.passeBas (plafond, fs);
    passeHaut.passeHaut (30000.0, fs);
    passeHautLimite.passeHaut (plafond, fs);
    EXPECT_EQ (bas.b0, basLimite.b0);
    EXPECT_EQ (bas.a1, basLimite.a1);
    EXPECT_EQ (passeHaut.b0, passeHautLimite.b0);
    EXPECT_EQ (passeHaut.a1, passeHautLimite.a1);
}

TEST (SectionsFiltre, ReponsesClassiquesASesFrequencesDeDefinition)
{
    constexpr double fs = 48000.0;
    struct Cas
    {
        const char* nom;
        std::function<void (Biquad&)> concevoir;
        double f, attenduDb;
    };
    const Cas cas[] = {
        { "band-pass peak", [] (Biquad& s) { s.passeBande (55.0, 1.0, fs); }, 55.0, 0.0 },
        { "low-pass DC", [] (Biquad& s) { s.passeBas (14000.0, 0.7071, fs); }, 0.0, 0.0 },
        { "low-pass corner", [] (Biquad& s) { s.passeBas (1000.0, 0.7071, fs); }, 1000.0, -3.0106 },
        { "high-pass corner", [] (Biquad& s) { s.passeHaut (1000.0, 0.7071, fs); }, 1000.0, -3.0106 },
        { "high-pass Nyquist", [] (Biquad& s) { s.passeHaut (22.0, 0.6, fs); }, fs / 2, 0.0 },
        { "peak centre", [] (Biquad& s) { s.cloche (55.0, 1.1, 2.5, fs); }, 55.0, 2.5 },
        { "dip centre", [] (Biquad& s) { s.cloche (115.5, 1.4, -0.8, fs); }, 115.5, -0.8 },
        { "peak far away", [] (Biquad& s) { s.cloche (55.0, 1.1, 2.5, fs); }, 10000.0, 0.0 },
        { "shelf Nyquist", [] (Biquad& s) { s.plateauAigu (7000.0, -2.0, fs); }, fs / 2, -2.0 },
        { "shelf midpoint", [] (Biquad& s) { s.plateauAigu (7000.0, -2.0, fs); }, 7000.0, -1.0 },
        { "shelf DC", [] (Biquad& s) { s.plateauAigu (7000.0, -2.0, fs); }, 0.0, 0.0 },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        Biquad s;
        c.concevoir (s);
        EXPECT_NEAR (enDb (reponse (s, c.f, fs)), c.attenduDb, 2e-3);
    }

    PremierOrdre bas, haut;
    bas.passeBas (9000.0, fs);
    haut.passeHaut (5000.0, fs);
    // −3.0103 dB is 20·log10(1/√2), the first-order corner.
    EXPECT_NEAR (enDb (reponse (bas, 0.0)), 0.0, 1e-12);
    EXPECT_NEAR (enDb (reponse (bas, 2 * pi * 9000.0 / fs)), -3.0103, 1e-3);
    EXPECT_NEAR (enDb (reponse (haut, 2 * pi * 5000.0 / fs)), -3.0103, 1e-3);
    EXPECT_NEAR (enDb (reponse (haut, pi)), 0.0, 1e-12);
}

TEST (SectionsFiltre, LeBiquadGardeSesEtatsLePremierOrdreLesEfface)
{
    constexpr double fs = 48000.0;
    const std::function<void (Biquad&)> biquads[] = {
        [] (Biquad& s) { s.passeBande (40.0, 1.0, fs); },
        [] (Biquad& s) { s.passeBas (20000.0, 0.7071, fs); },
        [] (Biquad& s) { s.passeBasSimple (30000.0, 0.7071, fs); },
        [] (Biquad& s) { s.passeHaut (8.0, 0.7071, fs); },
        [] (Biquad& s) { s.plateauAigu (12000.0, 0.3, fs); },
        [] (Biquad& s) { s.cloche (105.0, 1.0, 1.8, fs); },
    };
    for (const auto& concevoir : biquads)
    {
        // Each biquad design must leave z1 and z2 as they were, so a redesign lets the signal
        // carry on from the current state.
        Biquad s;
        s.z1 = 0.125;
        s.z2 = -0.375;
        concevoir (s);
        EXPECT_EQ (s.z1, 0.125);
        EXPECT_EQ (s.z2, -0.375);
    }

    const std::function<void (PremierOrdre&)> premiers[] = {
        [] (PremierOrdre& s) { s.passeBas (9000.0, fs); },
        [] (PremierOrdre& s) { s.passeHaut (3000.0, fs); },
        [] (PremierOrdre& s) { s.emphase (50e-6, 50e-6 / std::sqrt (10.0), fs, 1.0); },
        [] (PremierOrdre& s) {
        s.inverser (PremierOrdre { 2.0, 0.5, -0.25, 0.0 });
        },
    };
    for (const auto& concevoir : premiers)
    {
        // Every first-order design, including inversion, must zero z1.
        PremierOrdre s;
        s.z1 = 0.125;
        concevoir (s);
        EXPECT_EQ (s.z1, 0.0);
    }
}

TEST (SectionsFiltre, LAccentuationRehausseLesAigusEtSonInverseRendLEntree)
{
    constexpr double fs = 48000.0, tau = 50e-6;
    // 10 dB as an amplitude ratio, about 3.162; with time constants tau and tau/A the emphasis is
    // 1 at DC and A at Nyquist.
    const double A = std::pow (10.0, 10.0 / 20.0);
    PremierOrdre emphase;
    emphase.emphase (tau, tau / A, fs, 1.0);
    EXPECT_NEAR (std::abs (reponse (emphase, 0.0)), 1.0, 1e-12);
    EXPECT_NEAR (std::abs (reponse (emphase, pi)), A, 1e-9);

    PremierOrdre inverse, surPlace = emphase;
    inverse.inverser (emphase);
    // Inverting a section into itself must give the coefficients that inverting into another
    // section gives.
    surPlace.inverser (surPlace);
    EXPECT_EQ (surPlace.b0, inverse.b0);
    EXPECT_EQ (surPlace.b1, inverse.b1);
    EXPECT_EQ (surPlace.a1, inverse.a1);

    // Across 4096 noise samples, the inverse undoes the emphasis to 1e-12.
    for (double x : bruit (4096))
        ASSERT_NEAR (inverse.traiter (emphase.traiter (x)), x, 1e-12);

    // Low shelf form: +8 dB below 1/(2π·A·τ), unity at the top.
    const double B = std::pow (10.0, 0.4);
    PremierOrdre grave;
    // B = 10^0.4 ≈ 2.512 (+8 dB); with the second time constant B times the first and B as the
    // last argument, the gain is B at DC and 1 at Nyquist.
    grave.emphase (0.00318, 0.00318 * B, fs, B);
    EXPECT_NEAR (std::abs (reponse (grave, 0.0)), B, 1e-9);
    EXPECT_NEAR (std::abs (reponse (grave, pi)), 1.0, 1e-9);
}

TEST (SectionsFiltre, LaPredeformationDeLAccentuationSArreteA15Radians)
{
    // 1/(2·fs·tau) would be 5 rad: beyond the tangent's first branch.
    constexpr double tau1 = 1e-4, tau2 = 3e-5, fs = 1000.0;
    PremierOrdre s;
    s.emphase (tau1, tau2, fs, 1.0);
    // Keeping |a1| below 1 keeps the pole inside the unit circle.
    EXPECT_LT (std::abs (s.a1), 1.0);

    // The digital response at twice the prewarp angle is the analog one at 1/tau1.
    const Complexe analogique = Complexe (1.0, 1.0) / Complexe (1.0, tau2 / tau1);
    // At ω = 1/tau1 the analog response is (1 + j)/(1 + 0.3j); the digital section must match it
    // at angle 3.0, twice the 1.5 rad where the prewarp stops.
    EXPECT_NEAR (std::abs (reponse (s, 3.0) - analogique), 0.0, 1e-12);
}
