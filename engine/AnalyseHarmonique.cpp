/*
 * Builds the shared sine tables of the harmonic analysis and sets up the model it measures.
 * ondesAnalyse fills the static tables on its first call. Function-local static initialisation
 * runs calculerOndes once, even when several threads call it. analyserHarmoniques makes the model
 * with regler and hands it to mesurerHarmoniques.
 */
#include "engine/AnalyseHarmonique.h"

namespace korvane
{
namespace
{
constexpr double deuxPi = 6.283185307179586;

// Static storage: the first caller may be a thread with a small stack, and this
// must not allocate.
OndesAnalyse ondes;

bool calculerOndes (OndesAnalyse* o) noexcept
{
    for (int n = 0; n < OndesAnalyse::longueur; ++n)
    {
        // A period of 256 samples means the 1024 measured samples from 2048 onward hold exactly
        // four periods of every harmonic.
        const double theta = deuxPi * n / 256.0;
        o->entree[n] = std::sin (theta);
        if (n >= OndesAnalyse::debutMesure)
            for (int h = 0; h < OndesAnalyse::harmoniques; ++h)
            {
                o->sinus[n - OndesAnalyse::debutMesure][h] = std::sin ((h + 1) * theta);
                o->cosinus[n - OndesAnalyse::debutMesure][h] = std::cos ((h + 1) * theta);
            }
    }
    return true;
}
} // namespace

const OndesAnalyse& ondesAnalyse()
{
    static const bool calculees = calculerOndes (&ondes);
    (void) calculees;
    return ondes;
}

Hysteresis modeleAnalyse (double k, double c)
{
    Hysteresis modele;
    modele.regler (k, c);
    return modele;
}

Harmoniques analyserHarmoniques (double amplitude, double k, double c, double w)
{
    return mesurerHarmoniques (modeleAnalyse (k, c), amplitude, w);
}
} // namespace korvane
