#pragma once

#include "engine/Voies.h"

#include <cmath>

namespace korvane
{
// Memoryless shapers in front of the hysteresis model.

/** Corner of the soft limiter's low-frequency state: 2π·60 Hz, in rad/s. Its one-pole
    coefficient at rate r is 1 − exp(−pulsationGraveLimiteur/r). */
inline constexpr double pulsationGraveLimiteur = 2.0 * 3.141592653589793 * 60.0;

/** Soft limiter of the record electronics, in units of the 0 VU sine peak, over a sample
    type T (double, or a two-lane pair). lf is the caller's low-frequency state, a (≥ 0)
    its one-pole coefficient; the output tends to ±12 and carries a small even-order term.
    This is its formula; limiteurDoux below skips it where it gives +0. */
template <typename T>
inline T limiteurDouxCalcule (T x, T& lf, T a) noexcept
{
    lf = lf + (x - lf) * a;
    const T lf2 = lf * lf;
    const T y = x - T (0.0015) * (lf2 * lf) / (T (0.02) * lf2 + T (1.0));
    // Multiplies by reciprocals where the result moves by at most a rounding: divisions
    // are what this shaper's time goes to at the oversampled rate.
    const T r = y * T (1.0 / 12.0);
    const T r2 = r * r;
    const T q = T (1.0) / racine (racine (T (1.0) + r2 * r2));
    return y * q + T (0.0008) * (y * y) * (q * q);
}

/** x and lf zero, of either sign, in every lane. */
inline bool limiteurAuRepos (double x, double lf) noexcept
{
    return x == 0.0 && lf == 0.0;
}
template <typename V>
inline bool limiteurAuRepos (V x, V lf) noexcept
{
    return ((valeurAbsolue (x) <= 0.0) & (valeurAbsolue (lf) <= 0.0)).bits() == (1 << V::nombre) - 1;
}

/** The soft limiter. At rest (silence, once the low-frequency state has died away) the
    formula gives +0 and leaves lf at +0, whatever the zeros' signs; without its roots and
    divisions. */
template <typename T>
inline T limiteurDoux (T x, T& lf, T a) noexcept
{
    if (limiteurAuRepos (x, lf))
    {
        lf = T (0.0);
        return T (0.0);
    }
    return limiteurDouxCalcule (x, lf, a);
}

// The model's bias terms, for bias b in 0..1: the engines and the tables drawn from the
// model take them from here.

/** Reversible fraction c of the hysteresis model. */
constexpr double fractionReversible (double b) noexcept
{
    return 0.95 - 0.23 * b;
}

/** Even-order coefficient. */
constexpr double coefficientPair (double b) noexcept
{
    return 0.004 + 0.014 * b;
}

/** The terms at 30 % bias, where the tape tables find each formula's 3 % level. c is
    fractionReversible (0.3) to the bit; w was given as the decimal 0.0082, one step above
    coefficientPair (0.3), and the tables were drawn with it. */
inline constexpr double fractionReversible30 = fractionReversible (0.3);
inline constexpr double coefficientPair30 = 0.0082;
static_assert (fractionReversible30 == 0.881);

/** Even-order pre-shaper feeding the model, w = coefficientPair (bias). */
template <typename T>
constexpr T preformagePair (T v, T w) noexcept
{
    return v + w * (v * v) / (T (0.25) * (v * v) + T (1.0));
}
} // namespace korvane
