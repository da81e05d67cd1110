// How long the host's thread waits when it destroys an instance while AUTO computes: the
// processor listens to 6 s of a played part, its analysis starts, and 200 ms into it the
// processor is destroyed. Optional arguments: the sample rates (default 48000 96000 192000 384000).
#include "core/SorvettaProcessor.h"
#include "engine/TablesBande.h"
#include "support/SignauxEssai.h"

#include "autocalibration/Signaux.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace korvane;

namespace
{
using korvane::autoreglage::Auto;

int etat (SorvettaProcessor& p)
{
    return p.reglageAuto.lireEtat();
}

/** Milliseconds the destructor took, or a negative value when the analysis did not start. */
double attenteDestruction (double fs)
{
    constexpr int bloc = 512;
    auto p = std::make_unique<SorvettaProcessor>();
    korvane::essais::regler (*p, "ecoute", 0.0f); // Thru: the listen itself costs little
    p->setRateAndBufferSizeDetails (fs, bloc);
    p->prepareToPlay (fs, bloc);

    p->reglageAuto.lancer();
    const auto piste = signaux::partie (6.1, fs, (float) creteZeroVu); // a little more than the capture holds
    juce::AudioBuffer<float> buffer (2, bloc);
    juce::MidiBuffer midi;
    for (int debut = 0; debut + bloc <= piste.getNumSamples(); debut += bloc)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, piste, c, debut, bloc);
        p->processBlock (buffer, midi);
    }

    const auto limite = juce::Time::getMillisecondCounter() + 5000;
    while (etat (*p) != Auto::enCalcul && juce::Time::getMillisecondCounter() < limite)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    if (etat (*p) != Auto::enCalcul)
        return -1.0;
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    const double debut = juce::Time::getMillisecondCounterHiRes();
    p.reset();
    return juce::Time::getMillisecondCounterHiRes() - debut;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<double> frequences;
    for (int i = 1; i < argc; ++i)
        frequences.push_back (std::atof (argv[i]));
    if (frequences.empty())
        frequences = { 48000.0, 96000.0, 192000.0, 384000.0 };

    for (const double fs : frequences)
        std::printf ("%.0f Hz: the destructor waited %.0f ms\n", fs, attenteDestruction (fs));
    return 0;
}
