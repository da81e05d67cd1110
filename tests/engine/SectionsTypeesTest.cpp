/*
 * Checks the filter sections and shapers over double and over the two-lane Paire with one gtest
 * typed suite. VoiesEssai is the per-type adapter. It builds a sample from two lane values, reads
 * a lane back, and wraps Biquad or PremierOrdre designs into a section of that type. gainsDb
 * drives any section with a sine and returns steady-state power gains that the tests hold to
 * design targets. Another test feeds random input to the typed code and to scalar double code and
 * requires equal results lane by lane.
 */
#include "engine/Biquad.h"
#include "engine/EtageSaturation.h"
#include "engine/PaireCanaux.h"
#include "engine/PremierOrdre.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace korvane;

// The filter sections and shapers are one template over the sample type: each case runs
// over double and over the two-lane pair. On the pair both lanes carry their own design
// and signal, and each lane must give what the double code gives it, bit for bit.

namespace
{
constexpr double deuxPi = 6.283185307179586;

/** How a test builds a sample of type T from one value per lane and reads it back. */
template <typename T>
struct VoiesEssai;

// On double there is one lane, so de keeps only v[0], section ignores the second design, and tests
// loop only over lane 0.
template <>
struct VoiesEssai<double>
{
    static constexpr int nombre = 1;
    static double de (const double (&v)[2]) { return v[0]; }
    static double voie (double x, int) { return x; }
    // Returns g through SectionBiquad<double>'s construction from a Biquad; d is dropped.
    static SectionBiquad<double> section (const Biquad& g, const Biquad&) { return g; }
    static SectionPremierOrdre<double> section (const PremierOrdre& g, const PremierOrdre&) { return g; }
};

template <>
struct VoiesEssai<Paire>
{
    // Two lanes. The bit-exact test expects lane 0 to follow the first design and lane 1 the
    // second.
    static constexpr int nombre = 2;
    static Paire de (const double (&v)[2]) { return Paire::de (v[0], v[1]); }
    static double voie (Paire x, int i) { return i == 0 ? x.voie0() : x.voie1(); }
    static SectionBiquad<Paire> section (const Biquad& g, const Biquad& d) { return BiquadPaire::de (g, d); }
    static SectionPremierOrdre<Paire> section (const PremierOrdre& g, const PremierOrdre& d)
    {
        return PremierOrdrePaire::de (g, d);
    }
};

/** Steady-state gain in dB of each lane for a sine at f (lane 1 at half the amplitude). */
template <typename T, typename Section>
void gainsDb (Section section, double f, double fs, double (&gains)[2])
{
    // One second of samples, with the first half skipped while the section settles; at fs = 48000
    // that measures samples 24000 to 47999.
    const int n = (int) fs, debut = n / 2;
    double entree[2] = { 0.0, 0.0 }, sortie[2] = { 0.0, 0.0 };
    for (int i = 0; i < n; ++i)
    {
        const double s = std::sin (deuxPi * f * i / fs);
        // Lane 1 gets half the amplitude, which leaves its gain ratio unchanged. On double, voie
        // returns the lane-0 output for v = 1, so gains[1] reads about 6 dB high and callers must
        // read only the first nombre entries.
        const double x[2] = { s, 0.5 * s };
        const T y = section.traiter (VoiesEssai<T>::de (x));
        if (i < debut)
            continue;
        for (int v = 0; v < 2; ++v)
        {
            entree[v] += x[v] * x[v];
            sortie[v] += VoiesEssai<T>::voie (y, v) * VoiesEssai<T>::voie (y, v);
        }
    }
    // Power ratio in dB: an output at half the input power gives 10·log10(0.5) ≈ −3.01 dB.
    for (int v = 0; v < 2; ++v)
        gains[v] = 10.0 * std::log10 (sortie[v] / entree[v]);
}

template <typename T>
class SectionsTypees : public testing::Test
{
};

using TypesEchantillon = testing::Types<double, Paire>;
TYPED_TEST_SUITE (SectionsTypees, TypesEchantillon);
} // namespace

TYPED_TEST (SectionsTypees, LesBiquadsOntLeurGainAuxFrequencesDeDefinition)
{
    using T = TypeParam;
    const double fs = 48000.0;
    struct Cas
    {
        const char* nom;
        double f, attenduDb;
        // Captureless lambdas convert to this pointer, so each case carries its own design call.
        void (*concevoir) (Biquad&, double f, double fs);
    };
    const Cas cas[] {
        { "low-pass Q 0.7071 at its corner", 3000.0, 20.0 * std::log10 (0.7071),
          [] (Biquad& b, double f, double r) { b.passeBas (f, 0.7071, r); } },
        { "high-pass Q 0.7071 at its corner", 120.0, 20.0 * std::log10 (0.7071),
          [] (Biquad& b, double f, double r) { b.passeHaut (f, 0.7071, r); } },
        { "peak +6 dB at its centre", 1000.0, 6.0, [] (Biquad& b, double f, double r) { b.cloche (f, 1.2, 6.0, r); } },
        { "peak -4.5 dB at its centre", 55.0, -4.5,
          [] (Biquad& b, double f, double r) { b.cloche (f, 0.8, -4.5, r); } },
        { "band-pass at its centre", 2500.0, 0.0, [] (Biquad& b, double f, double r) { b.passeBande (f, 2.0, r); } },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        // Both lanes get the same design, so every lane shares the one expected gain.
        Biquad g, d;
        c.concevoir (g, c.f, fs);
        c.concevoir (d, c.f, fs);
        double gains[2];
        gainsDb<T> (VoiesEssai<T>::section (g, d), c.f, fs, gains);
        for (int v = 0; v < VoiesEssai<T>::nombre; ++v)
            EXPECT_NEAR (gains[v], c.attenduDb, 0.01) << "lane " << v;
    }
}

TYPED_TEST (SectionsTypees, LesPremiersOrdresSontAMiPuissanceASaCoupure)
{
    using T = TypeParam;
    // A first-order section at its cutoff passes half the power, about −3.0103 dB, held to 0.01
    // dB.
    const double fs = 44100.0, attendu = 10.0 * std::log10 (0.5);
    PremierOrdre bas, haut;
    bas.passeBas (800.0, fs);
    haut.passeHaut (800.0, fs);
    double gains[2];
    gainsDb<T> (VoiesEssai<T>::section (bas, bas), 800.0, fs, gains);
    for (int v = 0; v < VoiesEssai<T>::nombre; ++v)
        EXPECT_NEAR (gains[v], attendu, 0.01);
    gainsDb<T> (VoiesEssai<T>::section (haut, haut), 800.0, fs, gains);
    for (int v = 0; v < VoiesEssai<T>::nombre; ++v)
        EXPECT_NEAR (gains[v], attendu, 0.01);
}

TYPED_TEST (SectionsTypees, ChaqueVoieDonneLeResultatDoubleAuBitPres)
{
    using T = TypeParam;
    // The lanes get different designs (a shelf and a low-pass, and two emphases with different
    // time constants and last arguments), so any leak between lanes changes a result.
    Biquad bg, bd;
    bg.plateauAigu (6000.0, 3.5, 96000.0);
    bd.passeBas (9000.0, 0.9, 96000.0);
    PremierOrdre pg, pd;
    pg.emphase (70e-6, 70e-6 / 2.5, 96000.0, 1.0);
    pd.emphase (3180e-6, 2.0 * 3180e-6, 96000.0, 2.0);
    auto biquad = VoiesEssai<T>::section (bg, bd);
    auto premier = VoiesEssai<T>::section (pg, pd);
    // Scalar references, one per lane. Each keeps its own state and sees the same input sequence
    // as its lane.
    SectionBiquad<double> biquads[2] { bg, bd };
    SectionPremierOrdre<double> premiers[2] { pg, pd };

    std::mt19937 generateur (5);
    std::uniform_real_distribution<double> loi (-3.0, 3.0);
    double graves[2] = { 0.0, 0.0 };
    T grave = T (0.0);
    // One smoothing coefficient, shared by the typed and scalar limiters so the two compute the
    // same way.
    const double a = 1.0 - std::exp (-pulsationGraveLimiteur / 384000.0);
    for (int i = 0; i < 20000; ++i)
    {
        // Loud bursts reach the limiter's knee and its low-frequency state.
        const double ampleur = i % 500 < 40 ? 20.0 : 1.0;
        // Only lane 0 gets the ×20 bursts (40 samples in every 500), so the two lanes' limiter
        // states move apart.
        const double x[2] = { ampleur * loi (generateur), loi (generateur) };
        const T yb = biquad.traiter (VoiesEssai<T>::de (x));
        const T yp = premier.traiter (VoiesEssai<T>::de (x));
        const T yl = limiteurDoux (VoiesEssai<T>::de (x), grave, T (a));
        const T yf = preformagePair (VoiesEssai<T>::de (x), T (0.0082));
        for (int v = 0; v < VoiesEssai<T>::nombre; ++v)
        {
            // ASSERT stops at the first mismatch, which would otherwise repeat for every later
            // sample because the states diverge.
            ASSERT_EQ (VoiesEssai<T>::voie (yb, v), biquads[v].traiter (x[v])) << "sample " << i << " lane " << v;
            ASSERT_EQ (VoiesEssai<T>::voie (yp, v), premiers[v].traiter (x[v])) << "sample " << i << " lane " << v;
            ASSERT_EQ (VoiesEssai<T>::voie (yl, v), limiteurDoux (x[v], graves[v], a))
                << "sample " << i << " lane " << v;
            ASSERT_EQ (VoiesEssai<T>::voie (yf, v), preformagePair (x[v], 0.0082)) << "sample " << i << " lane " << v;
        }
    }
}

TYPED_TEST (SectionsTypees, LeLimiteurDouxEstTransparentAFaibleNiveauEtBorneAFortNiveau)
{
    using T = TypeParam;
    // Quiet: the even term and the knee are below 1e-6 of the signal. Loud and steady: the
    // low-frequency state follows, and the output settles on 12 plus the even term's
    // 0.0008·144, above or below zero.
    struct Cas
    {
        double x, attendu, tolerance;
    };
    for (auto [x, attendu, tolerance] : { Cas { 1e-3, 1e-3, 1e-9 }, Cas { -1e-3, -1e-3, 1e-9 },
                                          Cas { 1e4, 12.1152, 1e-4 }, Cas { -1e4, -11.8848, 1e-4 } })
    {
        SCOPED_TRACE (x);
        // Fresh state per case. With coefficient 0.05, 2000 steps leave the low-frequency state
        // settled.
        T grave = T (0.0), y = T (0.0);
        const double entree[2] = { x, x };
        for (int i = 0; i < 2000; ++i)
            y = limiteurDoux (VoiesEssai<T>::de (entree), grave, T (0.05));
        for (int v = 0; v < VoiesEssai<T>::nombre; ++v)
            EXPECT_NEAR (VoiesEssai<T>::voie (y, v), attendu, tolerance);
    }
}

TYPED_TEST (SectionsTypees, PreShaperAddsItsEvenTermExactly)
{
    using T = TypeParam;
    // v + w·v²/(v²/4 + 1): 0 stays 0, ±2 gain 2w, and far out the term tends to 4w.
    struct Cas
    {
        double v, w, attendu;
    };
    for (auto [v, w, attendu] :
         { Cas { 0.0, 0.25, 0.0 }, Cas { 2.0, 0.25, 2.5 }, Cas { -2.0, 0.25, -1.5 }, Cas { 1e8, 0.01, 1e8 + 0.04 } })
    {
        SCOPED_TRACE (v);
        const double x[2] = { v, v };
        // The shaper keeps no state, so one call per case is enough. ±2 with w = 0.25 gives ±2 +
        // 0.25·4/2 = 2.5 and −1.5.
        const T y = preformagePair (VoiesEssai<T>::de (x), T (w));
        for (int i = 0; i < VoiesEssai<T>::nombre; ++i)
            EXPECT_DOUBLE_EQ (VoiesEssai<T>::voie (y, i), attendu);
    }
}
