#pragma once

#include "engine/EtageSaturation.h"
#include "engine/Hysteresis.h"

#include <cstddef>

namespace korvane
{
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

/** The model analyserHarmoniques drives for a material. */
Hysteresis modeleAnalyse (double k, double c);

//==============================================================================
/** The sine and the harmonic references of the analysis, computed once per process. */
struct OndesAnalyse
{
    static constexpr int longueur = 3072, debutMesure = 2048, mesure = 1024, harmoniques = 7;

    double entree[longueur];             ///< sin(2π·n/256)
    double sinus[mesure][harmoniques];   ///< sin(h·θ) for the measured samples
    double cosinus[mesure][harmoniques]; ///< cos(h·θ)
};

const OndesAnalyse& ondesAnalyse();

/** The analysis of N distinct models at once (their steps interleaved, see
    ModeleHysteresis::traiterEnsemble); each result is that of mesurerHarmoniques. */
template <class Modele, std::size_t N>
void mesurerHarmoniquesEnsemble (Modele (&modeles)[N], const double (&amplitudes)[N], const double (&w)[N],
                                 Harmoniques (&resultats)[N]) noexcept
{
    constexpr int H = OndesAnalyse::harmoniques;
    const OndesAnalyse& ondes = ondesAnalyse();
    Modele* pointeurs[N];
    double S[N][H] = {}, C[N][H] = {};
    for (std::size_t i = 0; i < N; ++i)
        pointeurs[i] = &modeles[i];

    for (int n = 0; n < OndesAnalyse::longueur; ++n)
    {
        double entrees[N], y[N];
        for (std::size_t i = 0; i < N; ++i)
            entrees[i] = preformagePair (amplitudes[i] * ondes.entree[n], w[i]);
        Modele::traiterEnsemble (pointeurs, entrees, y);

        if (n >= OndesAnalyse::debutMesure)
        {
            const int j = n - OndesAnalyse::debutMesure;
            for (std::size_t i = 0; i < N; ++i)
                for (int h = 0; h < H; ++h)
                {
                    S[i][h] += y[i] * ondes.sinus[j][h];
                    C[i][h] += y[i] * ondes.cosinus[j][h];
                }
        }
    }

    for (std::size_t i = 0; i < N; ++i)
    {
        double A[H];
        for (int h = 0; h < H; ++h)
            A[h] = 2.0 * std::sqrt (S[i][h] * S[i][h] + C[i][h] * C[i][h]) / 1024.0;

        double somme = 0.0;
        for (int h = 1; h < H; ++h)
            somme += A[h] * A[h];

        resultats[i] = { A[0] / amplitudes[i], std::sqrt (somme) / std::fmax (A[0], 1e-12) };
    }
}

/** The analysis on one model (any ModeleHysteresis), already set up by the caller. */
template <class Modele>
Harmoniques mesurerHarmoniques (Modele modele, double amplitude, double w) noexcept
{
    Modele modeles[1] = { modele };
    Harmoniques resultat[1];
    mesurerHarmoniquesEnsemble (modeles, { amplitude }, { w }, resultat);
    return resultat[0];
}
} // namespace korvane
