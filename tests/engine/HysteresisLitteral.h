#pragma once

// The tape's hysteresis model written term by term from its equations, for the tests to
// hold the product's optimised form (engine/Hysteresis.h) to, to rounding. It shares no
// code with it and is laid out otherwise on purpose, so that a slip made in one is not
// made in the other: the field's path through a sample is found from the Hermite curve
// in its basis form and the zeros of its derivative by the plain quadratic formula,
// where the product works from the curve's power form along one dependent chain.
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
    if (std::abs (x) < 0.4)
    {
        // x·(1/3 − x²/45 + 2x⁴/945 − x⁶/4725 + 2x⁸/93555 − 1382x¹⁰/638512875) and its derivative.
        const double y = x * x;
        const double l =
            1.0 / 3.0
            + y
                  * (-1.0 / 45.0
                     + y * (2.0 / 945.0 + y * (-1.0 / 4725.0 + y * (2.0 / 93555.0 + y * (-1382.0 / 638512875.0)))));
        const double d =
            1.0 / 3.0
            + y
                  * (-1.0 / 15.0
                     + y * (2.0 / 189.0 + y * (-7.0 / 4725.0 + y * (2.0 / 10395.0 + y * (-15202.0 / 638512875.0)))));
        return { x * l, d };
    }
    if (std::abs (x) > 20.0)
        return { std::copysign (1.0, x) - 1.0 / x, 1.0 / (x * x) };

    const double e = std::exp (2.0 * x);
    const double coth = (e + 1.0) / (e - 1.0);
    return { coth - 1.0 / x, 1.0 / (x * x) - coth * coth + 1.0 };
}

/** Where, strictly inside a segment, the cubic Hermite curve through it turns; none at all
    when the two end slopes agree in sign. */
struct Retournement
{
    bool existe = false;
    double champ = 0.0; ///< the field at the turning point
};

/** The segment runs from a (slope ma) to b (slope mb); with ma·mb < 0 the input turns
    inside it. The curve is p(t) = h00·a + h10·ma + h01·b + h11·mb with the Hermite basis
    h00 = 2t³ − 3t² + 1, h10 = t³ − 2t² + t, h01 = −2t³ + 3t², h11 = t³ − t², so
    p′(t) = 3α·t² + 2β·t + ma with α and β the cubic's and the square's coefficients. */
inline Retournement retournement (double a, double b, double ma, double mb) noexcept
{
    if (! (ma * mb < 0.0))
        return {};

    const double alpha = 2.0 * (a - b) + ma + mb; // 2·h00 + h10 − 2·h01 + h11 at t³
    const double beta = 3.0 * (b - a) - 2.0 * ma - mb;
    auto dedans = [] (double t) { return t > 0.0 && t < 1.0; };

    double t = -1.0; // none yet
    if (std::abs (alpha) < 1e-12)
    {
        // Nearly a parabola: 2β·t + ma = 0.
        if (std::abs (beta) > 1e-15)
            t = -ma / (2.0 * beta);
    }
    else
    {
        // 3α·t² + 2β·t + ma = 0: t = (−β ∓ √(β² − 3α·ma))/(3α), the − root first.
        const double discriminant = beta * beta - 3.0 * alpha * ma;
        if (discriminant >= 0.0)
        {
            t = (-beta - std::sqrt (discriminant)) / (3.0 * alpha);
            if (! dedans (t))
                t = (-beta + std::sqrt (discriminant)) / (3.0 * alpha);
        }
    }
    // No root inside: where the straight line between the two slopes crosses zero.
    if (! dedans (t))
        t = ma / (ma - mb);
    if (! dedans (t))
        return {};

    const double t2 = t * t, t3 = t2 * t;
    const double champ =
        (2.0 * t3 - 3.0 * t2 + 1.0) * a + (t3 - 2.0 * t2 + t) * ma + (-2.0 * t3 + 3.0 * t2) * b + (t3 - t2) * mb;
    return { true, champ };
}

//==============================================================================
/** Magnetic hysteresis of the tape: the input is the applied field H, the output the
    magnetisation M, one sample late. Whoever changes k or c also sets
    kc = 0.005/((1 − c)·k). */
struct Hysteresis
{
    double k = 0.6;                      ///< pinning constant: width of the loop
    double c = 0.9;                      ///< reversible fraction
    double kc = 0.08333333333333334;     ///< 0.005/((1 − c)·k)
    double M = 0.0;                      ///< magnetisation
    double x3 = 0.0, x2 = 0.0, x1 = 0.0; ///< inputs three, two and one samples back

    /** Clears the magnetisation and the input history; keeps k, c, kc. */
    void reinitialiser() noexcept { M = x3 = x2 = x1 = 0.0; }

    /** dM/dH at (m, H) for a field moving up (sens = +1) or down (sens = −1). */
    double pente (double m, double H, double sens) const noexcept
    {
        const double He = H + 0.005 * m; // the field the domains feel
        const Langevin L = langevin (He);
        const double q = sens * (L.valeur - m);
        const double p = 0.5 * (q + std::sqrt (q * q + 0.0001)); // a smooth max (q, 0)
        const double irreversible = (1.0 + kc * p) * p / k;
        const double reversible = c * L.derivee;
        return (irreversible + reversible) * (1.0 + 0.005 * c * L.derivee);
    }

    /** Advances M along the field from de to vers: the midpoint rule in steps of at most
        0.1, at most 64 of them. */
    void integrer (double de, double vers) noexcept
    {
        if (vers == de)
            return;

        const double sens = vers > de ? 1.0 : -1.0;
        const double longueur = std::abs (vers - de);
        int pas = longueur <= 0.1 ? 1 : (int) std::fmin (std::ceil (longueur / 0.1), 64.0);
        const double h = (vers - de) / pas;

        for (double H = de; pas-- > 0; H += h)
        {
            const double s1 = pente (M, H, sens);
            const double s2 = pente (M + s1 * h / 2.0, H + h / 2.0, sens);
            M = M + s2 * h;
        }

        // A magnetisation that is not finite restarts at 0; so, as in the engine, does one
        // that ran away beyond ±10 (a field too large for 64 steps), which no ordinary
        // field would bring back.
        if (! (std::abs (M) <= 10.0))
            M = 0.0;
    }

    /** One input sample in, the magnetisation at the previous input out. */
    double traiter (double x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        // The segment from x2 to x1, its slopes by central differences.
        const Retournement r = retournement (x2, x1, (x1 - x3) / 2.0, (x - x2) / 2.0);
        if (r.existe)
        {
            integrer (x2, r.champ);
            integrer (r.champ, x1);
        }
        else
        {
            integrer (x2, x1);
        }

        const double sortie = M;
        x3 = x2;
        x2 = x1;
        x1 = x;
        return sortie;
    }
};
} // namespace litteral
