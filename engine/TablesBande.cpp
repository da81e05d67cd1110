#include "engine/TablesBande.h"

#include "engine/AnalyseHarmonique.h"
#include "engine/Decibels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace
{
double niveaux[4];
double gains[4][4][21];
std::atomic<int> remplissages { 0 };
std::once_flag unSeulRemplissage;

int borner (int indice) noexcept { return std::clamp (indice, 0, 3); }

double amplitudeCalibree (int f, int cal) noexcept
{
    return decibelsEnGain (niveauxCal[cal] - formulesBande[f].niveauReference) * niveaux[f];
}

void remplir()
{
    // c and w of the model at 30 % bias.
    constexpr double c30 = 0.881, w30 = 0.0082;

    for (int f = 0; f < 4; ++f)
    {
        double lo = std::log (0.05), hi = std::log (30.0);
        for (int i = 0; i < 22; ++i)
        {
            const double mid = (lo + hi) / 2.0;
            const auto mesure = analyserHarmoniques (std::exp (mid), formulesBande[f].k, c30, w30);
            if (mesure.thd < 0.03) // a NaN distortion counts as too much
                lo = mid;
            else
                hi = mid;
        }
        niveaux[f] = std::exp ((lo + hi) / 2.0);
    }

    for (int f = 0; f < 4; ++f)
        for (int cal = 0; cal < 4; ++cal)
        {
            const double amplitude = amplitudeCalibree (f, cal);
            for (int j = 0; j <= 20; ++j)
            {
                const double b = j / 20.0;
                gains[f][cal][j] = analyserHarmoniques (amplitude, formulesBande[f].k,
                                                        0.95 - 0.23 * b, coefficientPair (b)).gain;
            }
        }

    remplissages.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

const double (&tableNiveauxTroisPourcent)[4] = niveaux;
const double (&tableGainsFormules)[4][4][21] = gains;

void construireTablesFormules()
{
    std::call_once (unSeulRemplissage, remplir);
}

int remplissagesTablesFormules() noexcept
{
    return remplissages.load (std::memory_order_relaxed);
}

double niveauTroisPourcent (int formule)
{
    construireTablesFormules();
    return niveaux[borner (formule)];
}

double amplitudeCal (int formule, int cal)
{
    construireTablesFormules();
    return amplitudeCalibree (borner (formule), borner (cal));
}

double gainFormule (int formule, int cal, double polarisation)
{
    construireTablesFormules();
    // A NaN bias reads the first step rather than an undefined index.
    const double b = polarisation > 0.0 ? std::min (polarisation, 1.0) : 0.0;
    const double x = b * 20.0;
    const int i = std::min ((int) std::floor (x), 19);
    const double* g = gains[borner (formule)][borner (cal)];
    return g[i] + (g[i + 1] - g[i]) * (x - i);
}
