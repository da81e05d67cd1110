// The capture handed between the host's preparation thread, the audio thread and the
// auto-calibration's tick on the message thread. Run under ThreadSanitizer as well.
#include "autocalibration/Auto.h"
#include "support/AccesEssaisAuto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using korvane::autoreglage::Abandon;
using korvane::autoreglage::Auto;
using korvane::autoreglage::Resultat;

namespace
{
/** An auto-calibration whose analysis returns at once and whose clock jumps 30 s at every
    look, so that each tick ends the listen. */
struct AutoEssai
{
    AutoEssai()
    {
        reglage.installerAnalyse ([] (const juce::AudioBuffer<float>&, double, const Abandon&) { return Resultat {}; });
        AccesEssaisAuto::horloge (reglage) = [this] { return instant += 30000.0; };
    }

    /** One click and the tick that ends the listen, as if the capture were already full
        enough to be analysed, then the tick that collects the (empty) result. */
    void ecouterUneFois()
    {
        reglage.lancer();
        AccesEssaisAuto::position (reglage).store (2 * 44100);
        reglage.timerCallback();
        while (reglage.lireEtat() == Auto::enCalcul)
        {
            std::this_thread::yield();
            reglage.timerCallback();
        }
        reglage.stopTimer();
    }

    void ecouterPendant (int millisecondes)
    {
        const auto fin = juce::Time::getMillisecondCounter() + (juce::uint32) millisecondes;
        while (juce::Time::getMillisecondCounter() < fin)
            ecouterUneFois();
    }

    Auto reglage;
    double instant = 0.0;
};
} // namespace

TEST (CaptureConcurrente, LaFinDUneEcouteEtUnePreparationSurUnAutreFilNeSeCroisentPas)
{
    AutoEssai essai;
    essai.reglage.preparer (44100.0, 2);

    std::atomic<bool> fin { false };
    std::thread hote ([&] {
        for (int k = 0; ! fin.load(); ++k)
            essai.reglage.preparer (k % 2 == 0 ? 96000.0 : 44100.0, 2);
    });
    essai.ecouterPendant (400);
    fin.store (true);
    hote.join();

    // Whatever the preparation did meanwhile, the capture it left is whole and usable.
    EXPECT_TRUE (essai.reglage.lireCapacite() == 264600 || essai.reglage.lireCapacite() == 576000);
}

TEST (CaptureConcurrente, LAudioCaptureSansVerrouPendantQueLHotePrepareEtQueLeTicFinitLEcoute)
{
    AutoEssai essai;
    essai.reglage.preparer (48000.0, 2);

    juce::AudioBuffer<float> bloc (2, 512);
    for (int i = 0; i < 512; ++i)
        for (int c = 0; c < 2; ++c)
            bloc.setSample (c, i, 0.5f * std::sin (0.05f * (float) i));

    std::atomic<bool> fin { false };
    std::thread audio ([&] {
        while (! fin.load())
            essai.reglage.capturer (bloc);
    });
    std::thread hote ([&] {
        for (int k = 0; ! fin.load(); ++k)
        {
            essai.reglage.preparer (k % 2 == 0 ? 96000.0 : 48000.0, 1 + k % 2);
            std::this_thread::yield();
        }
    });
    essai.ecouterPendant (400);
    fin.store (true);
    audio.join();
    hote.join();

    EXPECT_LE (essai.reglage.lirePosition(), essai.reglage.lireCapacite());
}
