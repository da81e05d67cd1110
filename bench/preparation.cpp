// Wall-clock cost of the first prepareToPlay of a process (which makes the process-wide
// tables ready) and of a repeated one, 48 kHz, blocks of 512, stereo.
//
// The first preparation happens once per process, so the program re-runs itself as
// fresh child processes, one per round, and reports medians. Pin it to fewer cores with
// taskset: the children inherit the affinity.
//
// Run: build/bench/bench_preparation [rounds]     (default 9 rounds)
//      taskset -c 0,1 build/bench/bench_preparation
//      build/bench/bench_preparation --parts       (one process: each table alone, the rest of
//                                                   the preparation, then the computation of
//                                                   the tables kept as data)
//      build/bench/bench_preparation --premiere    (one process, one first preparation and
//                                                   nothing else: what a profiler records)
//      perf record -e cpu-clock --call-graph dwarf -- sh -c 'for i in $(seq 20); do build/bench/bench_preparation --premiere; done'
//
// "cores busy" is the CPU time of all threads over the wall time: on a machine that
// other work keeps busy it shows how many cores the fill actually got.
#include "core/SorvettaProcessor.h"
#include "engine/AnalyseHarmonique.h"
#include "engine/Magnetophone.h"
#include "engine/TableInterpolation.h"
#include "engine/TablesBande.h"
#include "engine_legacy/CompensationNiveau11.h"
#include "engine_legacy/Magnetophone11.h"
#include "engine_legacy/TableGainPolarisation11.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korvane;

namespace
{
double maintenantMs()
{
    using namespace std::chrono;
    return duration<double, std::milli> (steady_clock::now().time_since_epoch()).count();
}

double processeurMs()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e3 * (double) t.tv_sec + 1e-6 * (double) t.tv_nsec;
}

template <typename Fonction>
double chronometrer (Fonction&& fn)
{
    const double debut = maintenantMs();
    fn();
    return maintenantMs() - debut;
}

double mediane (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

std::string chargeMachine()
{
    char texte[128] = {};
    if (FILE* f = std::fopen ("/proc/loadavg", "r"))
    {
        if (std::fgets (texte, sizeof texte, f) == nullptr)
            texte[0] = 0;
        std::fclose (f);
    }
    std::string s (texte);
    while (! s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

int coeursPermis()
{
    cpu_set_t ensemble;
    CPU_ZERO (&ensemble);
    return sched_getaffinity (0, sizeof ensemble, &ensemble) == 0 ? CPU_COUNT (&ensemble) : 0;
}

// One child: the first preparation, then the median of `repetitions` repeated ones.
int enfant (int repetitions)
{
    juce::ScopedJuceInitialiser_GUI juce;
    SorvettaProcessor p;
    p.setRateAndBufferSizeDetails (48000, 512);
    const double cpu0 = processeurMs();
    const double premiere = chronometrer ([&] { p.prepareToPlay (48000, 512); });
    const double cpuPremiere = processeurMs() - cpu0;
    std::vector<double> suivantes;
    for (int i = 0; i < repetitions; ++i)
        suivantes.push_back (chronometrer ([&] { p.prepareToPlay (48000, 512); }));
    std::printf ("%.3f %.3f %.3f\n", premiere, mediane (suivantes), cpuPremiere);
    return 0;
}

void ligne (const char* quoi, double ms)
{
    std::printf ("%-50s %8.1f ms\n", quoi, ms);
}

// One child: each process-wide table timed alone, in the order the first preparation
// reaches them, then what is left of the first prepareToPlay; last, the computation of
// the tables kept as data, which only the tests and their generator run.
int parties()
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::printf ("cores allowed: %d, load average: %s\n", coeursPermis(), chargeMachine().c_str());
    if constexpr (! tablesEnDonnees)
        ligne ("analysis waves (ondesAnalyse):", chronometrer ([] { ondesAnalyse(); }));
    ligne (tablesEnDonnees ? "legacy bias-gain table (read as data):" : "legacy bias-gain table (21 analyses):",
           chronometrer ([] { tableGainPolarisation11(); }));
    ligne (tablesEnDonnees ? "legacy level compensation (read as data):" : "legacy level compensation (114 runs):",
           chronometrer ([] { tablesCompensation11(); }));
    ligne (tablesEnDonnees ? "tape tables (read as data):" : "tape tables (22 bisection steps + 84 gains):",
           chronometrer ([] { construireTablesFormules(); }));
    std::unique_ptr<SorvettaProcessor> p;
    ligne ("SorvettaProcessor constructor:", chronometrer ([&] { p = std::make_unique<SorvettaProcessor>(); }));
    p->setRateAndBufferSizeDetails (48000, 512);
    ligne ("first prepareToPlay, tables ready:", chronometrer ([&] { p->prepareToPlay (48000, 512); }));
    ligne ("second prepareToPlay:", chronometrer ([&] { p->prepareToPlay (48000, 512); }));
    // What each engine instance spends on its first preparation, and its share that the
    // interpolation kernel of its wow & flutter delays takes.
    auto bande = std::make_unique<Magnetophone>();
    ligne ("  a fresh tape engine, first preparation:", chronometrer ([&] { bande->preparer (48000, 512, 2, 0); }));
    ligne ("  the same, second preparation:", chronometrer ([&] { bande->preparer (48000, 512, 2, 0); }));
    auto ancien = std::make_unique<Magnetophone11>();
    ligne ("  a fresh legacy engine, first preparation:", chronometrer ([&] { ancien->preparer (48000, 512, 2, 0); }));
    ligne ("  the same, second preparation:", chronometrer ([&] { ancien->preparer (48000, 512, 2, 0); }));
    std::vector<float> noyau;
    ligne ("  of a first one, the interpolation kernel:",
           chronometrer ([&] { tableInterpolation::construire (noyau); }));
    if constexpr (tablesEnDonnees)
    {
        ligne ("not at load, the analysis waves (ondesAnalyse):", chronometrer ([] { ondesAnalyse(); }));
        ligne ("not at load, computing the bias-gain table:", chronometrer ([] { calculerTableGainPolarisation11(); }));
        ligne ("not at load, computing the level compensation:",
               chronometrer ([] { construireTablesCompensation11 (0); }));
        ligne ("not at load, computing the tape tables:", chronometrer ([] { calculerTablesFormules (0); }));
    }
    return 0;
}

std::string cheminProgramme()
{
    char chemin[4096] = {};
    const ssize_t n = readlink ("/proc/self/exe", chemin, sizeof chemin - 1);
    return n > 0 ? std::string (chemin, (size_t) n) : std::string();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--enfant") == 0)
        return enfant (5);
    if (argc > 1 && std::strcmp (argv[1], "--premiere") == 0)
        return enfant (0);
    if (argc > 1 && std::strcmp (argv[1], "--parts") == 0)
        return parties();

    const int rondes = argc > 1 ? std::max (1, std::atoi (argv[1])) : 9;
    const std::string commande = "'" + cheminProgramme() + "' --enfant";

    std::printf ("prepareToPlay at 48 kHz, block 512, stereo; %d fresh processes, %d cores allowed of %u\n", rondes,
                 coeursPermis(), std::thread::hardware_concurrency());
    std::printf ("load average before: %s\n", chargeMachine().c_str());

    std::vector<double> premieres, suivantes, cpus;
    for (int r = 0; r < rondes; ++r)
    {
        FILE* tube = popen (commande.c_str(), "r");
        double a = 0, b = 0, c = 0;
        const bool lu = tube != nullptr && std::fscanf (tube, "%lf %lf %lf", &a, &b, &c) == 3;
        if (tube != nullptr)
            pclose (tube);
        if (! lu)
        {
            std::fprintf (stderr, "round %d: the child process gave no figures\n", r);
            return 1;
        }
        premieres.push_back (a);
        suivantes.push_back (b);
        cpus.push_back (c);
        std::printf ("  round %d: first %7.1f ms (CPU %7.1f ms, %.1f cores busy on average), repeated %6.2f ms\n",
                     r + 1, a, c, c / a, b);
    }

    std::printf ("load average after:  %s\n", chargeMachine().c_str());
    std::printf ("first prepareToPlay:    median %7.1f ms  (min %.1f, max %.1f)  CPU time of all threads %.1f ms\n",
                 mediane (premieres), *std::min_element (premieres.begin(), premieres.end()),
                 *std::max_element (premieres.begin(), premieres.end()), mediane (cpus));
    std::printf ("repeated prepareToPlay: median %7.2f ms\n", mediane (suivantes));
    return 0;
}
