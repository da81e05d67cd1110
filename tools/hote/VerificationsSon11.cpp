// The sound of version 1.1 as a host reaches it: through a saved project. A chunk that
// selects it restores, runs the legacy engine with the same latency, and flipping the
// sound version by restoring states while the audio thread runs stays safe.
#include "AudioHote.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

namespace
{
/** Whether the plug-in's chunk inside a host-side state holds this text. */
bool contient (const juce::MemoryBlock& etat, const char* quoi)
{
    // The host-side state is a binary XML whose "IComponent" child holds the plug-in's own chunk
    // in base64. It is decoded and searched as raw bytes, and the function returns false when the
    // blob is not XML or has no such child.
    auto xml = juce::AudioProcessor::getXmlFromBinary (etat.getData(), (int) etat.getSize());
    auto* composant = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    if (composant == nullptr)
        return false;
    juce::MemoryBlock octets;
    octets.fromBase64Encoding (composant->getAllSubText());
    return std::string (static_cast<const char*> (octets.getData()), octets.getSize()).find (quoi) != std::string::npos;
}

// Fixed input: seed 99, a 110 Hz sine at 0.4 on the left, 1650 Hz at 0.3 on the right, each plus
// noise within ±0.025. Time is counted at 48 kHz whatever rate the instance runs at.
juce::AudioBuffer<float> musique (int longueur)
{
    juce::AudioBuffer<float> b (2, longueur);
    juce::Random alea (99);
    for (int i = 0; i < longueur; ++i)
    {
        const double t = i / 48000.0;
        b.setSample (0, i,
                     (float) (0.4 * std::sin (2 * 3.141592653589793 * 110 * t)) + (alea.nextFloat() - 0.5f) * 0.05f);
        b.setSample (1, i,
                     (float) (0.3 * std::sin (2 * 3.141592653589793 * 1650 * t)) + (alea.nextFloat() - 0.5f) * 0.05f);
    }
    return b;
}

// Exact sample equality. b must have at least a's channels and samples.
bool egaux (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;
    return true;
}

bool finie (const juce::AudioBuffer<float>& a)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (! std::isfinite (a.getSample (c, i)))
                return false;
    return true;
}

// Rank 91 follows this one, so the switching test runs after the legacy engine has been checked on
// its own.
const Verification son11 (90, "sound of version 1.1", [] (Contexte& c) {
    auto courant = c.creerInstance();
    if (courant == nullptr)
        return;
    // The latency and state of a default instance are the version-2 reference for the comparisons
    // below.
    const int latence = courant->getLatencySamples();
    juce::MemoryBlock etat2;
    courant->getStateInformation (etat2);

    // A project from before 2.0: no "moteur" and no "drive" (both names spoiled in place).
    const auto ancien = remplacer (etat2, { { "moteur=\"2\"", "moteuX=\"2\"" }, { "id=\"drive\"", "id=\"drivX\"" } });
    // An empty block means the old chunk could not be derived, so nothing below would test the
    // legacy path.
    c.verifier (ancien.getSize() > 0, "an old project's chunk can be made from a saved one");
    if (ancien.getSize() == 0)
        return;

    auto legacy = c.creerInstance();
    auto legacyThru = c.creerInstance();
    // Both instances take the same old chunk; messages are pumped after each restore so deferred
    // work completes before either is inspected.
    for (auto* i : { legacy.get(), legacyThru.get() })
    {
        i->setStateInformation (ancien.getData(), (int) ancien.getSize());
        pomperMessages();
    }
    juce::MemoryBlock relu;
    legacy->getStateInformation (relu);
    c.verifier (contient (relu, "moteur=\"1\""), "the old project opens in version 1 and saves \"moteur\" = 1");
    if (auto* entree = parametreNomme (*legacy, "Input"))
        c.verifier (std::abs (entree->getValue() - 0.25f) < 1e-6f,
                    "input drive derived from the bias: " + entree->getCurrentValueAsText() + " dB (bias 30 gives -3)");
    c.verifier (legacy->getLatencySamples() == latence,
                "same latency as version 2: " + juce::String (legacy->getLatencySamples()) + " samples");

    // The legacy engine ignores the monitor mode; the current one is a pure delay in Thru.
    if (auto* mode = parametreNomme (*legacyThru, "Mode"))
        reglerNormalise (*mode, 0.0f);
    // One second of input at 48 kHz, run through all three instances in blocks of 512.
    const auto entree = musique (48000);
    const auto r1 = traiterSurFilAudio (*legacy, entree, 512);
    const auto r1Thru = traiterSurFilAudio (*legacyThru, entree, 512);
    const auto r2 = traiterSurFilAudio (*courant, entree, 512);
    // getMagnitude covers every channel over all 48000 samples, so a peak above 0.05 anywhere
    // counts as sound.
    c.verifier (finie (r1.sortie) && r1.sortie.getMagnitude (0, 48000) > 0.05f, "version 1 produces sound");
    // legacyThru was switched to Thru and legacy was not, so identical output shows the legacy
    // engine ignores Mode.
    c.verifier (egaux (r1.sortie, r1Thru.sortie), "version 1 does not follow the 2.0 monitor mode (legacy engine)");
    c.verifier (! egaux (r1.sortie, r2.sortie), "version 1 sounds different from version 2");
    c.verifier (r1.allocations == 0,
                "no heap allocation on the audio thread in version 1 (" + juce::String (r1.allocations) + " seen)");
});

const Verification bascule (91, "sound-version switch while audio runs", [] (Contexte& c) {
    auto instance = c.creerInstance (48000.0, 256);
    if (instance == nullptr)
        return;
    const int latence = instance->getLatencySamples();
    juce::MemoryBlock etat2;
    instance->getStateInformation (etat2);
    // etat1 differs from etat2 only in the version attribute, so each restore below flips just the
    // sound version.
    const auto etat1 = remplacer (etat2, { { "moteur=\"2\"", "moteur=\"1\"" } });
    if (etat1.getSize() == 0)
    {
        c.verifier (false, "a version-1 chunk can be made from a saved one");
        return;
    }

    std::atomic<bool> fin { false };
    std::atomic<long> blocs { 0 }, nonFinis { 0 };
    // The audio thread refills the buffer with noise (seed 5) before each block because
    // processBlock works in place. It counts blocks and those with any non-finite sample, sleeping
    // 200 µs between blocks so restores interleave with processing.
    std::thread audio ([&] {
        juce::AudioBuffer<float> b (2, 256);
        juce::MidiBuffer midi;
        juce::Random alea (5);
        while (! fin.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    b.setSample (ch, i, (alea.nextFloat() - 0.5f) * 0.5f);
            instance->processBlock (b, midi);
            if (! finie (b))
                ++nonFinis;
            ++blocs;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    // Even i restores version 1 and odd i version 2, so the last restore (i = 19) leaves version
    // 2, which is what the check after the loop expects.
    for (int i = 0; i < 20; ++i)
    {
        const auto& etat = i % 2 == 0 ? etat1 : etat2;
        instance->setStateInformation (etat.getData(), (int) etat.getSize());
        pomperMessages (10);
    }
    // Waiting for at least ten more blocks makes sure audio runs with the final state before the
    // thread is stopped.
    const long avant = blocs.load();
    while (blocs.load() < avant + 10)
        std::this_thread::yield();
    // fin is set before join, because the loop only exits once it sees fin.
    fin = true;
    audio.join();

    juce::MemoryBlock fin2;
    instance->getStateInformation (fin2);
    c.verifier (contient (fin2, "moteur=\"2\""), "the last restored version is in effect");
    c.verifier (nonFinis.load() == 0, juce::String (blocs.load()) + " blocks around 20 switches, all finite");
    c.verifier (instance->getLatencySamples() == latence,
                "the latency stays at " + juce::String (latence) + " samples");
});
} // namespace
