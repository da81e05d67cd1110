// processBlock speed, as real-time factor, and the cost of prepareToPlay.
// Stereo, blocks of 512, pink noise at 0 VU (−18 dBFS RMS).
#include "core/SorvettaProcessor.h"
#include "commun/JeuInstructions.h"
#include "support/SignauxEssai.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// CPU time of this thread: seconds of one core, whatever else the machine runs.
struct Horloge
{
    using time_point = double;
    // Reads the CPU time this thread has used, as seconds in a double, so time spent in other
    // threads or processes is not counted.
    static double now()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
    }
};

// Elapsed CPU seconds of this thread since a reading taken earlier with Horloge::now().
double secondesDepuis (double debut)
{
    return Horloge::now() - debut;
}

using korvane::essais::bruitRose;
using korvane::essais::regler;

// Returns seconds of audio processed per second of this thread's CPU time, using a fresh processor
// each call; for example, 10 s at 48 kHz gives 187 blocks per window (2 × 48000 / 512 = 187.5,
// truncated).
double facteurTempsReel (double fs, bool lourd, double secondesAudio)
{
    constexpr int bloc = 512;
    SorvettaProcessor p;
    // The heavy settings are applied before prepareToPlay, so the preparation already sees them.
    if (lourd)
    {
        regler (p, "drive", 24.0f);
        regler (p, "ips", 1.0f);
        regler (p, "ecoute", 3.0f);
        regler (p, "bruit", 1.0f);
        regler (p, "pleurage", 100.0f);
    }
    p.setRateAndBufferSizeDetails (fs, bloc);
    p.prepareToPlay (fs, bloc);

    // Two seconds of noise per channel, each channel with its own seed.
    const int longueur = (int) fs * 2;
    const auto gauche = bruitRose (longueur, 0x2545F491u), droite = bruitRose (longueur, 0x9E3779B9u);
    juce::AudioBuffer<float> buffer (2, bloc);
    juce::MidiBuffer midi;
    int position = 0;
    auto unBloc = [&] {
        // Wraps to the start when a whole block no longer fits: 96000 samples at 48 kHz hold 187
        // full blocks, so the last 256 samples are never played.
        if (position + bloc > longueur)
            position = 0;
        buffer.copyFrom (0, 0, gauche.data() + position, bloc);
        buffer.copyFrom (1, 0, droite.data() + position, bloc);
        position += bloc;
        p.processBlock (buffer, midi);
    };

    // fs / bloc is truncated, so this runs 93 blocks at 48 kHz.
    for (int i = 0; i < (int) (fs / bloc); ++i) // one second to settle
        unBloc();

    // The best of five windows: other load on the machine only ever slows a window down.
    const int blocs = (int) (secondesAudio / 5 * fs / bloc);
    double meilleur = 0.0;
    for (int fenetre = 0; fenetre < 5; ++fenetre)
    {
        const auto debut = Horloge::now();
        for (int i = 0; i < blocs; ++i)
            unBloc();
        // Audio seconds in the window over CPU seconds; the maximum keeps the fastest window.
        meilleur = std::max (meilleur, blocs * (double) bloc / fs / secondesDepuis (debut));
    }
    return meilleur;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    if (std::getenv ("KORVANE_BASE") != nullptr) // the baseline x86-64 code instead of the detected one
        forcerJeuInstructions (JeuInstructions::base);
    // Seconds of audio per case, shared among the five windows.
    const double secondes = argc > 1 ? std::atof (argv[1]) : 10.0;

    {
        SorvettaProcessor p;
        p.setRateAndBufferSizeDetails (48000, 512);
        auto debut = Horloge::now();
        p.prepareToPlay (48000, 512);
        std::printf ("prepareToPlay, first in the process (builds the tape tables): %8.2f ms\n",
                     secondesDepuis (debut) * 1000);
        double pire = 0, total = 0;
        for (int i = 0; i < 10; ++i)
        {
            debut = Horloge::now();
            // Even passes prepare at 48 kHz and odd ones at 44.1 kHz, so every repeated call
            // changes the rate.
            p.prepareToPlay (i % 2 ? 44100 : 48000, 512);
            const double ms = secondesDepuis (debut) * 1000;
            pire = std::max (pire, ms);
            total += ms;
        }
        std::printf ("prepareToPlay, repeated: mean %.2f ms, worst %.2f ms\n", total / 10, pire);
    }

    std::printf (
        "\nprocessBlock, stereo, 512 samples, pink noise at -18 dBFS RMS (best of five windows over %.0f s per case)\n",
        secondes);
    std::printf ("%10s %22s %22s\n", "rate", "default settings", "heaviest settings");
    // A positive second argument measures only that rate, with the default settings.
    const double seule = argc > 2 ? std::atof (argv[2]) : 0.0; // one rate, default settings only
    if (seule > 0)
    {
        std::printf ("%8.1f k %20.1fx\n", seule / 1000, facteurTempsReel (seule, false, secondes));
        return 0;
    }
    // Each rate is measured twice, default then heavy settings, each with its own processor.
    for (double fs : { 44100.0, 48000.0, 96000.0 })
        std::printf ("%8.1f k %20.1fx %20.1fx\n", fs / 1000, facteurTempsReel (fs, false, secondes),
                     facteurTempsReel (fs, true, secondes));
    return 0;
}
