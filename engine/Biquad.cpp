/*
 * Fills a section's coefficients with cookbook designs already divided by a0, leaving the states
 * alone. Most designers clamp the frequency to 0.45·fs through pulsation. passeBas instead becomes
 * the identity at 0.42·fs and above.
 */
#include "engine/Biquad.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
constexpr double deuxPi = 6.283185307179586;

double pulsation (double f, double fs) noexcept
{
    // For example, at fs = 48000 a request for 30 kHz becomes 21.6 kHz, so w ≈ 2.83 rad.
    return deuxPi * std::min (f, 0.45 * fs) / fs;
}

void ecrirePasseBas (Biquad& s, double w, double Q) noexcept
{
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * Q);
    s.b0 = (1.0 - cw) / 2.0 / (1.0 + alpha);
    s.b1 = (1.0 - cw) / (1.0 + alpha);
    s.b2 = s.b0;
    s.a1 = -2.0 * cw / (1.0 + alpha);
    s.a2 = (1.0 - alpha) / (1.0 + alpha);
}
} // namespace

void Biquad::passeBande (double f, double Q, double fs) noexcept
{
    const double w = pulsation (f, fs);
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * Q);
    b0 = alpha / (1.0 + alpha);
    b1 = 0.0;
    b2 = -alpha / (1.0 + alpha);
    a1 = -2.0 * cw / (1.0 + alpha);
    a2 = (1.0 - alpha) / (1.0 + alpha);
}

void Biquad::passeBas (double f, double Q, double fs) noexcept
{
    // At or above 0.42·fs, for example 18522 Hz at 44100, the whole section, coefficients and
    // states, is reset to the identity. Below that, f is already under the 0.45·fs clamp, so w is
    // computed directly.
    if (f >= 0.42 * fs)
    {
        *this = Biquad {};
        return;
    }
    ecrirePasseBas (*this, deuxPi * f / fs, Q);
}

void Biquad::passeBasSimple (double f, double Q, double fs) noexcept
{
    ecrirePasseBas (*this, pulsation (f, fs), Q);
}

void Biquad::passeHaut (double f, double Q, double fs) noexcept
{
    const double w = pulsation (f, fs);
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * Q);
    b0 = (1.0 + cw) / 2.0 / (1.0 + alpha);
    b1 = -(1.0 + cw) / (1.0 + alpha);
    b2 = b0;
    a1 = -2.0 * cw / (1.0 + alpha);
    a2 = (1.0 - alpha) / (1.0 + alpha);
}

void Biquad::plateauAigu (double f, double gainDb, double fs) noexcept
{
    const double w = pulsation (f, fs);
    const double cw = std::cos (w);
    // A = 10^(gain/40); for example, +6 dB gives A ≈ 1.41.
    const double A = std::pow (10.0, gainDb / 40.0);
    // With slope 1, the cookbook's shelf alpha is sin(w)/2 · √2, and beta is 2·√A·alpha.
    const double beta = 2.0 * std::sqrt (A) * (std::sin (w) / 2.0) * std::sqrt (2.0);
    const double a0 = (A + 1.0) - (A - 1.0) * cw + beta;
    b0 = A * ((A + 1.0) + (A - 1.0) * cw + beta) / a0;
    b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cw) / a0;
    b2 = A * ((A + 1.0) + (A - 1.0) * cw - beta) / a0;
    a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cw) / a0;
    a2 = ((A + 1.0) - (A - 1.0) * cw - beta) / a0;
}

void Biquad::cloche (double f, double Q, double gainDb, double fs) noexcept
{
    const double w = pulsation (f, fs);
    const double alpha = std::sin (w) / (2.0 * Q);
    const double A = std::pow (10.0, gainDb / 40.0);
    const double a0 = 1.0 + alpha / A;
    b0 = (1.0 + alpha * A) / a0;
    b1 = -2.0 * std::cos (w) / a0;
    // In the peaking design the b1 and a1 terms are equal, so one value serves both.
    a1 = b1;
    b2 = (1.0 - alpha * A) / a0;
    a2 = (1.0 - alpha / A) / a0;
}
} // namespace korvane
