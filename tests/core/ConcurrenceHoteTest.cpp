// Random host sequences (support/SequenceHote.h) from the threads a host uses at once: the
// audio thread processes blocks of any length under the wrapper's callback lock; the host's
// preparation thread prepares at any rate and maximum block, never while a block runs (as a
// host stops its audio first); the host's state thread saves and loads; the message thread
// names the track, sets parameters (non-finite values included), clicks and ticks AUTO,
// switches the sound, opens and closes the editor, and runs JUCE's timers. Built with
// ThreadSanitizer by tests/sanitizers.sh, where any data race fails the run.
#include "ProcesseurEssai.h"
#include "support/SequenceHote.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using korvane::essais::OctetsAleatoires;
using korvane::essais::SequenceHote;

TEST (ConcurrenceHote, UnHoteQuiFaitToutDeTousSesFilsALaFoisNeFaitNiCourseNiSonNonFini)
{
    SorvettaProcessor p;
    SequenceHote hote (p);
    essaiProcesseur::preparer (p, 48000.0, 512);
    hote.blocPrepare.store (512);

    // The host's own rule: no preparation while a block is processed.
    std::mutex moteurHote;
    std::atomic<bool> fin { false }, nonFini { false };
    std::atomic<int> blocs { 0 };

    std::thread audio ([&] {
        OctetsAleatoires o (1);
        juce::AudioBuffer<float> tampon (2, 8192);
        while (! fin.load())
        {
            {
                const std::lock_guard<std::mutex> garde (moteurHote);
                const juce::ScopedLock rappel (p.getCallbackLock());
                if (! p.isSuspended() && ! hote.traiter (o, tampon))
                    nonFini.store (true);
                ++blocs;
            }
            std::this_thread::yield(); // the host's audio callback comes back, not at once
        }
    });
    std::thread preparation ([&] {
        OctetsAleatoires o (2);
        while (! fin.load())
        {
            {
                const std::lock_guard<std::mutex> garde (moteurHote);
                hote.preparer (o);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });
    std::thread etat ([&] {
        OctetsAleatoires o (3);
        for (int k = 0; ! fin.load(); ++k)
        {
            if (k % 2 == 0)
                hote.sauver();
            else
                hote.charger (o);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    OctetsAleatoires o (4);
    const auto finMessages = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    while (std::chrono::steady_clock::now() < finMessages)
    {
        switch (o.octet() % 8)
        {
            case 0: hote.nommer (o); break;
            case 1:
            case 2: hote.reglerParametre (o); break;
            case 3: hote.cliquerAuto(); break;
            case 4: hote.ticAuto (o); break;
            case 5: hote.changerSon (o); break;
            case 6:
                if (o.octet() % 16 == 0)
                    hote.ouvrirOuFermerEditeur();
                break;
            default: break;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    fin.store (true);
    audio.join();
    preparation.join();
    etat.join();
    hote.finirAuto();
    hote.fermerEditeur();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_FALSE (nonFini.load());
    EXPECT_GT (blocs.load(), 0);
}
