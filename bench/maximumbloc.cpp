// What a host's maximum block costs prepareToPlay: wall time and the growth of the peak
// resident memory, at 48 kHz, stereo, for each maximum given (default 512, 64 Ki and 4 Mi
// samples). Each measure runs in a fresh child process whose process-wide tables are
// already built by a first preparation at 512, so only what depends on the maximum is seen;
// medians over the rounds.
//
// Run: build/bench/bench_maximumbloc [rounds] [maximum…]      (default 5 rounds)
//      taskset -c 7 build/bench/bench_maximumbloc 5 512 65536 4194304
#include "core/SorvettaProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
struct Mesure
{
    double ms = 0.0;
    double mio = 0.0; // growth of the peak resident memory, MiB
};

double picResidentMio()
{
    rusage u {};
    getrusage (RUSAGE_SELF, &u);
    return (double) u.ru_maxrss / 1024.0;
}

Mesure mesurer (int maximum)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SorvettaProcessor tables;
    tables.setRateAndBufferSizeDetails (48000.0, 512);
    tables.prepareToPlay (48000.0, 512);

    SorvettaProcessor p;
    const double avant = picResidentMio();
    const auto debut = std::chrono::steady_clock::now();
    p.setRateAndBufferSizeDetails (48000.0, maximum);
    p.prepareToPlay (48000.0, maximum);
    const auto fin = std::chrono::steady_clock::now();
    return { std::chrono::duration<double, std::milli> (fin - debut).count(), picResidentMio() - avant };
}

/** One measure in a child process, handed back through a pipe. */
Mesure dansUnEnfant (int maximum)
{
    int tube[2];
    if (pipe (tube) != 0)
        std::exit (1);
    const pid_t enfant = fork();
    if (enfant == 0)
    {
        close (tube[0]);
        const auto m = mesurer (maximum);
        const bool ecrit = write (tube[1], &m, sizeof m) == (ssize_t) sizeof m;
        _exit (ecrit ? 0 : 1);
    }
    close (tube[1]);
    Mesure m;
    const bool lu = read (tube[0], &m, sizeof m) == (ssize_t) sizeof m;
    close (tube[0]);
    int statut = 0;
    waitpid (enfant, &statut, 0);
    if (! lu || ! WIFEXITED (statut) || WEXITSTATUS (statut) != 0)
    {
        std::fprintf (stderr, "the child for %d failed\n", maximum);
        std::exit (1);
    }
    return m;
}

double mediane (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    const int tours = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;
    std::vector<int> maxima;
    for (int i = 2; i < argc; ++i)
        maxima.push_back (std::atoi (argv[i]));
    if (maxima.empty())
        maxima = { 512, 64 * 1024, 4 * 1024 * 1024 };

    std::printf ("prepareToPlay at 48 kHz, stereo, after the tables are built; median of %d rounds\n", tours);
    std::printf ("%12s %12s %18s\n", "maximum", "time ms", "peak memory +MiB");
    for (const int maximum : maxima)
    {
        std::vector<double> ms, mio;
        for (int t = 0; t < tours; ++t)
        {
            const auto m = dansUnEnfant (maximum);
            ms.push_back (m.ms);
            mio.push_back (m.mio);
        }
        std::printf ("%12d %12.2f %18.1f\n", maximum, mediane (ms), mediane (mio));
    }
    return 0;
}
