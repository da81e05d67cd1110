/*
 * Builds the two tables drawn from the hysteresis model: first, per formula, the input amplitude
 * at which a sine reaches 3 % THD at 30 % bias, found by bisection; then, from those levels, the
 * fundamental gain for every calibration and bias step. Each analysis measures all formulas at
 * once through mesurerHarmoniquesEnsemble. The gain phase reads t.niveaux through
 * amplitudeCalibree, so the bisection must finish first.
 */
#include "engine/TablesBande.h"

#include "engine/AnalyseHarmonique.h"
#include "engine/TravauxParalleles.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace korvane
{
// The formulas are analysed side by side, which lets their models' steps overlap.
TablesFormules calculerTablesFormules (int fils)
{
    TablesFormules t {};

    // Every formula is measured with the same even coefficient, the one for 30 % bias.
    double w30s[nombreFormules];
    std::fill (std::begin (w30s), std::end (w30s), coefficientPair30);

    // The bisection is one chain of 22 dependent analyses: it stays on this thread.
    double lo[nombreFormules], hi[nombreFormules];
    for (int f = 0; f < nombreFormules; ++f)
    {
        lo[f] = std::log (0.05);
        hi[f] = std::log (30.0);
    }
    // The bracket spans ln 600 ≈ 6.40 in log amplitude; 22 halvings leave 6.40 / 2^22 ≈ 1.5e-6, a
    // relative error of about 1.5 ppm on the level.
    for (int i = 0; i < 22; ++i)
    {
        // Declared inside the loop, so each step analyses freshly built models and no state
        // carries over from the previous step.
        Hysteresis modeles[nombreFormules];
        double amplitudes[nombreFormules], mid[nombreFormules];
        for (int f = 0; f < nombreFormules; ++f)
        {
            mid[f] = (lo[f] + hi[f]) / 2.0;
            amplitudes[f] = std::exp (mid[f]);
            modeles[f] = modeleAnalyse (formulesBande[f].k, fractionReversible30);
        }
        Harmoniques mesures[nombreFormules];
        mesurerHarmoniquesEnsemble (modeles, amplitudes, w30s, mesures);
        for (int f = 0; f < nombreFormules; ++f)
        {
            // Below 3 % the amplitude is too low, so the lower bound rises.
            if (mesures[f].thd < 0.03) // a NaN distortion counts as too much
                lo[f] = mid[f];
            else
                hi[f] = mid[f];
        }
    }
    // The level is the midpoint of the final bracket.
    for (int f = 0; f < nombreFormules; ++f)
        t.niveaux[f] = std::exp ((lo[f] + hi[f]) / 2.0);

    // The (calibration, bias step) analyses are independent of one another.
    korvane::executerEnParallele (nombreNiveauxCal * nombrePasPolarisation, fils, [&t] (int tache, int) {
        // For example tache 45 gives cal 2 (45 / 21) and step 3 (45 % 21), so b = 3/20 = 0.15.
        const int cal = tache / nombrePasPolarisation, j = tache % nombrePasPolarisation;
        const double b = j / (double) (nombrePasPolarisation - 1);
        const double w = coefficientPair (b);
        Hysteresis modeles[nombreFormules];
        double amplitudes[nombreFormules];
        double ws[nombreFormules];
        std::fill (std::begin (ws), std::end (ws), w);
        for (int f = 0; f < nombreFormules; ++f)
        {
            modeles[f] = modeleAnalyse (formulesBande[f].k, fractionReversible (b));
            amplitudes[f] = amplitudeCalibree (t, f, cal);
        }
        Harmoniques mesures[nombreFormules];
        mesurerHarmoniquesEnsemble (modeles, amplitudes, ws, mesures);
        // Each job writes only its own [cal][j] cells, so the threads never share an output cell
        // and the results do not depend on the thread count.
        for (int f = 0; f < nombreFormules; ++f)
            t.gains[f][cal][j] = mesures[f].gain;
    });
    return t;
}
} // namespace korvane
