#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace korvane
{
/** The engines' 2×, 4× or 8× oversampler for one or two channels: the very filters and
    float arithmetic of juce::dsp::Oversampling<float> with half-band polyphase IIR
    stages at maximum quality and integer latency, in the same order, so the output is
    bit for bit JUCE's. What differs is how it runs: each sample goes through both
    channels and both polyphase paths at once, four lanes [left direct, right direct,
    left delayed, right delayed] (Voies<float>: one SSE register on x86, four floats stepped alike
    elsewhere: the same operations, the same bits), with the states in registers for a
    block, and the inner rates kept interleaved.

    One thing differs by design: called with fewer channels than it was built for, the
    unused channel's states stand still, where JUCE's inner stages run it on stale data.

    Construction allocates; monter and descendre do not. */
class Surechantillonneur
{
public:
    static constexpr int maxSections = 16; ///< all-pass sections per stage and direction; JUCE's have at most 7

    /** facteur 2, 4 or 8; canaux 1 or 2; tailleBloc the largest base-rate block. */
    Surechantillonneur (int facteur, int canaux, int tailleBloc);

    /** Clears every state, like juce::dsp::Oversampling::reset. */
    void reinitialiser() noexcept;

    /** Latency in base-rate samples, JUCE's getLatencyInSamples (an integer). */
    float latence() const noexcept { return latenceTotale; }

    int facteur() const noexcept { return 1 << (int) etages.size(); }

    /** Up-samples the block (at most the prepared size, at most the prepared channels)
        into the oversampler's own buffers, returned as a block of n·facteur samples. */
    juce::dsp::AudioBlock<float> monter (const juce::dsp::AudioBlock<const float>& base) noexcept;

    /** Down-samples what the last monter returned (changed in place by the caller) into
        `base`, which gives the channel and sample counts. */
    void descendre (juce::dsp::AudioBlock<float>& base) noexcept;

private:
    /** One 2× stage: up and down all-pass coefficients (direct path first, then the
        delayed one, as JUCE stores them) and each channel's states. */
    struct Etage
    {
        int directesMontee = 0, retardeesMontee = 0, directesDescente = 0, retardeesDescente = 0;
        float alphaMontee[maxSections] {}, alphaDescente[maxSections] {};
        float etatMontee[2][maxSections] {}, etatDescente[2][maxSections] {};
        float retardDescente[2] {};
        std::vector<float> entrelace; ///< this stage's output at twice its input rate, [L R L R …]
    };

    std::vector<Etage> etages;
    std::vector<float> haut[2]; ///< top rate, one buffer per channel
    float* voiesHaut[2] {};     ///< their pointers: a block refers to this array
    int canaux = 2, tailleBloc = 0;
    float latenceTotale = 0.0f;

    // The integer-latency fractional delay after the last down stage (JUCE's Thiran
    // delay line: y = x[n−1] + α·(x[n] − y[n−1])).
    bool avecRetardFractionnaire = false;
    float alphaRetard = 0.0f;
    float entreePrecedente[2] {}, sortiePrecedente[2] {};

    JUCE_DECLARE_NON_COPYABLE (Surechantillonneur)
};
} // namespace korvane
