#include "engine_legacy/TableGainPolarisation11.h"

#include "engine/AnalyseHarmonique.h"
#include "engine/EtageSaturation.h"
#include "engine_legacy/Hysteresis11.h"

#include <algorithm>
#include <cmath>

namespace
{
std::array<double, 21> construireTable()
{
    std::array<double, 21> table {};
    for (int i = 0; i <= 20; ++i)
    {
        const double b = i / 20.0;
        Hysteresis11 modele;
        modele.regler (0.6, 0.95 - 0.23 * b);
        table[(size_t) i] = mesurerHarmoniques (modele, 0.5, coefficientPair (b)).gain;
    }
    return table;
}
} // namespace

const std::array<double, 21>& tableGainPolarisation11()
{
    static const std::array<double, 21> table = construireTable();
    return table;
}

double gainPolarisation11 (double bias) noexcept
{
    const auto& t = tableGainPolarisation11();
    const double x = 20.0 * std::clamp (bias, 0.0, 1.0);
    const int i = std::min ((int) std::floor (x), 19);
    return t[(size_t) i] + (t[(size_t) i + 1] - t[(size_t) i]) * (x - i);
}
