// Audio as a host's audio thread runs it: Thru is a pure delay of the reported latency,
// and the process call allocates nothing.
#include "AudioHote.h"

namespace
{
// The generator has a fixed seed, so every call returns the same samples, uniformly spread between
// -0.25 and +0.25 on each channel.
juce::AudioBuffer<float> bruit (int canaux, int longueur)
{
    juce::AudioBuffer<float> b (canaux, longueur);
    juce::Random alea (1234);
    for (int c = 0; c < canaux; ++c)
        for (int i = 0; i < longueur; ++i)
            b.setSample (c, i, (alea.nextFloat() * 2.0f - 1.0f) * 0.25f);
    return b;
}

const Verification audio (60, "audio", [] (Contexte& c) {
    // Each block size gets a fresh instance, because the reported latency may differ with the
    // block size it was prepared for.
    for (const int bloc : { 512, 64 })
    {
        auto instance = c.creerInstance (48000.0, bloc);
        // A failed instance ends the whole check, including the block sizes still to come.
        if (instance == nullptr)
            return;
        const int latence = instance->getLatencySamples();
        c.note ("block " + juce::String (bloc) + ": latency " + juce::String (latence) + " samples, tail "
                + juce::String (instance->getTailLengthSeconds()) + " s");
        c.verifier (instance->getTailLengthSeconds() == 0.0, "no tail");

        // A normalised value of 0 selects Thru. If no parameter is named "Mode", the instance runs
        // with its default setting.
        if (auto* mode = parametreNomme (*instance, "Mode"))
            reglerNormalise (*mode, 0.0f); // Thru

        const auto entree = bruit (2, 48000);
        const auto r = traiterSurFilAudio (*instance, entree, bloc);

        bool identique = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < entree.getNumSamples(); ++i)
            {
                // The expected output is the input shifted by the latency, with exact zeros before
                // it. For example, with a latency of 64, output sample 64 must equal input sample
                // 0, and samples 0 to 63 must be 0.
                const float attendu = i >= latence ? entree.getSample (ch, i - latence) : 0.0f;
                identique = identique && r.sortie.getSample (ch, i) == attendu;
            }
        c.verifier (identique, "Thru returns the input, " + juce::String (latence) + " samples late, bit for bit");
        c.verifier (r.allocations == 0,
                    "no heap allocation on the audio thread (" + juce::String (r.allocations) + " seen)");
        // Mutex locks are only reported here; unlike allocations, they do not fail the check.
        c.note (juce::String (r.verrous) + " mutex lock(s) on the audio thread (the host's and the wrapper's own)");
        instance->releaseResources();
    }
});

// A host may hand over blocks longer than the maximum it prepared for: they must sound as the
// same audio in blocks of that maximum, and allocate nothing either.
const Verification blocsLongs (61, "blocs longs", [] (Contexte& c) {
    constexpr int prepare = 64;
    auto instance = c.creerInstance (48000.0, prepare);
    // The twin gets the same parameters and the same input, but in blocks of exactly the prepared
    // size, and serves as the reference output.
    auto jumeau = c.creerInstance (48000.0, prepare);
    if (instance == nullptr || jumeau == nullptr)
        return;

    const auto entree = bruit (2, 48000);
    // The irregular sizes include blocks just over the prepared size, several times larger, a
    // single sample, and one longer than a second at 48 kHz.
    const auto r =
        traiterSurFilAudio (*instance, entree, std::vector<int> { 65, 100, 8192, 3 * prepare + 5, 1, 20000 });
    const auto t = traiterSurFilAudio (*jumeau, entree, prepare);

    // The largest absolute difference over both channels must be exactly zero: the output has to
    // match sample for sample, not just closely.
    float ecart = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < entree.getNumSamples(); ++i)
            ecart = juce::jmax (ecart, std::abs (r.sortie.getSample (ch, i) - t.sortie.getSample (ch, i)));
    c.verifier (ecart == 0.0f, "blocks of 65 to 20000 samples, prepared for 64, sound as blocks of 64 (largest "
                               "difference "
                                   + juce::String (ecart) + ")");
    c.verifier (r.allocations == 0, "no heap allocation on the audio thread in blocks longer than prepared ("
                                        + juce::String (r.allocations) + " seen)");
});
} // namespace
