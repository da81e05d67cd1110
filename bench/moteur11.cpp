// First preparation of the legacy engine (which reads the process-wide bias-gain and
// loudness-compensation tables kept as data on x86-64, and elsewhere builds them: 21
// analyses and 114 offline runs) and the engine's real-time factor,
// stereo, 512-sample blocks at 48 kHz, with the processor's default settings.
// Run: build/bench/bench_moteur11 [--table] [--base] [seconds per window, default 2]
// (--base: the baseline x86-64 code)

#include "commun/JeuInstructions.h"
#include "engine_legacy/CompensationNiveau11.h"
#include "engine_legacy/Magnetophone11.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace korvane;

namespace
{
double tempsFil()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}
} // namespace

int main (int argc, char** argv)
{
    constexpr double fs = 48000.0;
    constexpr int bloc = 512;
    double secondesFenetre = 2.0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--base") == 0)
            forcerJeuInstructions (JeuInstructions::base);
        else if (std::atof (argv[i]) > 0.0)
            secondesFenetre = std::atof (argv[i]);

    auto moteur = std::make_unique<Magnetophone11>();
    const double t0 = juce::Time::getMillisecondCounterHiRes();
    moteur->preparer (fs, bloc, 2, 0);
    const double premiere = juce::Time::getMillisecondCounterHiRes() - t0;

    const double t1 = juce::Time::getMillisecondCounterHiRes();
    moteur->preparer (fs, bloc, 2, 0);
    const double suivante = juce::Time::getMillisecondCounterHiRes() - t1;

    std::printf ("first preparation (tables read or built): %.1f ms\n", premiere);
    std::printf ("later preparation:                       %.2f ms\n", suivante);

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

    // A music-like signal, block by block; the best of five windows (2 s each by default) of the
    // thread's CPU time, so other load on the machine does not count.
    const int blocsParFenetre = (int) (secondesFenetre * fs / bloc);
    std::vector<float> gauche (bloc), droite (bloc);
    Magnetophone11::Reglages reglages;
    reglages.pleurage = 20.0f;
    juce::Random alea (1);
    double meilleur = 0.0;
    int position = 0;
    for (int fenetre = 0; fenetre < 5; ++fenetre)
    {
        double duree = 0.0;
        for (int b = 0; b < blocsParFenetre; ++b, position += bloc)
        {
            for (int i = 0; i < bloc; ++i)
            {
                const double t = (position + i) / fs;
                gauche[(size_t) i] =
                    (float) (0.3 * std::sin (2 * 3.141592653589793 * 110 * t) + 0.05 * (alea.nextFloat() - 0.5f));
                droite[(size_t) i] =
                    (float) (0.3 * std::sin (2 * 3.141592653589793 * 165 * t) + 0.05 * (alea.nextFloat() - 0.5f));
            }
            float* canaux[2] = { gauche.data(), droite.data() };
            const double debut = tempsFil();
            moteur->traiter (canaux, 2, bloc, reglages, nullptr);
            duree += tempsFil() - debut;
        }
        meilleur = std::max (meilleur, blocsParFenetre * (double) bloc / fs / duree);
    }
    std::printf ("legacy engine, stereo, %d-sample blocks at 48 kHz: real-time factor %.1fx (%.1f %% of one core)\n",
                 bloc, meilleur, 100.0 / meilleur);
    return 0;
}
