/*
 * Serves the level-compensation table, either kept as data or built once on first call, and reads
 * it by trilinear interpolation over drive, bias and speed weight, clamping each argument to its
 * range.
 */
#include "engine_legacy/CompensationNiveau11.h"

#include "commun/ParametreDrive.h"
#include "engine/TablesPrecalculees.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
const std::array<double, 114>& tablesCompensation11()
{
    if constexpr (tablesEnDonnees)
        return tableCompensation11Donnees;
    else
    {
        static const std::array<double, 114> table = construireTablesCompensation11 (0);
        return table;
    }
}

double compensationNiveau11 (double driveEnDb, double polarisation, double poidsVitesse)
{
    const auto& T = tablesCompensation11();

    // Steps of 2 dB from the bottom of the drive's range.
    constexpr double bas = korvane::parametres::decibelsMin, haut = korvane::parametres::decibelsMax;
    // d runs 0..18 across the drive range; a is capped at 17 so that step a + 1 still exists: the
    // top of the range gives d = 18, a = 17, fd = 1.
    const double d = (std::clamp (driveEnDb, bas, haut) - bas) / 2.0;
    const int a = std::min ((int) std::floor (d), 17);
    const double fd = d - a;

    const double q = 2.0 * std::clamp (polarisation, 0.0, 1.0);
    // p is capped at 1 so that p + 1 is still one of bias points 0..2; a bias of 1 gives q = 2, p
    // = 1, fq = 1.
    const int p = std::min ((int) std::floor (q), 1);
    const double fq = q - p;

    const double s = std::clamp (poidsVitesse, 0.0, 1.0);

    auto v = [&] (int plan, int pas) {
        const double* t = T.data() + 57 * (size_t) plan + 3 * (size_t) pas;
        return t[p] + (t[p + 1] - t[p]) * fq;
    };
    auto u = [&] (int plan) { return v (plan, a) + (v (plan, a + 1) - v (plan, a)) * fd; };
    return u (0) + (u (1) - u (0)) * s;
}
} // namespace korvane
