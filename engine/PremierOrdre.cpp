/*
 * Designs one-channel first-order sections by the bilinear transform and inverts one by swapping
 * numerator and denominator; each routine clears the state.
 */
#include "engine/PremierOrdre.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
constexpr double pi = 3.141592653589793;
}

void PremierOrdre::passeBas (double f, double fs) noexcept
{
    // The 0.45·fs cap keeps the angle below π/2; at f = fs/4, t = 1 gives b0 = b1 = 0.5 and a1 =
    // 0.
    const double t = std::tan (pi * std::min (f, 0.45 * fs) / fs);
    b0 = t / (t + 1.0);
    b1 = b0;
    a1 = (t - 1.0) / (t + 1.0);
    z1 = 0.0;
}

void PremierOrdre::passeHaut (double f, double fs) noexcept
{
    const double t = std::tan (pi * std::min (f, 0.45 * fs) / fs);
    b0 = 1.0 / (t + 1.0);
    b1 = -1.0 / (t + 1.0);
    a1 = (t - 1.0) / (t + 1.0);
    z1 = 0.0;
}

void PremierOrdre::emphase (double tau1, double tau2, double fs, double gain) noexcept
{
    const double theta = std::min (1.5, 1.0 / (2.0 * fs * tau1));
    const double K = 1.0 / (tau1 * std::tan (theta));
    b0 = gain * (1.0 + K * tau1) / (1.0 + K * tau2);
    b1 = gain * (1.0 - K * tau1) / (1.0 + K * tau2);
    a1 = (1.0 - K * tau2) / (1.0 + K * tau2);
    z1 = 0.0;
}

void PremierOrdre::inverser (const PremierOrdre& s) noexcept
{
    // The copy matters when s is this section: b0 is overwritten before b1 and a1 read it.
    const PremierOrdre source = s;
    b0 = 1.0 / source.b0;
    b1 = source.a1 / source.b0;
    a1 = source.b1 / source.b0;
    z1 = 0.0;
}
} // namespace korvane
