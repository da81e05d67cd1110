/*
 * Serves the tape-formula tables: three-percent levels and gains by formula, calibration level and
 * bias step, read from built-in data or computed once on first use. Each accessor first makes sure
 * the tables exist, then clamps its indices so out-of-range formulas or levels read the nearest
 * edge.
 */
#include "engine/TablesBande.h"

#include "commun/Decibels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace korvane
{
namespace
{
// Filled on first use only where the tables are not kept as data.
TablesFormules calculees;
// Counts computations for remplissagesTablesFormules; relaxed order is enough because it only
// counts.
std::atomic<int> remplissages { 0 };
[[maybe_unused]] std::once_flag unSeulRemplissage;

// When the tables are computed, this refers to `calculees`, which holds values only after
// construireTablesFormules has run.
const TablesFormules& tables = tablesEnDonnees ? tablesFormulesDonnees : calculees;

int bornerFormule (int indice) noexcept
{
    return std::clamp (indice, 0, nombreFormules - 1);
}

int bornerCal (int indice) noexcept
{
    return std::clamp (indice, 0, nombreNiveauxCal - 1);
}

[[maybe_unused]] void remplir()
{
    calculees = calculerTablesFormules (0);
    remplissages.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

const double (&tableNiveauxTroisPourcent)[nombreFormules] = tables.niveaux;
const double (&tableGainsFormules)[nombreFormules][nombreNiveauxCal][nombrePasPolarisation] = tables.gains;

double amplitudeCalibree (const TablesFormules& t, int formule, int cal) noexcept
{
    // The dB gap between the calibration level and the formula's reference level, turned into a
    // linear factor, scales the three-percent level.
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
    return tables.niveaux[bornerFormule (formule)];
}

double amplitudeCal (int formule, int cal)
{
    construireTablesFormules();
    return amplitudeCalibree (tables, bornerFormule (formule), bornerCal (cal));
}

double gainFormule (int formule, int cal, double polarisation)
{
    construireTablesFormules();
    // A NaN bias reads the first step rather than an undefined index.
    const double b = polarisation > 0.0 ? std::min (polarisation, 1.0) : 0.0;
    constexpr int dernierPas = nombrePasPolarisation - 1;
    const double x = b * dernierPas;
    // Capping i at dernierPas − 1 keeps g[i + 1] in range: at bias 1, x = dernierPas, i =
    // dernierPas − 1, and weight 1 returns the last step.
    const int i = std::min ((int) std::floor (x), dernierPas - 1);
    const double* g = tables.gains[bornerFormule (formule)][bornerCal (cal)];
    return g[i] + (g[i + 1] - g[i]) * (x - i);
}
} // namespace korvane
