// Saved state, sound-version switch and parameters from several threads at once, as a host
// and the editor drive them: the audio thread processes, the message thread runs JUCE's
// timers (the parameter state's flush among them), and the host's other threads save, load,
// switch and automate. Built with ThreadSanitizer by tests/sanitizers.sh, where any data race
// fails the run; in the ordinary build it shows that nothing deadlocks or throws.
#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace essaiProcesseur;

namespace
{
/** One host block, as JUCE's wrapper runs it: under the callback lock, silence while suspended. */
void blocHote (SorvettaProcessor& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int k)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) (k * buffer.getNumSamples() + i)));
    const juce::ScopedLock verrou (p.getCallbackLock());
    if (p.isSuspended())
        buffer.clear();
    else
        p.processBlock (buffer, midi);
}

juce::MemoryBlock chunkDeVersion (int version)
{
    SorvettaProcessor source;
    regler (source, "drive", version == 1 ? 4.0f : -2.0f);
    regler (source, "ecoute", version == 1 ? 2.0f : 3.0f);
    source.reglerMoteur (version);
    juce::MemoryBlock bloc;
    source.getStateInformation (bloc);
    return bloc;
}
} // namespace

TEST (Concurrence, EtatVersionEtParametresDePlusieursFilsPendantLeTraitement)
{
    const juce::MemoryBlock chunks[] = { chunkDeVersion (1), chunkDeVersion (2) };

    SorvettaProcessor p;
    preparer (p, 48000.0, 64);

    constexpr int tours = 24;
    std::atomic<int> actifs { 0 };
    std::atomic<bool> audioFini { false };
    std::vector<std::thread> fils;
    auto lancer = [&] (auto fonction) {
        ++actifs;
        fils.emplace_back ([&actifs, fonction] {
            fonction();
            --actifs;
        });
    };

    // The host's state thread: save, then load alternately the two versions.
    lancer ([&] {
        for (int i = 0; i < tours; ++i)
        {
            juce::MemoryBlock bloc;
            p.getStateInformation (bloc);
            p.setStateInformation (chunks[i % 2].getData(), (int) chunks[i % 2].getSize());
        }
    });
    // A thread that switches the sound outside the message thread.
    lancer ([&] {
        for (int i = 0; i < tours; ++i)
            p.reglerMoteur (i % 2 == 0 ? 2 : 1);
    });
    // Host automation and text entry, for as long as the others run: the parameter state's
    // timer then writes the tree all along.
    std::atomic<bool> automationFinie { false };
    std::thread automation ([&] {
        for (int i = 0; actifs.load() > 0 || i < 100; ++i)
        {
            for (const char* id : { "drive", "grain", "output", "lien" })
            {
                auto* parametre = p.parametres.getParameter (id);
                parametre->setValueNotifyingHost ((float) ((i * 7) % 11) / 10.0f);
                juce::ignoreUnused (parametre->getValueForText (i % 3 == 0 ? "nan" : "3"));
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        automationFinie = true;
    });
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        for (int k = 0; ! automationFinie.load() || k < 50; ++k)
            blocHote (p, buffer, midi, k);
        audioFini = true;
    });

    // The message thread: JUCE's timers, and the editor's sound switch now and then.
    for (int i = 0; ! audioFini.load(); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        if (i % 5 == 0)
            p.reglerMoteur (i % 10 == 0 ? 1 : 2);
    }
    for (auto& f : fils)
        f.join();
    automation.join();
    audio.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    // Quiet again: the tree and the sound version agree, and a save loads back to itself.
    EXPECT_FALSE (p.isSuspended());
    EXPECT_EQ ((int) p.parametres.state.getProperty ("moteur"), p.versionMoteur());
    juce::MemoryBlock bloc;
    p.getStateInformation (bloc);
    SorvettaProcessor autre;
    autre.setStateInformation (bloc.getData(), (int) bloc.getSize());
    juce::MemoryBlock encore;
    autre.getStateInformation (encore);
    EXPECT_EQ (encore, bloc);
}
