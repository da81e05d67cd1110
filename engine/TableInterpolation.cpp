/*
 * Builds the shared interpolation kernel: each row samples a Kaiser-windowed sinc at that row's
 * fractional offset, then divides by the row's sum so the taps add to one.
 */
#include "engine/TableInterpolation.h"

#include <cmath>

namespace korvane
{
namespace tableInterpolation
{
double besselI0 (double x) noexcept
{
    // Each term is the last one times (x/2)/m; the sum adds their squares.
    double somme = 0.0, terme = 1.0; // (x/2)^m / m!
    const double demi = x * 0.5;
    for (int m = 0; m < 40; ++m)
    {
        if (m > 0)
            terme *= demi / m;
        somme += terme * terme;
    }
    return somme;
}

void construire (std::vector<float>& table)
{
    constexpr double pi = 3.141592653589793;
    table.assign ((size_t) rangees * (size_t) prises, 0.0f);
    const double i0Beta = besselI0 (7.0);
    double ligne[prises];
    for (int r = 0; r < rangees; ++r)
    {
        double somme = 0.0;
        for (int j = 0; j < prises; ++j)
        {
            // Row 512 is the whole-sample shift t = j − 8, there so row 511 can blend towards it;
            // at r = 0, tap 7 gets t = 0.
            const double t = j - 7 - r / 512.0;
            const double s = std::abs (t) < 1e-12 ? 1.0 : std::sin (pi * t) / (pi * t);
            const double u = t / 8.0;
            const double fenetre = std::abs (u) < 1.0 ? besselI0 (7.0 * std::sqrt (1.0 - u * u)) / i0Beta : 0.0;
            ligne[j] = s * fenetre;
            somme += ligne[j];
        }
        for (int j = 0; j < prises; ++j)
            table[(size_t) r * (size_t) prises + (size_t) j] = (float) (ligne[j] / somme);
    }
}
} // namespace tableInterpolation
} // namespace korvane
