// The tape engine alone, in ns per stereo sample: at the usual oversampling, and at 1x,
// where the model takes an eighth of its steps and the stages around it (record EQ and
// limiter, playback EQ, hiss, wow, meters) are most of the time. Stereo, chunks of 512,
// pink noise at 0 VU (−18 dBFS RMS) or silence. Each figure is the best of many short
// windows: other load on the machine only ever slows a window down.
//   bench_etages [windows]    (KORVANE_BASE=1: the baseline x86-64 code)
#include "commun/JeuInstructions.h"
#include "engine/Magnetophone.h"
#include "support/SignauxEssai.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

using namespace korvane;

namespace
{
double secondesProcessus()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

struct Cas
{
    const char* nom;
    Magnetophone::Reglages reglages;
    bool silence;
};

double nanosecondesParEchantillon (const Cas& c, int facteur, int fenetres)
{
    constexpr double fs = 48000.0;
    constexpr int bloc = 512;
    Magnetophone m;
    m.preparer (fs, bloc, 2, facteur);

    const int longueur = (int) fs;
    std::vector<float> gauche = korvane::essais::bruitRose (longueur, 0x2545F491u);
    std::vector<float> droite = korvane::essais::bruitRose (longueur, 0x9E3779B9u);
    if (c.silence)
    {
        std::fill (gauche.begin(), gauche.end(), 0.0f);
        std::fill (droite.begin(), droite.end(), 0.0f);
    }
    std::vector<float> g (bloc), d (bloc);
    int position = 0;
    auto unBloc = [&] {
        if (position + bloc > longueur)
            position = 0;
        std::copy_n (gauche.data() + position, bloc, g.data());
        std::copy_n (droite.data() + position, bloc, d.data());
        position += bloc;
        float* canaux[2] = { g.data(), d.data() };
        m.traiter (canaux, 2, bloc, c.reglages, nullptr);
    };

    for (int i = 0; i < (int) (fs / bloc); ++i) // one second to settle
        unBloc();
    constexpr int blocsParFenetre = 8;
    double meilleur = 1e30;
    for (int f = 0; f < fenetres; ++f)
    {
        const double debut = secondesProcessus();
        for (int i = 0; i < blocsParFenetre; ++i)
            unBloc();
        meilleur = std::min (meilleur, (secondesProcessus() - debut) / (blocsParFenetre * bloc));
    }
    return meilleur * 1e9;
}
} // namespace

int main (int argc, char** argv)
{
    if (std::getenv ("KORVANE_BASE") != nullptr)
        forcerJeuInstructions (JeuInstructions::base);
    const int fenetres = argc > 1 ? std::max (1, std::atoi (argv[1])) : 200;

    Magnetophone::Reglages lourd;
    lourd.drive = 24.0f;
    lourd.ips = 1;
    lourd.bruit = true;
    lourd.pleurage = 100.0f;
    const Cas cas[] = { { "default", {}, false }, { "heaviest", lourd, false }, { "silence", {}, true } };

    std::printf ("tape engine, 48 kHz stereo, ns per sample (best of %d windows of 4096 samples)\n", fenetres);
    std::printf ("%10s %12s %12s\n", "", "8x", "1x");
    for (const auto& c : cas)
        std::printf ("%10s %12.1f %12.1f\n", c.nom, nanosecondesParEchantillon (c, 8, fenetres),
                     nanosecondesParEchantillon (c, 1, fenetres));
    return 0;
}
