/*
 * Tests the legacy tape core CoeurBande and the fixed pieces it rests on. Hysteresis11 is checked
 * against the current Hysteresis model, and the bias gain table against a fresh harmonic analysis.
 * For the core itself, the tests cover the oversampling factor and direct delay, long calls split
 * into blocks, non-finite input, the bias glide after a reset, drive level, and stereo against
 * mono. traiterEnTranches feeds a fresh two-channel signal, with slowly varying gain and a speed
 * ramp, through the core in the slice lengths given. It returns the processed audio and the direct
 * copy, so two runs can be compared bit for bit.
 */
#include "engine/AnalyseHarmonique.h"
#include "engine/EtageSaturation.h"
#include "engine/Hysteresis.h"
#include "engine_legacy/CoeurBande.h"
#include "engine_legacy/Hysteresis11.h"
#include "engine_legacy/TableGainPolarisation11.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace korvane;

namespace
{
/** A loud, bright test signal: drives the model and the self-erasure. */
std::vector<float> signalEssai (int n, int canal = 0)
{
    // A slow sine of peak 0.7 plus a fast one of 0.25; canal shifts only the slow sine's phase, so
    // the two channels differ.
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (0.7 * std::sin (0.031 * i + canal) + 0.25 * std::sin (1.9 * i));
    return x;
}

struct Passe
{
    // audio is processed in place. sec receives the direct copy and is prefilled with −1, so any
    // sample the core leaves unwritten shows.
    std::vector<float> audio[2], sec[2];
};

/** Runs the core over one call per slice length given, on a fresh stereo copy. */
Passe traiterEnTranches (CoeurBande& coeur, int n, std::initializer_list<int> tranches, float biais = 0.4f)
{
    Passe p;
    for (int k = 0; k < 2; ++k)
    {
        p.audio[k] = signalEssai (n, k);
        p.sec[k].assign ((size_t) n, -1.0f);
    }
    // gain swings between 1 and 2 and vitesse ramps from 0 to just under 1 over the whole length.
    // They are indexed by absolute position, so every slicing sees the same per-sample values.
    std::vector<float> gain ((size_t) n), vitesse ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        gain[(size_t) i] = 1.5f + 0.5f * (float) std::sin (0.001 * i);
        vitesse[(size_t) i] = (float) i / (float) n;
    }
    int debut = 0;
    // The slice lengths must sum to no more than n. Each call starts where the last ended, with
    // every buffer offset by debut.
    for (int t : tranches)
    {
        float* canaux[2] = { p.audio[0].data() + debut, p.audio[1].data() + debut };
        float* secs[2] = { p.sec[0].data() + debut, p.sec[1].data() + debut };
        coeur.traiter (canaux, 2, t, gain.data() + debut, vitesse.data() + debut, biais, secs);
        debut += t;
    }
    return p;
}
} // namespace

TEST (Hysteresis11, EstLeModeleActuelAvecKFixeAZeroVirguleSix)
{
    static_assert (sizeof (Hysteresis11) == 6 * sizeof (double), "record c, kc, M, x3, x2, x1");
    Hysteresis11 h11;
    EXPECT_EQ (h11.c, 0.9);
    EXPECT_EQ (h11.kc, 0.08333333333333334);

    // Only the rounding of 1/k differs from the current model at k = 0.6.
    Hysteresis h;
    // The largest difference between the two models over 4000 samples of a two-sine input peaking
    // near 1.5.
    double ecartMax = 0.0;
    for (int i = 0; i < 4000; ++i)
    {
        const double x = 1.3 * std::sin (0.02 * i) + 0.2 * std::sin (0.37 * i);
        ecartMax = std::max (ecartMax, std::abs (h11.traiter (x) - h.traiter (x)));
    }
    EXPECT_LT (ecartMax, 1e-12);
    // Shows the magnetisation really moved, so the tiny difference is not just two idle models
    // agreeing.
    EXPECT_GT (std::abs (h11.M), 0.1);
}

TEST (TableGainPolarisation11, TientLeGainDuFondamentalDuPreformageEtDuModele)
{
    const auto& t = tableGainPolarisation11();
    // Checks every fifth entry, indices 0 to 20, at b = i/20, from 0 to 1.
    for (int i = 0; i <= 20; i += 5)
    {
        SCOPED_TRACE (i);
        const double b = i / 20.0;
        const double attendu = analyserHarmoniques (0.5, 0.6, 0.95 - 0.23 * b, coefficientPair (b)).gain;
        EXPECT_NEAR (t[(size_t) i], attendu, 1e-12 * attendu);
    }
    // Inputs above 1 read the last entry and those below 0 the first. 0.25 lands on entry 5
    // exactly, and 0.225 (4.5 steps of 0.05) reads the mean of entries 4 and 5, so lookup is
    // linear.
    EXPECT_EQ (gainPolarisation11 (1.0), t[20]);
    EXPECT_EQ (gainPolarisation11 (7.0), t[20]);
    EXPECT_EQ (gainPolarisation11 (-0.5), t[0]);
    EXPECT_EQ (gainPolarisation11 (0.25), t[5]);
    EXPECT_DOUBLE_EQ (gainPolarisation11 (0.225), 0.5 * (t[4] + t[5]));
}

TEST (CoeurBande, FacteurDeSurechantillonnageEtRetardDirectSuiventLaDemandeEtLaFrequence)
{
    struct Cas
    {
        double frequence;
        int demande, facteur;
    };
    // With request 0 the factor follows the rate: 8 up to 48 kHz, 4 at 96 kHz, 2 at 192 kHz.
    // Requests 3, 5 and 12 give 2, 4 and 8, and 1 gives 1. Rate 0 and a negative request fall back
    // to 8.
    for (auto [fs, demande, facteur] :
         { Cas { 44100, 0, 8 }, Cas { 48000, 0, 8 }, Cas { 96000, 0, 4 }, Cas { 192000, 0, 2 }, Cas { 48000, 3, 2 },
           Cas { 48000, 5, 4 }, Cas { 48000, 12, 8 }, Cas { 48000, 1, 1 }, Cas { 0, 0, 8 }, Cas { 1000, -4, 8 } })
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz, request " << demande);
        CoeurBande coeur;
        coeur.preparer (fs, 256, 2, demande);
        EXPECT_EQ (coeur.facteurSurech(), facteur);
        // A reference oversampler with log2 of the factor as stage count, half-band polyphase IIR
        // filters and integer latency. Its rounded latency plus one sample is the expected direct
        // delay; with factor 1 only that one sample remains.
        juce::dsp::Oversampling<float> reference (2,
                                                  facteur == 8   ? 3
                                                  : facteur == 4 ? 2
                                                  : facteur == 2 ? 1
                                                                 : 0,
                                                  juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                                  true);
        reference.initProcessing (256);
        const int latence = facteur > 1 ? juce::roundToInt (reference.getLatencyInSamples()) : 0;
        EXPECT_EQ (coeur.retardSec(), latence + 1);
    }
}

TEST (CoeurBande, LesFrequencesJusquA1000HzSontPrepareesEn48k)
{
    CoeurBande a, b, c;
    a.preparer (48000, 512, 2, 0);
    // Rates 0 and 1000 must give output identical to 48 kHz, for both channels.
    b.preparer (0, 512, 2, 0);
    c.preparer (1000, 512, 2, 0);
    const auto pa = traiterEnTranches (a, 512, { 512 });
    EXPECT_EQ (pa.audio[0], traiterEnTranches (b, 512, { 512 }).audio[0]);
    EXPECT_EQ (pa.audio[1], traiterEnTranches (c, 512, { 512 }).audio[1]);
}

TEST (CoeurBande, LesLongsAppelsSontCoupesExactementCommeDesPassagesSuccessifs)
{
    for (int demande : { 0, 1 })
    {
        SCOPED_TRACE (demande);
        constexpr int bloc = 300;
        CoeurBande une, quatre;
        une.preparer (48000, bloc, 2, demande);
        quatre.preparer (48000, bloc, 2, demande);
        // 905 samples in one call, against 300, 300, 300 and 5, where 300 is the prepared block
        // size. Audio and direct copy must match bit for bit, with automatic and with unit
        // oversampling.
        const auto a = traiterEnTranches (une, 3 * bloc + 5, { 3 * bloc + 5 });
        const auto b = traiterEnTranches (quatre, 3 * bloc + 5, { bloc, bloc, bloc, 5 });
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ (a.audio[k], b.audio[k]);
            EXPECT_EQ (a.sec[k], b.sec[k]);
        }
    }
}

TEST (CoeurBande, LaCopieDirecteEstLEntreeNettoyeeRetardeeDuRetardDirect)
{
    for (int demande : { 0, 1 })
    {
        SCOPED_TRACE (demande);
        CoeurBande coeur;
        coeur.preparer (44100, 128, 1, demande);
        const int retard = coeur.retardSec();
        constexpr int n = 400;
        std::vector<float> x = signalEssai (n), sec ((size_t) n, -1.0f);
        // Sample 50 is NaN and 51 is infinite. In the direct copy they must come out as 0 at 50
        // and 51 plus the delay.
        x[50] = std::numeric_limits<float>::quiet_NaN();
        x[51] = std::numeric_limits<float>::infinity();
        const std::vector<float> entree = x;
        std::vector<float> gain ((size_t) n, 2.0f), vitesse ((size_t) n, 0.0f);
        for (int debut = 0; debut < n; debut += 100)
        {
            float* c = x.data() + debut;
            float* s = sec.data() + debut;
            coeur.traiter (&c, 1, 100, gain.data() + debut, vitesse.data() + debut, 0.3f, &s);
        }
        for (int i = 0; i < n; ++i)
        {
            // Before the delay has elapsed the direct copy holds 0, not the −1 prefill.
            const float attendu =
                i < retard ? 0.0f
                           : (std::isfinite (entree[(size_t) (i - retard)]) ? entree[(size_t) (i - retard)] : 0.0f);
            ASSERT_EQ (sec[(size_t) i], attendu) << i;
        }
        // The processed channel stays finite despite the two non-finite inputs.
        for (float y : x)
            ASSERT_TRUE (std::isfinite (y));
    }
}

TEST (CoeurBande, EntreeNonFinieTraiteeCommeZero)
{
    CoeurBande a, b;
    a.preparer (48000, 256, 1, 0);
    b.preparer (48000, 256, 1, 0);
    std::vector<float> x = signalEssai (256), y = x;
    x[17] = std::numeric_limits<float>::quiet_NaN();
    // y carries 0 where x carries NaN; the two cores' outputs must be equal sample for sample.
    y[17] = 0.0f;
    std::vector<float> gain (256, 3.0f), vitesse (256, 1.0f);
    float* px = x.data();
    float* py = y.data();
    a.traiter (&px, 1, 256, gain.data(), vitesse.data(), 0.8f, nullptr);
    b.traiter (&py, 1, 256, gain.data(), vitesse.data(), 0.8f, nullptr);
    EXPECT_EQ (x, y);
}

TEST (CoeurBande, LePremierPassageApresUnEffacementPrendAussitotLesCiblesDePolarisation)
{
    // A core that ran at bias 0 and was cleared must match a fresh core at bias 1;
    // without the clear the bias glides and the output differs.
    CoeurBande frais, efface, glisse;
    for (auto* c : { &frais, &efface, &glisse })
        c->preparer (48000, 512, 2, 2);
    // Both cores run one block at bias 0; only efface is then reset before the bias-1 pass.
    traiterEnTranches (efface, 512, { 512 }, 0.0f);
    traiterEnTranches (glisse, 512, { 512 }, 0.0f);
    efface.reinitialiser();
    const auto attendu = traiterEnTranches (frais, 512, { 512 }, 1.0f);
    EXPECT_EQ (traiterEnTranches (efface, 512, { 512 }, 1.0f).audio[0], attendu.audio[0]);
    // The mismatch on the unreset core shows the reset, not chance, makes efface match the fresh
    // core.
    EXPECT_NE (traiterEnTranches (glisse, 512, { 512 }, 1.0f).audio[0], attendu.audio[0]);
}

TEST (CoeurBande, LeDriveChangeLaSaturationPasLeNiveau)
{
    // Quiet input: nearly linear, so the division by the drive gain restores the level.
    for (float gain : { 0.25f, 1.0f, 4.0f })
    {
        SCOPED_TRACE (gain);
        CoeurBande coeur;
        coeur.preparer (48000, 4096, 1, 0);
        std::vector<float> x (4096), g (4096, gain), v (4096, 0.0f);
        for (int i = 0; i < 4096; ++i)
            x[(size_t) i] = (float) (0.01 * std::sin (2.0 * 3.141592653589793 * 440.0 * i / 48000.0));
        float* p = x.data();
        coeur.traiter (&p, 1, 4096, g.data(), v.data(), 0.5f, nullptr);
        double somme = 0.0;
        for (int i = 2048; i < 4096; ++i)
            somme += (double) x[(size_t) i] * x[(size_t) i];
        const double efficace = std::sqrt (somme / 2048.0);
        EXPECT_NEAR (20.0 * std::log10 (efficace / (0.01 / std::sqrt (2.0))), 0.0, 1.0);
    }
}

TEST (CoeurBande, StereoEgaleChaqueCanalSeulPendantEtApresUnGlissementDePolarisation)
{
    // The mono path steps its model sample by sample; the stereo path takes settled
    // stretches in one call. Through a bias glide and after it, each stereo channel must
    // be what a mono core gives on that channel alone.
    constexpr int bloc = 700, n = 6 * bloc;
    std::vector<float> gain ((size_t) n, 2.0f), vitesse ((size_t) n, 0.3f);
    CoeurBande stereo, mono[2];
    stereo.preparer (48000, bloc, 2, 0);
    std::vector<float> audio[2], seul[2];
    for (int k = 0; k < 2; ++k)
    {
        mono[k].preparer (48000, bloc, 1, 0);
        audio[k] = seul[k] = signalEssai (n, k);
    }
    for (int debut = 0, i = 0; debut < n; debut += bloc, ++i)
    {
        const float biais = i < 2 ? 0.0f : 1.0f;
        float* canaux[2] = { audio[0].data() + debut, audio[1].data() + debut };
        // Gain 2 and speed 0.3 per sample, the same arrays for the stereo core and both mono
        // cores.
        stereo.traiter (canaux, 2, bloc, gain.data() + debut, vitesse.data() + debut, biais, nullptr);
        for (int k = 0; k < 2; ++k)
        {
            float* canal[1] = { seul[k].data() + debut };
            mono[k].traiter (canal, 1, bloc, gain.data() + debut, vitesse.data() + debut, biais, nullptr);
        }
    }
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ (audio[k], seul[k]) << "canal " << k;
}
