// What the network member costs: the snapshot it renders every 250 ms while connected,
// and how long a processor takes to go when its member is between connection attempts.
#include "core/SorvettaProcessor.h"
#include "network/TexteJson.h"

#include <benchmark/benchmark.h>

namespace
{
juce::ScopedJuceInitialiser_GUI& juce()
{
    static juce::ScopedJuceInitialiser_GUI initialiseur;
    return initialiseur;
}

void instantaneEnTexte (benchmark::State& etat)
{
    juce();
    SorvettaProcessor processeur;
    size_t octets = 0;
    for (auto _ : etat)
    {
        auto texte = korvane::reseau::texteJson (SorvettaProcessor::instantaneParametres (processeur.parametres));
        octets = (size_t) texte.getNumBytesAsUTF8();
        benchmark::DoNotOptimize (texte);
    }
    etat.counters["octets"] = (double) octets;
}
BENCHMARK (instantaneEnTexte)->Unit (benchmark::kMicrosecond);

void destructionSansChef (benchmark::State& etat)
{
    juce();
    for (auto _ : etat)
    {
        etat.PauseTiming();
        auto processeur = std::make_unique<SorvettaProcessor>();
        juce::Thread::sleep (50); // the member has failed its first pass and waits
        etat.ResumeTiming();
        processeur.reset();
    }
}
BENCHMARK (destructionSansChef)->Unit (benchmark::kMillisecond)->Iterations (20);
} // namespace

BENCHMARK_MAIN();
