// The host's bypass as the wrapper calls it (processBlockBypassed on the processor): the
// input delayed by the reported latency, crossfaded in and out, the engine running beneath.
#include "ProcesseurEssai.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace essaiProcesseur;

namespace
{
/** Runs a signal through in blocks of `bloc`, bypassed where `contourne (debut)` says, as
    the wrapper does: one call per block. Returns the first channel; every channel is held
    to the first (the same input on each). */
struct Passage
{
    SorvettaProcessor& p;
    int canaux;

    template <typename Contourne>
    std::vector<float> traiter (const std::vector<float>& entree, int bloc, Contourne&& contourne)
    {
        std::vector<float> sortie (entree.size());
        juce::AudioBuffer<float> buffer (canaux, bloc);
        juce::MidiBuffer midi;
        for (int debut = 0; debut < (int) entree.size(); debut += bloc)
        {
            const int n = juce::jmin (bloc, (int) entree.size() - debut);
            buffer.setSize (canaux, n, false, false, true);
            for (int c = 0; c < canaux; ++c)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (c, i, entree[(size_t) (debut + i)]);
            if (contourne (debut))
                p.processBlockBypassed (buffer, midi);
            else
                p.processBlock (buffer, midi);
            for (int i = 0; i < n; ++i)
                sortie[(size_t) (debut + i)] = buffer.getSample (0, i);
        }
        return sortie;
    }
};

std::vector<float> impulsion (int longueur, int position)
{
    std::vector<float> x ((size_t) longueur, 0.0f);
    x[(size_t) position] = 0.5f;
    return x;
}

std::vector<float> sinus (double fs, int longueur)
{
    std::vector<float> x ((size_t) longueur);
    for (int i = 0; i < longueur; ++i)
        x[(size_t) i] = (float) (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / fs));
    return x;
}

int positionDuMaximum (const std::vector<float>& x)
{
    int meilleur = 0;
    for (int i = 1; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) meilleur]))
            meilleur = i;
    return meilleur;
}

float plusGrandPas (const std::vector<float>& x, int debut, int fin)
{
    float pas = 0.0f;
    for (int i = debut + 1; i < fin; ++i)
        pas = juce::jmax (pas, std::abs (x[(size_t) i] - x[(size_t) (i - 1)]));
    return pas;
}

void disposer (SorvettaProcessor& p, int canaux)
{
    const auto ensemble = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p.setBusesLayout ({ { ensemble }, { ensemble } }));
}
} // namespace

TEST (Contournement, LImpulsionContourneeArriveALaLatenceAnnonceeDansLesDeuxSonsMonoEtStereo)
{
    for (const int version : { 2, 1 })
        for (const double fs : { 44100.0, 48000.0, 96000.0 })
            for (const int canaux : { 1, 2 })
            {
                SCOPED_TRACE (testing::Message() << "sound " << version << ", " << fs << " Hz, " << canaux << " ch");
                SorvettaProcessor p;
                disposer (p, canaux);
                p.reglerMoteur (version);
                preparer (p, fs, 512);
                const int latence = p.getLatencySamples();
                ASSERT_GT (latence, 0);

                // Bypassed from the first block on: the impulse alone, exactly latence late,
                // on every channel.
                const auto entree = impulsion (4 * 512, 700);
                const auto sortie = Passage { p, canaux }.traiter (entree, 512, [] (int) { return true; });
                for (int i = 0; i < (int) sortie.size(); ++i)
                    ASSERT_EQ (sortie[(size_t) i], i == 700 + latence ? 0.5f : 0.0f) << "sample " << i;

                SorvettaProcessor traite;
                disposer (traite, canaux);
                traite.reglerMoteur (version);
                preparer (traite, fs, 512);
                const auto sortieTraitee = Passage { traite, canaux }.traiter (entree, 512, [] (int) { return false; });
                EXPECT_NEAR (positionDuMaximum (sortieTraitee), 700 + latence, 2);
            }
}

TEST (Contournement, BasculerQuatreFoisNeClaquePasEtLeSonTraiteResteLeMeme)
{
    // A 220 Hz tone, bypass switched four times mid-stream, blocks of several lengths (longer
    // than prepared included): the largest step never exceeds the tone's own by much, and
    // outside the crossfades the output is the processed twin's or the delayed input, exactly.
    for (const int version : { 2, 1 })
        for (const int canaux : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << "sound " << version << ", " << canaux << " ch");
            constexpr double fs = 48000.0;
            const auto entree = sinus (fs, 48000);
            const int bascules[] = { 9000, 17000, 26000, 33000 };
            auto contourne = [&] (int debut) {
                int n = 0;
                for (int b : bascules)
                    n += debut >= b ? 1 : 0;
                return n % 2 == 1;
            };

            for (const int bloc : { 256, 100, 1000 })
            {
                SCOPED_TRACE (bloc);
                SorvettaProcessor p, jumeau;
                for (auto* q : { &p, &jumeau })
                {
                    disposer (*q, canaux);
                    q->reglerMoteur (version);
                    preparer (*q, fs, 256);
                }
                const int latence = p.getLatencySamples();
                const auto sortie = Passage { p, canaux }.traiter (entree, bloc, contourne);
                const auto traitee = Passage { jumeau, canaux }.traiter (entree, bloc, [] (int) { return false; });

                const float pasTraite = plusGrandPas (traitee, 4000, 9000);
                const float pasEntree = plusGrandPas (entree, 4000, 9000);
                const float pasMax = plusGrandPas (sortie, 4000, (int) sortie.size());
                EXPECT_LT (pasMax, 1.25f * juce::jmax (pasTraite, pasEntree))
                    << "steady steps " << pasTraite << " (processed), " << pasEntree << " (input)";

                // Where each block landed, from the blocks' starts: then the fade's own length.
                const int fondu = (int) std::round (fs * Contournement::dureeFondu);
                int dernierChangement = -1000000;
                bool etat = false;
                for (int debut = 0; debut < (int) sortie.size(); debut += bloc)
                {
                    const bool c = contourne (debut);
                    if (c != etat)
                        dernierChangement = debut;
                    etat = c;
                    for (int i = debut; i < juce::jmin (debut + bloc, (int) sortie.size()); ++i)
                    {
                        if (i - dernierChangement < fondu)
                            continue;
                        const float attendu = ! c            ? traitee[(size_t) i]
                                              : i >= latence ? entree[(size_t) (i - latence)]
                                                             : 0.0f;
                        ASSERT_EQ (sortie[(size_t) i], attendu) << "sample " << i;
                    }
                }
            }
        }
}

TEST (Contournement, LaPreparationEtLeChangementDeSonRepartentSansFonduNiRetardAncien)
{
    // Bypassed, then prepared again (another rate) or switched to the other sound: the delay
    // line starts empty and the first block is bypassed at once, with no crossfade from an
    // earlier state.
    SorvettaProcessor p;
    preparer (p, 48000, 256);
    const auto bruit = [] {
        std::vector<float> x (2048);
        juce::Random alea (5);
        for (auto& v : x)
            v = alea.nextFloat() - 0.5f;
        return x;
    }();
    Passage { p, 2 }.traiter (bruit, 256, [] (int) { return true; });

    for (int etape = 0; etape < 2; ++etape)
    {
        SCOPED_TRACE (etape);
        if (etape == 0)
            preparer (p, 96000, 256);
        else
            p.reglerMoteur (1);
        const int latence = p.getLatencySamples();
        const auto entree = impulsion (2048, 10);
        const auto sortie = Passage { p, 2 }.traiter (entree, 256, [] (int) { return true; });
        for (int i = 0; i < (int) sortie.size(); ++i)
            ASSERT_EQ (sortie[(size_t) i], i == 10 + latence ? 0.5f : 0.0f) << "sample " << i;
    }
}
