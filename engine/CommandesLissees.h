#pragma once

#include <cmath>
#include <initializer_list>

namespace korvane
{
/** One smoothed control: the value of the current sample and the target it glides to. */
struct Lisse
{
    double valeur = 0.0, cible = 0.0;

    /** One sample along the one-pole x ← x + (cible − x)·coef. */
    void avancer (double coef) noexcept { valeur = valeur + (cible - valeur) * coef; }

    /** The same, landing on the target once closer than a billionth: a wow depth that
        stops moving then reads the tape exactly as one that never moved, and a depth
        turned to 0 stops the sines. */
    void avancerJusquALaCible (double coef) noexcept
    {
        avancer (coef);
        if (std::abs (cible - valeur) < 1e-9)
            valeur = cible;
    }

    void partir() noexcept { valeur = cible; }
};

/** The tape engine's smoothed controls, each gliding toward its target along a 20 ms
    one-pole: the record side's and the playback's once per sample, the tape model's at
    the oversampled rate. The chunk sets the targets; the first chunk after a preparation
    puts every value straight on its target (`partir`), so nothing ramps in from the initial
    values: the engine's `premierBloc` marks that chunk, not any value held here. */
struct CommandesLissees
{
    Lisse gain { -1.0 }, echelle, compensation, seuil; ///< drive gain, model input scale, make-up, threshold base
    Lisse k { 0.6 }, c { 0.9 }, pair;                  ///< the tape model's k, c and even-order weight
    Lisse bosse { 1.0 }, aigus { 1.0 }, polarisation { 1.0 }, souffle; ///< formula bump, treble, bias, hiss
    Lisse sortie { 1.0 }, lien { 1.0 };
    Lisse derive, flutter; ///< wow and flutter depths, samples

    double coef = 0.0, coefSurech = 0.0; ///< per sample at the base and at the oversampled rate

    void preparer (double fs, int facteurSurech) noexcept
    {
        coef = 1.0 - std::exp (-1.0 / (0.02 * fs));
        coefSurech = 1.0 - std::exp (-1.0 / ((double) facteurSurech * 0.02 * fs));
    }

    void partir() noexcept
    {
        for (auto* l : { &gain, &echelle, &compensation, &seuil, &k, &c, &pair, &bosse, &aigus, &polarisation, &souffle,
                         &sortie, &lien, &derive, &flutter })
            l->partir();
    }

    /** The record side's controls, one sample on. */
    void avancerEnregistrement() noexcept
    {
        gain.avancer (coef);
        echelle.avancer (coef);
        compensation.avancer (coef);
        seuil.avancer (coef);
    }

    /** The playback's and the output's, one sample on. */
    void avancerLecture() noexcept
    {
        bosse.avancer (coef);
        aigus.avancer (coef);
        polarisation.avancer (coef);
        souffle.avancer (coef);
        sortie.avancer (coef);
        lien.avancer (coef);
        derive.avancerJusquALaCible (coef);
        flutter.avancerJusquALaCible (coef);
    }

    /** While the tape path stands still its model waits on its targets. */
    void modeleSurSesCibles() noexcept
    {
        k.partir();
        c.partir();
        pair.partir();
    }
};
} // namespace korvane
