#include "engine/Surechantillonnage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace korvane;

// The engines' oversampler must be JUCE's, bit for bit: same latency, same up-sampled
// block, same down-sampled output, over every factor and channel count the engines use,
// block after block (states carried over, snapped to zero, reset).

namespace
{
using Juce = juce::dsp::Oversampling<float>;

/** Base-rate input of one block: loud music-like noise, silence, then a tail decaying
    through the states' snap-to-zero threshold. */
void remplir (std::vector<float>& x, std::mt19937& alea, int bloc, int canal)
{
    std::normal_distribution<float> bruit (0.0f, 1.0f);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const int t = bloc * (int) x.size() + (int) i;
        float v = 0.3f * std::sin (0.01f * (float) t * (1.0f + 0.3f * (float) canal)) + 0.2f * bruit (alea);
        if (bloc % 7 == 3)
            v *= 40.0f; // far above full scale
        else if (bloc % 7 == 5)
            v = 0.0f;
        else if (bloc % 7 == 6)
            v *= 1e-7f * std::exp (-0.05f * (float) i);
        x[i] = v;
    }
}

/** Something nonlinear the caller does at the top rate, the same on both sides. */
float modele (float v)
{
    return std::tanh (1.5f * v) + 0.01f * v * v;
}

struct Cas
{
    int facteur, canaux, tailleBloc;
};
} // namespace

TEST (Surechantillonneur, DonneLesMemesBitsQueJuceBlocApresBloc)
{
    for (auto [facteur, canaux, tailleBloc] :
         { Cas { 2, 1, 512 }, Cas { 2, 2, 512 }, Cas { 4, 1, 512 }, Cas { 4, 2, 480 }, Cas { 8, 1, 512 },
           Cas { 8, 2, 512 }, Cas { 8, 2, 1 }, Cas { 8, 2, 37 } })
    {
        SCOPED_TRACE (testing::Message() << "factor " << facteur << ", " << canaux << " channel(s), block "
                                         << tailleBloc);
        const int etages = facteur == 8 ? 3 : (facteur == 4 ? 2 : 1);
        Juce juce ((size_t) canaux, (size_t) etages, Juce::filterHalfBandPolyphaseIIR, true, true);
        juce.initProcessing ((size_t) tailleBloc);
        auto nous = creerSurechantillonneur (facteur, canaux, tailleBloc);
        ASSERT_NE (nous, nullptr);
        EXPECT_EQ (nous->latence(), juce.getLatencyInSamples());
        EXPECT_EQ (nous->facteur(), facteur);

        std::mt19937 alea (7);
        std::vector<float> entree[2], deJuce[2], deNous[2];
        int differents = 0;
        for (int bloc = 0; bloc < 40; ++bloc)
        {
            // Shorter blocks too, as the engines' last chunk of a call.
            const int n = bloc % 5 == 4 ? std::max (1, tailleBloc / 3) : tailleBloc;
            for (int ch = 0; ch < canaux; ++ch)
            {
                entree[ch].resize ((size_t) n);
                remplir (entree[ch], alea, bloc, ch);
                deJuce[ch] = deNous[ch] = entree[ch];
            }
            if (bloc == 20)
            {
                juce.reset();
                nous->reinitialiser();
            }
            float* pj[2] = { deJuce[0].data(), canaux > 1 ? deJuce[1].data() : nullptr };
            float* pn[2] = { deNous[0].data(), canaux > 1 ? deNous[1].data() : nullptr };
            juce::dsp::AudioBlock<float> baseJ (pj, (size_t) canaux, (size_t) n),
                baseN (pn, (size_t) canaux, (size_t) n);
            auto hautJ = juce.processSamplesUp (juce::dsp::AudioBlock<const float> (baseJ));
            auto hautN = nous->monter (juce::dsp::AudioBlock<const float> (baseN));
            ASSERT_EQ (hautN.getNumSamples(), (size_t) (n * facteur));
            for (int ch = 0; ch < canaux; ++ch)
            {
                float* hj = hautJ.getChannelPointer ((size_t) ch);
                float* hn = hautN.getChannelPointer ((size_t) ch);
                for (int r = 0; r < n * facteur; ++r)
                {
                    differents += std::memcmp (hj + r, hn + r, sizeof (float)) != 0;
                    hj[r] = modele (hj[r]);
                    hn[r] = modele (hn[r]);
                }
            }
            juce.processSamplesDown (baseJ);
            nous->descendre (baseN);
            for (int ch = 0; ch < canaux; ++ch)
                for (int i = 0; i < n; ++i)
                    differents += std::memcmp (&deJuce[ch][(size_t) i], &deNous[ch][(size_t) i], sizeof (float)) != 0;
        }
        EXPECT_EQ (differents, 0);
    }
}

TEST (Surechantillonneur, UnFacteurDe1NenCreePas)
{
    EXPECT_EQ (creerSurechantillonneur (1, 2, 512), nullptr);
}
