// The host's bypass (the wrapper's own parameter, as JUCE's hosts switch it): bypassed, the
// input comes out as late as the reported latency says, and switching does not click.
#include "AudioHote.h"

#include <cmath>

namespace
{
// Returns the index of the sample with the largest magnitude. On a tie the earlier index wins,
// because only a strictly larger value replaces it.
int positionDuMaximum (const juce::AudioBuffer<float>& b, int canal)
{
    int meilleur = 0;
    for (int i = 1; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (canal, i)) > std::abs (b.getSample (canal, meilleur)))
            meilleur = i;
    return meilleur;
}

// Returns the largest absolute difference between consecutive samples in the range [debut, fin).
// It returns 0 when the range holds fewer than two samples.
float plusGrandPas (const juce::AudioBuffer<float>& b, int canal, int debut, int fin)
{
    float pas = 0.0f;
    for (int i = debut + 1; i < fin; ++i)
        pas = juce::jmax (pas, std::abs (b.getSample (canal, i) - b.getSample (canal, i - 1)));
    return pas;
}

const Verification impulsion (62, "bypass keeps time", [] (Contexte& c) {
    // Six cases in all: three sample rates, each in stereo and in mono. The buffer holds 4096
    // samples, with a single 0.5 impulse at sample 1000.
    constexpr int bloc = 512, position = 1000;
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
        for (const int canaux : { 2, 1 })
        {
            auto contournee = c.creerInstance (fs, bloc, canaux);
            auto traitee = c.creerInstance (fs, bloc, canaux);
            // A failed instance ends the whole check, skipping any remaining rate and channel
            // combinations.
            if (contournee == nullptr || traitee == nullptr)
                return;
            c.verifier (contournee->getBypassParameter() != nullptr, "the wrapper's bypass parameter is there");
            const int latence = contournee->getLatencySamples();

            juce::AudioBuffer<float> entree (canaux, 8 * bloc);
            entree.clear();
            for (int ch = 0; ch < canaux; ++ch)
                entree.setSample (ch, position, 0.5f);
            // The callback returns true for every block, so this instance stays bypassed for the
            // whole buffer.
            const auto r = traiterSurFilAudio (*contournee, entree, { bloc }, [] (int) { return true; });
            // The processed instance is not checked against a target. Its peak position only
            // appears in the report, next to the bypassed one.
            const auto t = traiterSurFilAudio (*traitee, entree, bloc);

            bool exacte = true;
            for (int ch = 0; ch < canaux; ++ch)
                for (int i = 0; i < entree.getNumSamples(); ++i)
                    exacte = exacte && r.sortie.getSample (ch, i) == (i == position + latence ? 0.5f : 0.0f);
            const juce::String ou = juce::String (fs / 1000.0, 1) + " kHz " + (canaux == 1 ? "mono" : "stereo");
            c.verifier (exacte, ou + ": an impulse at sample " + juce::String (position) + " comes out bypassed at "
                                    + juce::String (positionDuMaximum (r.sortie, 0)) + ", alone (processed: peak at "
                                    + juce::String (positionDuMaximum (t.sortie, 0)) + "; latency "
                                    + juce::String (latence) + ")");
            c.verifier (r.allocations == 0, ou + ": nothing allocated on the audio thread while bypassed ("
                                                + juce::String (r.allocations) + " seen)");
        }
});

const Verification sansClic (63, "bypass switched without a click", [] (Contexte& c) {
    // A 220 Hz tone at 48 kHz, bypassed from the start, then switched four times while it
    // plays, in both sounds. Starting bypassed puts the first parameter change of the audio
    // thread in its first block, which is not counted: the wrapper's thread_local flag there
    // gets its storage from glibc on a thread's first use inside a loaded module, once.
    constexpr double fs = 48000.0;
    constexpr int bloc = 256;
    for (const char* son : { "SON 2.0", "SON 1.1" })
    {
        auto instance = c.creerInstance (fs, bloc);
        if (instance == nullptr)
            return;
        if (juce::String (son) == "SON 1.1")
        {
            // The legacy sound is a saved project's choice.
            juce::MemoryBlock etat;
            instance->getStateInformation (etat);
            const auto etat1 = remplacer (etat, { { "moteur=\"2\"", "moteur=\"1\"" } });
            c.verifier (etat1.getSize() > 0, "a version-1 chunk can be made from a saved one");
            instance->setStateInformation (etat1.getData(), (int) etat1.getSize());
            pomperMessages();
        }
        juce::AudioBuffer<float> entree (2, 48000);
        for (int i = 0; i < entree.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                entree.setSample (ch, i,
                                  (float) (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / fs)));
        // The switches fall at the starts of blocks 40, 80, 120 and 160, which are samples 10240,
        // 20480, 30720 and 40960.
        const int bascules[] = { 40 * bloc, 80 * bloc, 120 * bloc, 160 * bloc };
        // The callback counts how many switch points lie at or before the block start; an even
        // count means bypassed. So blocks 0 to 39 are bypassed, 40 to 79 processed, 80 to 119
        // bypassed, 120 to 159 processed, and from 160 on bypassed again.
        const auto r = traiterSurFilAudio (*instance, entree, { bloc }, [&] (int debut) {
            int n = 0;
            for (int b : bascules)
                n += debut >= b ? 1 : 0;
            return n % 2 == 0;
        });
        // All three windows start at block 20 (sample 5120), so the opening blocks are left out.
        // The steady processed window begins 10 blocks after the first switch so the processing
        // has settled. Only channel 0 is measured; both channels carry the same tone.
        const float contourne = plusGrandPas (r.sortie, 0, 20 * bloc, bascules[0]);
        const float regime = plusGrandPas (r.sortie, 0, bascules[0] + 10 * bloc, bascules[1]);
        const float tout = plusGrandPas (r.sortie, 0, 20 * bloc, entree.getNumSamples());
        // Passing means no step is more than a quarter larger than the steadier of the two paths.
        // Bypassed, a 0.1 tone at 220 Hz and 48 kHz steps by at most about 0.1 × 2π × 220 / 48000
        // ≈ 0.0029.
        c.verifier (tout < 1.25f * juce::jmax (regime, contourne),
                    juce::String (son) + ": largest step with bypass switched four times " + juce::String (tout, 5)
                        + ", steady " + juce::String (regime, 5) + " processed, " + juce::String (contourne, 5)
                        + " bypassed");
        c.verifier (r.allocations == 0, juce::String (son) + ": nothing allocated on the audio thread while switching ("
                                            + juce::String (r.allocations) + " seen)");
        c.note (juce::String (r.verrous) + " mutex lock(s) on the audio thread (the host's and the wrapper's own)");
    }
});
} // namespace
