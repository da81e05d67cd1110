#pragma once

// The engine's fixed sections designed again, apart from the product's code, from their
// textbook forms (bilinear first-order sections, the Audio EQ Cookbook biquads), with the
// frequency limits the engine applies: what the tests expect a tone to come out at is
// computed from here, never from engine/.
#include <algorithm>
#include <cmath>
#include <complex>

namespace oracle
{
using Complexe = std::complex<double>;
constexpr double pi = 3.141592653589793;

/** y[n] = (b0·x[n] + b1·x[n−1] + b2·x[n−2] − a1·y[n−1] − a2·y[n−2]), a0 = 1; a first-order
    section has b2 = a2 = 0. Direct form I, so its states are the signal's own past. */
struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double pas (double x) noexcept
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** The transfer at f for a section running at fs. */
    Complexe reponse (double f, double fs) const
    {
        const Complexe z1 = std::polar (1.0, -2.0 * pi * f / fs), z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
    }
};

inline double limiter (double f, double fs)
{
    return std::min (f, 0.45 * fs);
}

//==============================================================================
/** First-order low-pass by the bilinear transform, corner prewarped. */
inline Section passeBas1 (double f, double fs)
{
    const double t = std::tan (pi * limiter (f, fs) / fs);
    Section s;
    s.b0 = s.b1 = t / (1.0 + t);
    s.a1 = (t - 1.0) / (1.0 + t);
    return s;
}

/** First-order high-pass by the bilinear transform, corner prewarped. */
inline Section passeHaut1 (double f, double fs)
{
    const double t = std::tan (pi * limiter (f, fs) / fs);
    Section s;
    s.b0 = 1.0 / (1.0 + t);
    s.b1 = -s.b0;
    s.a1 = (t - 1.0) / (1.0 + t);
    return s;
}

/** gain·(1 + s·τ1)/(1 + s·τ2) by the bilinear transform prewarped at 1/τ1 (the prewarp
    angle held to 1.5 rad). */
inline Section etagere1 (double tau1, double tau2, double fs, double gain)
{
    const double angle = std::min (1.5, 1.0 / (2.0 * fs * tau1));
    const double K = 1.0 / (tau1 * std::tan (angle)); // s ↦ K·(1 − z⁻¹)/(1 + z⁻¹)
    const double a0 = 1.0 + K * tau2;
    Section s;
    s.b0 = gain * (1.0 + K * tau1) / a0;
    s.b1 = gain * (1.0 - K * tau1) / a0;
    s.a1 = (1.0 - K * tau2) / a0;
    return s;
}

//==============================================================================
// The Cookbook's biquads, each divided through by its a0.

namespace detail
{
inline Section normaliser (double b0, double b1, double b2, double a0, double a1, double a2)
{
    Section s;
    s.b0 = b0 / a0;
    s.b1 = b1 / a0;
    s.b2 = b2 / a0;
    s.a1 = a1 / a0;
    s.a2 = a2 / a0;
    return s;
}
} // namespace detail

/** Low-pass; the identity from 0.42·fs up, where the engine leaves the band alone. */
inline Section passeBas2 (double f, double Q, double fs)
{
    if (f >= 0.42 * fs)
        return {};
    const double w = 2.0 * pi * f / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * Q);
    return detail::normaliser ((1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha);
}

inline Section passeHaut2 (double f, double Q, double fs)
{
    const double w = 2.0 * pi * limiter (f, fs) / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * Q);
    return detail::normaliser ((1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha);
}

/** Band-pass whose peak is 0 dB at f. */
inline Section passeBande2 (double f, double Q, double fs)
{
    const double w = 2.0 * pi * limiter (f, fs) / fs, alpha = std::sin (w) / (2.0 * Q);
    return detail::normaliser (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos (w), 1.0 - alpha);
}

/** Peaking section of `db` at f. */
inline Section cloche (double f, double Q, double db, double fs)
{
    const double A = std::pow (10.0, db / 40.0);
    const double w = 2.0 * pi * limiter (f, fs) / fs, cw = std::cos (w), alpha = std::sin (w) / (2.0 * Q);
    return detail::normaliser (1.0 + alpha * A, -2.0 * cw, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cw,
                               1.0 - alpha / A);
}

/** High shelf of `db` above f, shelf slope 1. */
inline Section plateauAigu (double f, double db, double fs)
{
    const double A = std::pow (10.0, db / 40.0);
    const double w = 2.0 * pi * limiter (f, fs) / fs, cw = std::cos (w);
    const double beta = 2.0 * std::sqrt (A) * (std::sin (w) / 2.0) * std::sqrt (2.0);
    return detail::normaliser (A * ((A + 1.0) + (A - 1.0) * cw + beta), -2.0 * A * ((A - 1.0) + (A + 1.0) * cw),
                               A * ((A + 1.0) + (A - 1.0) * cw - beta), (A + 1.0) - (A - 1.0) * cw + beta,
                               2.0 * ((A - 1.0) - (A + 1.0) * cw), (A + 1.0) - (A - 1.0) * cw - beta);
}

inline double enDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

inline double depuisDb (double db)
{
    return std::pow (10.0, db / 20.0);
}
} // namespace oracle
