#pragma once

#include <cmath>

// Memoryless shapers in front of the hysteresis model.

/** Corner of the soft limiter's low-frequency state: 2π·60 Hz, in rad/s. Its one-pole
    coefficient at rate r is 1 − exp(−pulsationGraveLimiteur/r). */
inline constexpr double pulsationGraveLimiteur = 2.0 * 3.141592653589793 * 60.0;

/** Soft limiter of the record electronics, in units of the 0 VU sine peak. lf is the
    caller's low-frequency state, a its one-pole coefficient; the output tends to ±12
    and carries a small even-order term. */
inline double limiteurDoux (double x, double& lf, double a) noexcept
{
    lf = lf + (x - lf) * a;
    const double lf2 = lf * lf;
    const double y = x - 0.0015 * (lf2 * lf) / (0.02 * lf2 + 1.0);
    const double r = y / 12.0;
    const double r2 = r * r;
    const double q = std::sqrt (std::sqrt (1.0 + r2 * r2));
    return y / q + 0.0008 * (y * y) / (q * q);
}

/** Even-order coefficient for bias b in 0..1. */
constexpr double coefficientPair (double b) noexcept { return 0.004 + 0.014 * b; }

/** Even-order pre-shaper feeding the model, w = coefficientPair (bias). */
constexpr double preformagePair (double v, double w) noexcept
{
    return v + w * (v * v) / (0.25 * (v * v) + 1.0);
}
