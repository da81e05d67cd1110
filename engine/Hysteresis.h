#pragma once

#include <cmath>
#include <cstddef>

/** The Langevin function L(x) = coth x − 1/x and its derivative. */
struct Langevin
{
    double valeur;
    double derivee;
};

/** Series near 0, asymptote beyond |x| = 20, exp in between. */
inline Langevin langevin (double x) noexcept
{
    const double ax = std::abs (x);
    if (ax < 0.4)
    {
        const double x2 = x * x;
        return { x * (1.0 / 3.0 + x2 * (-1.0 / 45.0 + x2 * (2.0 / 945.0 + x2 * (-1.0 / 4725.0
                        + x2 * (2.0 / 93555.0 + x2 * (-1382.0 / 638512875.0)))))),
                 1.0 / 3.0 + x2 * (-1.0 / 15.0 + x2 * (2.0 / 189.0 + x2 * (-7.0 / 4725.0
                        + x2 * (2.0 / 10395.0 + x2 * (-15202.0 / 638512875.0))))) };
    }
    if (ax > 20.0)
        return { (x > 0.0 ? 1.0 : -1.0) - 1.0 / x, 1.0 / (x * x) };

    const double e = std::exp (2.0 * x);
    const double coth = (e + 1.0) / (e - 1.0);
    return { coth - 1.0 / x, 1.0 / (x * x) - coth * coth + 1.0 };
}

//==============================================================================
/** Pinning constant k held in the record, set per tape formula. A model with k fixed
    supplies its own empty policy with the same members, e.g. one whose surK (v)
    returns v·1.6666666666666667; its record is then {c, kc, M, x3, x2, x1}. */
struct AncrageReglable
{
    double k = 0.6; ///< pinning constant: width of the loop

    double surK (double v) const noexcept { return v / k; }
    double ancrage() const noexcept { return k; }
    void fixerAncrage (double v) noexcept { k = v; }
};

/** Magnetic hysteresis of the tape: the input is the applied field H, the output the
    magnetisation M, one sample late. Each segment between two inputs is integrated
    along H (midpoint rule, steps of at most 0.1, at most 64 of them) and split where
    the interpolated input turns, so the loop reverses at the true extremum.

    A plain value; the pinning constant comes from the policy base, so the record of
    the current model is {k, c, kc, M, x3, x2, x1}. Whoever changes k or c also sets
    kc = 0.005/((1 − c)·k): regler does both. */
template <class Ancrage>
struct ModeleHysteresis : Ancrage
{
    double c = 0.9;                   ///< reversible fraction
    double kc = 0.08333333333333334;  ///< 0.005/((1 − c)·k)
    double M = 0.0;                   ///< magnetisation
    double x3 = 0.0, x2 = 0.0, x1 = 0.0; ///< inputs three, two and one samples back

    /** Clears the magnetisation and the input history; keeps k, c, kc. */
    void reinitialiser() noexcept { M = x3 = x2 = x1 = 0.0; }

    /** Takes k (ignored by a fixed policy) and c with the matching kc. Moves of 1e-12 or
        less change nothing, so a smoothed value that has settled leaves kc untouched. */
    void regler (double kNouveau, double cNouveau) noexcept
    {
        if (std::abs (cNouveau - c) > 1e-12 || std::abs (kNouveau - this->ancrage()) > 1e-12)
        {
            this->fixerAncrage (kNouveau);
            c = cNouveau;
            kc = 0.005 / ((1.0 - c) * this->ancrage());
        }
    }

    /** dM/dH at (m, H) for a field moving up (sens = +1) or down (sens = −1). */
    double pente (double m, double H, double sens) const noexcept
    {
        const Langevin l = langevin (H + 0.005 * m);
        const double q = sens * (l.valeur - m);
        const double p = (q + std::sqrt (q * q + 0.0001)) / 2.0;
        return (this->surK ((1.0 + kc * p) * p) + c * l.derivee) * (1.0 + 0.005 * c * l.derivee);
    }

    /** Advances M along the field from de to vers. */
    void integrer (double de, double vers) noexcept
    {
        Parcours p;
        if (! p.ouvrir (de, vers))
            return;
        double m = M;
        for (int i = 0; i < p.restants; ++i)
            m = pas (m, p);
        M = finiOuZero (m);
    }

    /** One input sample in, the magnetisation at the previous input out. */
    double traiter (double x) noexcept
    {
        const Trajet t = avancerEntrees (x);
        integrer (t.points[0], t.points[1]);
        if (t.nombre == 3)
            integrer (t.points[1], t.points[2]);
        return M;
    }

    /** a.traiter (xa) and b.traiter (xb), with the same results, for two distinct
        models (the two channels): their integration steps are interleaved so that the
        processor overlaps the two chains of dependent divisions, square roots and
        exponentials, which one model alone leaves mostly idle. */
    static void traiterDeux (ModeleHysteresis& a, double xa, double& ya,
                             ModeleHysteresis& b, double xb, double& yb) noexcept
    {
        ModeleHysteresis* modeles[2] = { &a, &b };
        const double entrees[2] = { xa, xb };
        double sorties[2];
        traiterEnsemble (modeles, entrees, sorties);
        ya = sorties[0];
        yb = sorties[1];
    }

    /** traiter on each of N distinct models, steps interleaved as in traiterDeux. */
    template <std::size_t N>
    static void traiterEnsemble (ModeleHysteresis* const (&modeles)[N], const double (&entrees)[N],
                                 double (&sorties)[N]) noexcept
    {
        Curseur curseurs[N];
        bool actifs[N], courts = true;
        for (std::size_t i = 0; i < N; ++i)
        {
            curseurs[i].modele = modeles[i];
            curseurs[i].trajet = modeles[i]->avancerEntrees (entrees[i]);
            actifs[i] = curseurs[i].segmentSuivant();
            courts = courts && curseurs[i].trajet.nombre == 2 && curseurs[i].parcours.restants <= 1;
        }

        // One step each at most (the usual case): the processor overlaps these short
        // chains by itself, without the bookkeeping below.
        if (courts)
        {
            for (std::size_t i = 0; i < N; ++i)
            {
                if (actifs[i])
                    modeles[i]->M = finiOuZero (modeles[i]->pas (curseurs[i].m, curseurs[i].parcours));
                sorties[i] = modeles[i]->M;
            }
            return;
        }

        for (bool encore = true; encore;)
        {
            encore = false;
            for (std::size_t i = 0; i < N; ++i)
                if (actifs[i])
                {
                    curseurs[i].m = modeles[i]->pas (curseurs[i].m, curseurs[i].parcours);
                    actifs[i] = curseurs[i].avancer();
                    encore = true;
                }
        }

        for (std::size_t i = 0; i < N; ++i)
            sorties[i] = modeles[i]->M;
    }

private:
    static double finiOuZero (double m) noexcept { return std::isfinite (m) ? m : 0.0; }

    /** The field of one sample: one segment, or two meeting at the turning point. */
    struct Trajet
    {
        double points[3];
        int nombre;
    };

    /** The steps of one segment. */
    struct Parcours
    {
        double H = 0.0, h = 0.0, sens = 1.0;
        int restants = 0;

        bool ouvrir (double de, double vers) noexcept
        {
            const double delta = vers - de;
            if (delta == 0.0)
                return false;
            sens = delta > 0.0 ? 1.0 : -1.0;
            const double ampleur = std::abs (delta);
            restants = 1;
            h = delta;
            if (ampleur > 0.1)
            {
                const double n = std::ceil (ampleur / 0.1); // above 1 here, possibly infinite
                restants = n < 64.0 ? (int) n : 64;
                h = delta / restants;
            }
            H = de;
            return true;
        }
    };

    /** One model's progress through its trajectory, for traiterEnsemble. */
    struct Curseur
    {
        ModeleHysteresis* modele = nullptr;
        Trajet trajet {};
        Parcours parcours {};
        double m = 0.0;
        int segment = 0;

        /** Opens the next segment that moves the field; false when none is left. */
        bool segmentSuivant() noexcept
        {
            while (segment + 1 < trajet.nombre)
            {
                const int i = segment++;
                if (parcours.ouvrir (trajet.points[i], trajet.points[i + 1]))
                {
                    m = modele->M;
                    return true;
                }
            }
            return false;
        }

        /** After a step: closes the segment when it is done; false when all are. */
        bool avancer() noexcept
        {
            if (--parcours.restants > 0)
                return true;
            modele->M = finiOuZero (m);
            return segmentSuivant();
        }
    };

    /** One midpoint step from m; moves the field on. */
    double pas (double m, Parcours& p) const noexcept
    {
        const double s1 = pente (m, p.H, p.sens);
        const double milieu = m + s1 * p.h / 2.0;
        const double s2 = pente (milieu, p.H + p.h / 2.0, p.sens);
        p.H = p.H + p.h;
        return m + s2 * p.h;
    }

    /** The field path of this sample from the input history, which it then shifts. */
    Trajet avancerEntrees (double x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        const double m0 = (x1 - x3) / 2.0;
        const double m1 = (x - x2) / 2.0;
        Trajet t { { x2, x1, 0.0 }, 2 };

        if (m0 * m1 < 0.0)
        {
            // Cubic Hermite curve of the segment; find where it turns.
            const double A = 2.0 * x2 - 2.0 * x1 + m0 + m1;
            const double B = 3.0 * x1 - 3.0 * x2 - 2.0 * m0 - m1;
            double u = -1.0;

            if (std::abs (A) < 1e-12)
            {
                if (std::abs (B) > 1e-15)
                    u = -m0 / (2.0 * B);
            }
            else
            {
                const double D = B * B - 3.0 * A * m0;
                if (D >= 0.0)
                {
                    const double r = std::sqrt (D);
                    u = (-B - r) / (3.0 * A);
                    if (! (u > 0.0 && u < 1.0))
                        u = (r - B) / (3.0 * A);
                }
            }

            if (! (u > 0.0 && u < 1.0))
                u = m0 / (m0 - m1);

            if (u > 0.0 && u < 1.0)
                t = { { x2, ((A * u + B) * u + m0) * u + x2, x1 }, 3 };
        }

        x3 = x2;
        x2 = x1;
        x1 = x;
        return t;
    }
};

/** The tape model of the current engine: k, c, kc, M, x3, x2, x1. */
using Hysteresis = ModeleHysteresis<AncrageReglable>;
