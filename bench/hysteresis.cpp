// Cost of the tape tables' one-time fill and of one step of the hysteresis model.
#include "engine/AnalyseHarmonique.h"
#include "engine/EtageSaturation.h"
#include "commun/JeuInstructions.h"
#include "engine/Hysteresis.h"
#include "engine/TablesBande.h"
#include "tests/engine/HysteresisLitteral.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace korvane;

namespace
{
constexpr double deuxPi = 6.283185307179586;
constexpr int longueur = 4096;

/** What the model sees at 8 × 48 kHz: a sine through the pre-shaper. */
std::vector<double> sinus (double amplitude, double frequence, double w)
{
    std::vector<double> x (longueur);
    for (int n = 0; n < longueur; ++n)
        x[(size_t) n] = preformagePair (amplitude * std::sin (deuxPi * frequence * n / 384000.0), w);
    return x;
}

std::vector<double> bruitBlanc (double amplitude)
{
    std::mt19937 generateur (1);
    std::uniform_real_distribution<double> loi (-amplitude, amplitude);
    std::vector<double> x (longueur);
    for (auto& v : x)
        v = loi (generateur);
    return x;
}

template <class Modele = Hysteresis>
void mesurerPas (benchmark::State& etat, const std::vector<double>& entree)
{
    Modele h;
    h.k = 0.6;
    h.c = 0.881;
    h.kc = 0.005 / ((1.0 - h.c) * h.k);
    for (auto _ : etat)
        for (double x : entree)
            benchmark::DoNotOptimize (h.traiter (x));
    etat.SetItemsProcessed (etat.iterations() * (int64_t) entree.size());
}

/** Two channels, both models stepped in the same sample loop. */
template <class Modele = Hysteresis>
void mesurerDeuxCanaux (benchmark::State& etat, const std::vector<double>& entree)
{
    Modele g, d;
    for (Modele* h : { &g, &d })
    {
        h->c = 0.881;
        h->kc = 0.005 / ((1.0 - h->c) * h->k);
    }
    for (auto _ : etat)
        for (double x : entree)
        {
            benchmark::DoNotOptimize (g.traiter (x));
            benchmark::DoNotOptimize (d.traiter (-0.9 * x));
        }
    etat.SetItemsProcessed (etat.iterations() * 2 * (int64_t) entree.size());
}

/** Two channels through Hysteresis::traiterDeux. */
void mesurerPaire (benchmark::State& etat, const std::vector<double>& entree)
{
    Hysteresis g, d;
    for (Hysteresis* h : { &g, &d })
    {
        h->c = 0.881;
        h->kc = 0.005 / ((1.0 - h->c) * h->k);
    }
    double yg = 0.0, yd = 0.0;
    for (auto _ : etat)
        for (double x : entree)
        {
            Hysteresis::traiterDeux (g, x, yg, d, -0.9 * x, yd);
            benchmark::DoNotOptimize (yg);
            benchmark::DoNotOptimize (yd);
        }
    etat.SetItemsProcessed (etat.iterations() * 2 * (int64_t) entree.size());
}

using FonctionBloc = void (*) (Hysteresis&, const double*, double*, Hysteresis&, const double*, double*, int);

// The engines run the model inside their chunk functions, built for baseline x86-64 and
// for x86-64-v3: each block routine in both builds.
KORVANE_VERSION_BASE void blocPaire (Hysteresis& a, const double* xa, double* ya, Hysteresis& b, const double* xb,
                                     double* yb, int n)
{
    Hysteresis::traiterDeuxBloc (a, xa, ya, b, xb, yb, n);
}
KORVANE_VERSION_V3 void blocPaireV3 (Hysteresis& a, const double* xa, double* ya, Hysteresis& b, const double* xb,
                                     double* yb, int n)
{
    Hysteresis::traiterDeuxBloc (a, xa, ya, b, xb, yb, n);
}
// The alternative the block routine is measured against: each model alone, its steps
// one chain after the other.
KORVANE_VERSION_BASE void seuls (Hysteresis& a, const double* xa, double* ya, Hysteresis& b, const double* xb,
                                 double* yb, int n)
{
    for (int i = 0; i < n; ++i)
    {
        ya[i] = a.traiter (xa[i]);
        yb[i] = b.traiter (xb[i]);
    }
}
KORVANE_VERSION_V3 void seulsV3 (Hysteresis& a, const double* xa, double* ya, Hysteresis& b, const double* xb,
                                 double* yb, int n)
{
    for (int i = 0; i < n; ++i)
    {
        ya[i] = a.traiter (xa[i]);
        yb[i] = b.traiter (xb[i]);
    }
}

/** Two channels through a block routine, 512 samples at a time; the right channel is
    the left one scaled by −0.9, or its own input when given. */
void mesurerBloc (benchmark::State& etat, const std::vector<double>& entree, FonctionBloc bloc = blocPaire,
                  const std::vector<double>* autre = nullptr)
{
    Hysteresis g, d;
    for (Hysteresis* h : { &g, &d })
        h->regler (0.6, 0.881);
    std::vector<double> droite (entree.size()), yg (entree.size()), yd (entree.size());
    for (size_t i = 0; i < entree.size(); ++i)
        droite[i] = autre != nullptr ? (*autre)[i] : -0.9 * entree[i];
    for (auto _ : etat)
    {
        for (size_t i = 0; i < entree.size(); i += 512)
            bloc (g, entree.data() + i, yg.data() + i, d, droite.data() + i, yd.data() + i,
                  (int) std::min<size_t> (512, entree.size() - i));
        benchmark::DoNotOptimize (yg.data());
        benchmark::DoNotOptimize (yd.data());
    }
    etat.SetItemsProcessed (etat.iterations() * 2 * (int64_t) entree.size());
}

/** Pink-ish noise (three one-poles of white noise) as the oversampled field of a channel. */
std::vector<double> bruitColore (double amplitude, unsigned graine)
{
    std::mt19937 generateur (graine);
    std::normal_distribution<double> loi (0.0, 1.0);
    std::vector<double> x (longueur);
    double lent = 0.0, moyen = 0.0;
    for (auto& v : x)
    {
        const double w = loi (generateur);
        lent = 0.99 * lent + 0.1 * w;
        moyen = 0.9 * moyen + 0.3 * w;
        v = amplitude * (lent + moyen + 0.5 * w);
    }
    return x;
}

/** The block routine and the models alone, in both builds, on one pair of signals. */
void enregistrerBlocs (const char* nom, std::vector<double> gauche, std::vector<double> droite)
{
    const std::pair<const char*, FonctionBloc> routines[] = {
        { "Bloc", blocPaire }, { "BlocV3", blocPaireV3 }, { "Seuls", seuls }, { "SeulsV3", seulsV3 }
    };
    for (const auto& [routine, fonction] : routines)
    {
        const FonctionBloc f = fonction;
        benchmark::RegisterBenchmark ((std::string ("BM_Hysteresis") + routine + nom).c_str(),
                                      [gauche, droite, f] (benchmark::State& etat) {
            mesurerBloc (etat, gauche, f, &droite);
        });
    }
}

void BM_HysteresisTraiterTypique (benchmark::State& etat)
{
    mesurerPas (etat, sinus (0.73, 1000.0, 0.0082));
}

// +20 dB of drive into the limiter's ceiling at 5 kHz: about 7 steps per sample.
void BM_HysteresisTraiterFort (benchmark::State& etat)
{
    mesurerPas (etat, sinus (8.8, 5000.0, 0.0082));
}

// Worst case: full-scale white noise, up to 64 steps per segment.
void BM_HysteresisTraiterBruitPlein (benchmark::State& etat)
{
    mesurerPas (etat, bruitBlanc (8.8));
}

void BM_HysteresisDeuxCanauxTypique (benchmark::State& etat)
{
    mesurerDeuxCanaux (etat, sinus (0.73, 1000.0, 0.0082));
}

void BM_HysteresisDeuxCanauxFort (benchmark::State& etat)
{
    mesurerDeuxCanaux (etat, sinus (8.8, 5000.0, 0.0082));
}

void BM_HysteresisPaireTypique (benchmark::State& etat)
{
    mesurerPaire (etat, sinus (0.73, 1000.0, 0.0082));
}

void BM_HysteresisPaireFort (benchmark::State& etat)
{
    mesurerPaire (etat, sinus (8.8, 5000.0, 0.0082));
}

void BM_HysteresisPaireBruitPlein (benchmark::State& etat)
{
    mesurerPaire (etat, bruitBlanc (8.8));
}

void BM_HysteresisBlocBruitPlein (benchmark::State& etat)
{
    mesurerBloc (etat, bruitBlanc (8.8));
}

// The same steps through the model as first written, for comparison.
void BM_LitteralTraiterTypique (benchmark::State& etat)
{
    mesurerPas<litteral::Hysteresis> (etat, sinus (0.73, 1000.0, 0.0082));
}

void BM_LitteralTraiterFort (benchmark::State& etat)
{
    mesurerPas<litteral::Hysteresis> (etat, sinus (8.8, 5000.0, 0.0082));
}

void BM_LitteralDeuxCanauxTypique (benchmark::State& etat)
{
    mesurerDeuxCanaux<litteral::Hysteresis> (etat, sinus (0.73, 1000.0, 0.0082));
}

void BM_LitteralDeuxCanauxFort (benchmark::State& etat)
{
    mesurerDeuxCanaux<litteral::Hysteresis> (etat, sinus (8.8, 5000.0, 0.0082));
}

void BM_LimiteurDoux (benchmark::State& etat)
{
    const auto entree = sinus (3.0, 1000.0, 0.0);
    const double a = 1.0 - std::exp (-deuxPi * 60.0 / 384000.0);
    double lf = 0.0;
    for (auto _ : etat)
        for (double x : entree)
            benchmark::DoNotOptimize (limiteurDoux (x, lf, a));
    etat.SetItemsProcessed (etat.iterations() * (int64_t) entree.size());
}

// One analysis of the table fill, alone and four side by side (per analysis).
void BM_AnalyseHarmoniquesSeule (benchmark::State& etat)
{
    for (auto _ : etat)
        benchmark::DoNotOptimize (analyserHarmoniques (1.4, 0.8, 0.881, 0.0082));
}

void BM_AnalyseHarmoniquesParQuatre (benchmark::State& etat)
{
    const double amplitudes[4] = { 1.4, 1.37, 1.35, 1.345 }, w[4] = { 0.0082, 0.0082, 0.0082, 0.0082 };
    for (auto _ : etat)
    {
        Hysteresis modeles[4] = { modeleAnalyse (0.8, 0.881), modeleAnalyse (0.6, 0.881), modeleAnalyse (0.5, 0.881),
                                  modeleAnalyse (0.45, 0.881) };
        Harmoniques resultats[4];
        mesurerHarmoniquesEnsemble (modeles, amplitudes, w, resultats);
        benchmark::DoNotOptimize (resultats);
    }
    etat.SetItemsProcessed (etat.iterations() * 4);
}

// The analyses behind the tables, as a process runs them where they are not kept as data
// (and as the tests and the generator do).
void BM_CalculerTablesFormules (benchmark::State& etat)
{
    for (auto _ : etat)
        benchmark::DoNotOptimize (calculerTablesFormules (0));
}

void BM_ConstruireTablesFormulesAppelsSuivants (benchmark::State& etat)
{
    construireTablesFormules();
    for (auto _ : etat)
        construireTablesFormules();
}
} // namespace

BENCHMARK (BM_CalculerTablesFormules)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_ConstruireTablesFormulesAppelsSuivants);
BENCHMARK (BM_HysteresisTraiterTypique);
BENCHMARK (BM_HysteresisTraiterFort);
BENCHMARK (BM_HysteresisTraiterBruitPlein);
BENCHMARK (BM_HysteresisDeuxCanauxTypique);
BENCHMARK (BM_HysteresisDeuxCanauxFort);
BENCHMARK (BM_HysteresisPaireTypique);
BENCHMARK (BM_HysteresisPaireFort);
BENCHMARK (BM_HysteresisPaireBruitPlein);
BENCHMARK (BM_HysteresisBlocBruitPlein);
BENCHMARK (BM_LitteralTraiterTypique);
BENCHMARK (BM_LitteralTraiterFort);
BENCHMARK (BM_LitteralDeuxCanauxTypique);
BENCHMARK (BM_LitteralDeuxCanauxFort);
BENCHMARK (BM_LimiteurDoux);
BENCHMARK (BM_AnalyseHarmoniquesSeule)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_AnalyseHarmoniquesParQuatre)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    auto moinsNeufDixiemes = [] (std::vector<double> x) {
        for (auto& v : x)
            v *= -0.9;
        return x;
    };
    enregistrerBlocs ("Typique", sinus (0.73, 1000.0, 0.0082), moinsNeufDixiemes (sinus (0.73, 1000.0, 0.0082)));
    enregistrerBlocs ("Fort", sinus (8.8, 5000.0, 0.0082), moinsNeufDixiemes (sinus (8.8, 5000.0, 0.0082)));
    enregistrerBlocs ("BruitColore", bruitColore (0.6, 1), bruitColore (0.6, 2));
    enregistrerBlocs ("BruitColoreFort", bruitColore (3.0, 3), bruitColore (3.0, 4));
    enregistrerBlocs ("Silence", std::vector<double> (longueur, 0.0), std::vector<double> (longueur, 0.0));
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
