// Wall time of one whole auto-calibration analysis of a 6 s stereo capture (14 engine runs
// on one thread) for each sound version, with its runs on one thread and spread over the
// analysis's threads. The user waits for it after the listen.
// Arguments: the sample rate (default 48000), then the threads to spread over (default:
// as many as the plug-in takes on the cores this process may use, e.g. under taskset).
#include "autocalibration/Analyses.h"
#include "autocalibration/FilsAnalyse.h"
#include "engine_legacy/Magnetophone11.h"
#include "engine/TablesBande.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace korvane;

namespace
{
/** Six seconds of a peaky two-tone track with a slow envelope, like a played part. */
juce::AudioBuffer<float> capture (double fs)
{
    const int n = (int) (6.0 * fs);
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        const double enveloppe = 0.6 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 1.7 * t);
        const double attaque = std::exp (-std::fmod (t, 0.25) * 18.0);
        const double x = enveloppe
                         * (0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t)
                            + 0.4 * attaque * std::sin (2.0 * juce::MathConstants<double>::pi * 1870.0 * t));
        b.setSample (0, i, (float) (creteZeroVu * 2.0 * x));
        b.setSample (1, i, (float) (creteZeroVu * 2.0 * x * 0.9));
    }
    return b;
}

/** CPU time of the whole process, ms: with the wall time, how busy the threads were. */
double tempsProcesseurMs()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

/** The median wall time, ms, of a few analyses. */
template <typename Analyse>
double mesurer (const char* nom, int fils, Analyse&& analyse)
{
    constexpr int repetitions = 3;
    std::vector<double> durees;
    double processeur = 0.0;
    juce::String texte;
    for (int k = 0; k < repetitions; ++k)
    {
        const double debut = juce::Time::getMillisecondCounterHiRes();
        const double debutProcesseur = tempsProcesseurMs();
        texte = analyse (fils).texte;
        durees.push_back (juce::Time::getMillisecondCounterHiRes() - debut);
        processeur += tempsProcesseurMs() - debutProcesseur;
    }
    std::sort (durees.begin(), durees.end());
    std::printf ("%s, %2d thread%s: wall median %.0f ms (best %.0f, worst %.0f); CPU mean %.0f ms (%d runs)\n  %s\n",
                 nom, fils, fils > 1 ? "s" : " ", durees[repetitions / 2], durees.front(), durees.back(),
                 processeur / repetitions, repetitions, texte.toRawUTF8());
    return durees[repetitions / 2];
}
} // namespace

int main (int argc, char** argv)
{
    const double fs = argc > 1 ? std::atof (argv[1]) : 48000.0;
    const int pool = argc > 2 ? std::max (1, std::atoi (argv[2])) : korvane::autoreglage::filsAnalyse();

    cpu_set_t coeurs;
    CPU_ZERO (&coeurs);
    sched_getaffinity (0, sizeof (coeurs), &coeurs);
    std::printf ("%.0f Hz, 6 s stereo; %d cores for this process, the pool takes %d threads\n", fs, CPU_COUNT (&coeurs),
                 pool);

    // As in the plug-in, where the analysis's own thread computes too, below normal priority.
    korvane::autoreglage::baisserPriorite();
    // The processor's first preparation builds the process-wide tables before any click.
    Magnetophone().preparer (fs, 512, 2, 0);
    Magnetophone11().preparer (fs, 512, 2, 0);

    const auto audio = capture (fs);
    using korvane::autoreglage::Abandon;
    for (const auto& [nom, analyse] :
         { std::pair<const char*, std::function<korvane::autoreglage::Resultat (int)>> { "SON 2.0",
                                                                                         [&] (int fils) {
        return korvane::autoreglage::analyser (audio, fs, {}, Abandon::jamais(), fils);
                                                                                        } },
           { "SON 1.1", [&] (int fils) {
                return korvane::autoreglage::analyser11 (audio, fs, 30.0f, false, Abandon::jamais(), fils);
            } } })
    {
        const double seul = mesurer (nom, 1, analyse);
        const double reparti = mesurer (nom, pool, analyse);
        std::printf ("%s: with the pool, %.0f %% of the wall time on one thread\n\n", nom, 100.0 * reparti / seul);
    }
    return 0;
}
