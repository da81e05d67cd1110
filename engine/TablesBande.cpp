#include "engine/TablesBande.h"

#include "commun/Decibels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace
{
// Filled on first use only where the tables are not kept as data.
TablesFormules calculees;
std::atomic<int> remplissages { 0 };
[[maybe_unused]] std::once_flag unSeulRemplissage;

const TablesFormules& tables = tablesEnDonnees ? tablesFormulesDonnees : calculees;

int borner (int indice) noexcept
{
    return std::clamp (indice, 0, 3);
}

[[maybe_unused]] void remplir()
{
    calculees = calculerTablesFormules (0);
    remplissages.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

const double (&tableNiveauxTroisPourcent)[4] = tables.niveaux;
const double (&tableGainsFormules)[4][4][21] = tables.gains;

double amplitudeCalibree (const TablesFormules& t, int formule, int cal) noexcept
{
    return decibelsEnGain (niveauxCal[cal] - formulesBande[formule].niveauReference) * t.niveaux[formule];
}

void construireTablesFormules()
{
    if constexpr (! tablesEnDonnees)
        std::call_once (unSeulRemplissage, remplir);
}

int remplissagesTablesFormules() noexcept
{
    return remplissages.load (std::memory_order_relaxed);
}

double niveauTroisPourcent (int formule)
{
    construireTablesFormules();
    return tables.niveaux[borner (formule)];
}

double amplitudeCal (int formule, int cal)
{
    construireTablesFormules();
    return amplitudeCalibree (tables, borner (formule), borner (cal));
}

double gainFormule (int formule, int cal, double polarisation)
{
    construireTablesFormules();
    // A NaN bias reads the first step rather than an undefined index.
    const double b = polarisation > 0.0 ? std::min (polarisation, 1.0) : 0.0;
    const double x = b * 20.0;
    const int i = std::min ((int) std::floor (x), 19);
    const double* g = tables.gains[borner (formule)][borner (cal)];
    return g[i] + (g[i + 1] - g[i]) * (x - i);
}
