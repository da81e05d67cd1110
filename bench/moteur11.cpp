// First preparation of the legacy engine (which builds the process-wide bias-gain and
// loudness-compensation tables: 114 offline runs) and the engine's real-time factor,
// stereo, 512-sample blocks at 48 kHz, with the processor's default settings.
// Run: build/bench/bench_moteur11 [--table]

#include "engine_legacy/CompensationNiveau11.h"
#include "engine_legacy/Magnetophone11.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

int main (int argc, char** argv)
{
    constexpr double fs = 48000.0;
    constexpr int bloc = 512;

    auto moteur = std::make_unique<Magnetophone11>();
    const double t0 = juce::Time::getMillisecondCounterHiRes();
    moteur->preparer (fs, bloc, 2, 0);
    const double premiere = juce::Time::getMillisecondCounterHiRes() - t0;

    const double t1 = juce::Time::getMillisecondCounterHiRes();
    moteur->preparer (fs, bloc, 2, 0);
    const double suivante = juce::Time::getMillisecondCounterHiRes() - t1;

    std::printf ("first preparation (builds the tables): %.1f ms\n", premiere);
    std::printf ("later preparation:                     %.2f ms\n", suivante);

    if (argc > 1 && std::strcmp (argv[1], "--table") == 0)
    {
        const auto& t = tablesCompensation11();
        for (int plan = 0; plan < 2; ++plan)
            for (int pas = 0; pas <= 18; ++pas)
                std::printf ("plane %d drive %+3d dB: %+6.2f %+6.2f %+6.2f dB\n", plan, 2 * pas - 12,
                             20 * std::log10 (t[(size_t) (57 * plan + 3 * pas)]),
                             20 * std::log10 (t[(size_t) (57 * plan + 3 * pas + 1)]),
                             20 * std::log10 (t[(size_t) (57 * plan + 3 * pas + 2)]));
    }

    // Ten seconds of a music-like signal, processed block by block.
    const int secondes = 10;
    const int blocs = (int) (secondes * fs / bloc);
    std::vector<float> gauche (bloc), droite (bloc);
    Magnetophone11::Reglages reglages;
    reglages.pleurage = 20.0f;
    juce::Random alea (1);
    double duree = 0.0;
    for (int b = 0; b < blocs; ++b)
    {
        for (int i = 0; i < bloc; ++i)
        {
            const double t = (b * bloc + i) / fs;
            gauche[(size_t) i] = (float) (0.3 * std::sin (2 * 3.141592653589793 * 110 * t) + 0.05 * (alea.nextFloat() - 0.5f));
            droite[(size_t) i] = (float) (0.3 * std::sin (2 * 3.141592653589793 * 165 * t) + 0.05 * (alea.nextFloat() - 0.5f));
        }
        float* canaux[2] = { gauche.data(), droite.data() };
        const double debut = juce::Time::getMillisecondCounterHiRes();
        moteur->traiter (canaux, 2, bloc, reglages, nullptr);
        duree += juce::Time::getMillisecondCounterHiRes() - debut;
    }
    const double reel = 1000.0 * blocs * bloc / fs;
    std::printf ("processing: %.1f ms for %.1f ms of stereo audio: real-time factor %.1f× (%.1f %% of one core)\n",
                 duree, reel, reel / duree, 100.0 * duree / reel);
    return 0;
}
