/*
 * Builds the 21-point table, one bias i/20 at a time, by setting up a model for that bias and
 * storing the gain its harmonic analysis reports for amplitude 0.5.
 */
#include "engine_legacy/TableGainPolarisation11.h"

#include "engine/AnalyseHarmonique.h"
#include "engine/EtageSaturation.h"
#include "engine_legacy/Hysteresis11.h"

namespace korvane
{
std::array<double, 21> calculerTableGainPolarisation11()
{
    std::array<double, 21> table {};
    for (int i = 0; i <= 20; ++i)
    {
        const double b = i / 20.0;
        // A fresh model per point, so no state carries from one bias to the next.
        Hysteresis11 modele;
        modele.regler (0.6, fractionReversible (b));
        table[(size_t) i] = mesurerHarmoniques (modele, 0.5, coefficientPair (b)).gain;
    }
    return table;
}
} // namespace korvane
