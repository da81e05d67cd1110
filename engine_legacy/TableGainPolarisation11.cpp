/*
 * Gives the bias gain table, taken from the stored data or computed once on first use, and reads
 * it at any bias by linear interpolation between its 21 points.
 */
#include "engine_legacy/TableGainPolarisation11.h"

#include "engine/TablesPrecalculees.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
const std::array<double, 21>& tableGainPolarisation11()
{
    if constexpr (tablesEnDonnees)
        return tableGainPolarisation11Donnees;
    else
    {
        static const std::array<double, 21> table = calculerTableGainPolarisation11();
        return table;
    }
}

double gainPolarisation11 (double bias) noexcept
{
    const auto& t = tableGainPolarisation11();
    const double x = 20.0 * std::clamp (bias, 0.0, 1.0);
    // Capping i at 19 keeps i + 1 inside the table: at bias 1, x is 20, i is 19 and weight 1 gives
    // t[20].
    const int i = std::min ((int) std::floor (x), 19);
    return t[(size_t) i] + (t[(size_t) i + 1] - t[(size_t) i]) * (x - i);
}
} // namespace korvane
