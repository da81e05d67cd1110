#pragma once

#include "engine/EtageSaturation.h"
#include "engine/Hysteresis.h"

/** Fundamental gain and total harmonic distortion (harmonics 2 to 7) of a model. */
struct Harmoniques
{
    double gain;
    double thd;
};

/** Drives a fresh default model (k, c and kc set unless k = 0.6 and c = 0.9) through
    the even-order pre-shaper with a sine of the given amplitude, period 256 samples,
    and measures the last four periods. */
Harmoniques analyserHarmoniques (double amplitude, double k, double c, double w);

//==============================================================================
/** The sine and the harmonic references of the analysis, computed once per process. */
struct OndesAnalyse
{
    static constexpr int longueur = 3072, debutMesure = 2048, mesure = 1024, harmoniques = 7;

    double entree[longueur];                 ///< sin(2π·n/256)
    double sinus[mesure][harmoniques];       ///< sin(h·θ) for the measured samples
    double cosinus[mesure][harmoniques];     ///< cos(h·θ)
};

const OndesAnalyse& ondesAnalyse();

/** The analysis on a given model (any ModeleHysteresis), already set up by the caller. */
template <class Modele>
Harmoniques mesurerHarmoniques (Modele modele, double amplitude, double w) noexcept
{
    const OndesAnalyse& ondes = ondesAnalyse();
    double S[OndesAnalyse::harmoniques] = {}, C[OndesAnalyse::harmoniques] = {};

    for (int n = 0; n < OndesAnalyse::longueur; ++n)
    {
        const double v = amplitude * ondes.entree[n];
        const double y = modele.traiter (preformagePair (v, w));
        if (n >= OndesAnalyse::debutMesure)
        {
            const int j = n - OndesAnalyse::debutMesure;
            for (int h = 0; h < OndesAnalyse::harmoniques; ++h)
            {
                S[h] += y * ondes.sinus[j][h];
                C[h] += y * ondes.cosinus[j][h];
            }
        }
    }

    double A[OndesAnalyse::harmoniques];
    for (int h = 0; h < OndesAnalyse::harmoniques; ++h)
        A[h] = 2.0 * std::sqrt (S[h] * S[h] + C[h] * C[h]) / 1024.0;

    double somme = 0.0;
    for (int h = 1; h < OndesAnalyse::harmoniques; ++h)
        somme += A[h] * A[h];

    return { A[0] / amplitude, std::sqrt (somme) / std::fmax (A[0], 1e-12) };
}
