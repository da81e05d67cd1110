// Wall time of one whole auto-calibration analysis of a 6 s stereo 48 kHz capture
// (14 engine runs) for each sound version. The user waits for it after the listen.
#include "autocalibration/Analyses.h"
#include "engine_legacy/Magnetophone11.h"
#include "engine/TablesBande.h"

#include <cmath>
#include <cstdio>
#include <ctime>

using namespace korvane;

namespace
{
/** Six seconds of a peaky two-tone track with a slow envelope, like a played part. */
juce::AudioBuffer<float> capture()
{
    constexpr double fs = 48000.0;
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

/** CPU time of this thread, ms: tells a loaded machine from a slow analysis. */
double tempsProcesseurMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

template <typename Analyse>
void mesurer (const char* nom, Analyse&& analyse)
{
    constexpr int repetitions = 3;
    double total = 0.0, meilleur = 1e300, processeur = 0.0;
    juce::String texte;
    for (int k = 0; k < repetitions; ++k)
    {
        const double debut = juce::Time::getMillisecondCounterHiRes();
        const double debutProcesseur = tempsProcesseurMs();
        texte = analyse().texte;
        const double duree = juce::Time::getMillisecondCounterHiRes() - debut;
        processeur += tempsProcesseurMs() - debutProcesseur;
        total += duree;
        meilleur = std::min (meilleur, duree);
    }
    std::printf ("%s: wall best %.0f ms, mean %.0f ms; CPU mean %.0f ms (%d runs)\n  %s\n", nom, meilleur,
                 total / repetitions, processeur / repetitions, repetitions, texte.toRawUTF8());
}
} // namespace

int main()
{
    // The processor's first preparation builds the process-wide tables before any click.
    Magnetophone().preparer (48000.0, 512, 2, 0);
    Magnetophone11().preparer (48000.0, 512, 2, 0);

    const auto audio = capture();
    mesurer ("SON 2.0 analysis (6 s stereo 48 kHz)",
             [&] { return korvane::autoreglage::analyser (audio, 48000.0, {}); });
    mesurer ("SON 1.1 analysis (6 s stereo 48 kHz)",
             [&] { return korvane::autoreglage::analyser11 (audio, 48000.0, 30.0f, false); });
    return 0;
}
