#include "engine/TablesBande.h"

#include "engine/AnalyseHarmonique.h"
#include "engine/TravauxParalleles.h"

#include <cmath>

// The four formulas are analysed side by side, which lets their models' steps overlap.
TablesFormules calculerTablesFormules (int fils)
{
    TablesFormules t {};

    // c and w of the model at 30 % bias.
    constexpr double c30 = 0.881, w30 = 0.0082;
    constexpr double w30s[4] = { w30, w30, w30, w30 };

    // The bisection is one chain of 22 dependent analyses: it stays on this thread.
    double lo[4], hi[4];
    for (int f = 0; f < 4; ++f)
    {
        lo[f] = std::log (0.05);
        hi[f] = std::log (30.0);
    }
    for (int i = 0; i < 22; ++i)
    {
        Hysteresis modeles[4];
        double amplitudes[4], mid[4];
        for (int f = 0; f < 4; ++f)
        {
            mid[f] = (lo[f] + hi[f]) / 2.0;
            amplitudes[f] = std::exp (mid[f]);
            modeles[f] = modeleAnalyse (formulesBande[f].k, c30);
        }
        Harmoniques mesures[4];
        mesurerHarmoniquesEnsemble (modeles, amplitudes, w30s, mesures);
        for (int f = 0; f < 4; ++f)
        {
            if (mesures[f].thd < 0.03) // a NaN distortion counts as too much
                lo[f] = mid[f];
            else
                hi[f] = mid[f];
        }
    }
    for (int f = 0; f < 4; ++f)
        t.niveaux[f] = std::exp ((lo[f] + hi[f]) / 2.0);

    // The 84 (calibration, bias step) analyses are independent of one another.
    korvane::executerEnParallele (4 * 21, fils, [&t] (int tache, int) {
        const int cal = tache / 21, j = tache % 21;
        const double b = j / 20.0;
        const double w = coefficientPair (b);
        Hysteresis modeles[4];
        double amplitudes[4];
        const double ws[4] = { w, w, w, w };
        for (int f = 0; f < 4; ++f)
        {
            modeles[f] = modeleAnalyse (formulesBande[f].k, 0.95 - 0.23 * b);
            amplitudes[f] = amplitudeCalibree (t, f, cal);
        }
        Harmoniques mesures[4];
        mesurerHarmoniquesEnsemble (modeles, amplitudes, ws, mesures);
        for (int f = 0; f < 4; ++f)
            t.gains[f][cal][j] = mesures[f].gain;
    });
    return t;
}
