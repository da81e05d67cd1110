#pragma once

// The model as first written, term by term, kept apart from the product code (which has
// only its optimised form, engine/Hysteresis.h): the optimised one must follow it to
// rounding, and resets a runaway magnetisation by the same rule.
#include <cmath>

namespace litteral
{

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
        return {
            x
                * (1.0 / 3.0
                   + x2
                         * (-1.0 / 45.0
                            + x2
                                  * (2.0 / 945.0
                                     + x2 * (-1.0 / 4725.0 + x2 * (2.0 / 93555.0 + x2 * (-1382.0 / 638512875.0)))))),
            1.0 / 3.0
                + x2
                      * (-1.0 / 15.0
                         + x2
                               * (2.0 / 189.0
                                  + x2 * (-7.0 / 4725.0 + x2 * (2.0 / 10395.0 + x2 * (-15202.0 / 638512875.0)))))
        };
    }
    if (ax > 20.0)
        return { (x > 0.0 ? 1.0 : -1.0) - 1.0 / x, 1.0 / (x * x) };

    const double e = std::exp (2.0 * x);
    const double coth = (e + 1.0) / (e - 1.0);
    return { coth - 1.0 / x, 1.0 / (x * x) - coth * coth + 1.0 };
}

//==============================================================================
/** Pinning constant k held in the record, set per tape formula. A fixed-k model
    supplies its own policy with the same member: surK (v) returns v/k. */
struct AncrageReglable
{
    double k = 0.6; ///< pinning constant: width of the loop

    double surK (double v) const noexcept { return v / k; }
};

/** Magnetic hysteresis of the tape: the input is the applied field H, the output the
    magnetisation M, one sample late. Each segment between two inputs is integrated
    along H (midpoint rule, steps of at most 0.1, at most 64 of them) and split where
    the interpolated input turns, so the loop reverses at the true extremum.

    A plain value; the pinning constant comes from the policy base, so the record of
    the current model is {k, c, kc, M, x3, x2, x1}. Whoever changes k or c also sets
    kc = 0.005/((1 − c)·k). */
template <class Ancrage>
struct ModeleHysteresis : Ancrage
{
    double c = 0.9;                      ///< reversible fraction
    double kc = 0.08333333333333334;     ///< 0.005/((1 − c)·k)
    double M = 0.0;                      ///< magnetisation
    double x3 = 0.0, x2 = 0.0, x1 = 0.0; ///< inputs three, two and one samples back

    /** Clears the magnetisation and the input history; keeps k, c, kc. */
    void reinitialiser() noexcept { M = x3 = x2 = x1 = 0.0; }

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
        const double delta = vers - de;
        if (delta == 0.0)
            return;

        const double sens = delta > 0.0 ? 1.0 : -1.0;
        const double ampleur = std::abs (delta);
        int n = 1;
        if (ampleur > 0.1)
            n = (int) std::fmin (std::ceil (ampleur / 0.1), 64.0);
        const double h = delta / n;

        double H = de;
        for (int i = 0; i < n; ++i)
        {
            const double s1 = pente (M, H, sens);
            const double milieu = M + s1 * h / 2.0;
            const double s2 = pente (milieu, H + h / 2.0, sens);
            M = M + s2 * h;
            H = H + h;
        }

        // As the product's model: a magnetisation that ran away beyond ±10 (a field too
        // large for 64 steps), or is not finite, restarts at 0.
        if (! (std::abs (M) <= 10.0))
            M = 0.0;
    }

    /** One input sample in, the magnetisation at the previous input out. */
    double traiter (double x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        const double m0 = (x1 - x3) / 2.0;
        const double m1 = (x - x2) / 2.0;

        if (m0 * m1 < 0.0)
        {
            // Cubic Hermite curve of the segment; find where it turns.
            const double A = 2.0 * x2 - 2.0 * x1 + m0 + m1;
            const double B = 3.0 * x1 - 3.0 * x2 - 2.0 * m0 - m1;
            double t = -1.0;

            if (std::abs (A) < 1e-12)
            {
                if (std::abs (B) > 1e-15)
                    t = -m0 / (2.0 * B);
            }
            else
            {
                const double D = B * B - 3.0 * A * m0;
                if (D >= 0.0)
                {
                    const double r = std::sqrt (D);
                    t = (-B - r) / (3.0 * A);
                    if (! (t > 0.0 && t < 1.0))
                        t = (r - B) / (3.0 * A);
                }
            }

            if (! (t > 0.0 && t < 1.0))
                t = m0 / (m0 - m1);

            if (t > 0.0 && t < 1.0)
            {
                const double Hs = ((A * t + B) * t + m0) * t + x2;
                integrer (x2, Hs);
                integrer (Hs, x1);
            }
            else
            {
                integrer (x2, x1);
            }
        }
        else
        {
            integrer (x2, x1);
        }

        const double resultat = M;
        x3 = x2;
        x2 = x1;
        x1 = x;
        return resultat;
    }
};

/** The tape model of the current engine: k, c, kc, M, x3, x2, x1. */
using Hysteresis = ModeleHysteresis<AncrageReglable>;
} // namespace litteral
