#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane
{
/** The windowed-sinc kernel of the wow & flutter delays, shared by both engines:
    513 rows (fractional positions k/512) of 16 taps centred on tap 7, Kaiser window
    with beta 7, each row normalised to unit gain. */
namespace tableInterpolation
{
constexpr int rangees = 513;
constexpr int prises = 16;

/** Modified Bessel function of the first kind, order zero (40 terms of its series). */
double besselI0 (double x) noexcept;

/** Fills the table (rangees × prises floats, row-major). */
void construire (std::vector<float>& table);

/** A read `retard` samples behind the write cursor of a ring: the ring index of the
    first of the 16 taps, and the table row and weight of the fraction. */
struct Lecture
{
    int premiere;
    int rangee;
    float phi;
};

inline Lecture lecture (int ecriture, double retard, int longueur) noexcept
{
    double position = ecriture - retard;
    while (position < 0.0)
        position += longueur;
    const int entier = (int) position;
    const double fraction = (position - entier) * 512.0;
    const int rangee = std::min ((int) std::floor (fraction), 511);
    int premiere = entier - 7;
    if (premiere < 0)
        premiere += longueur;
    return { premiere, rangee, (float) (fraction - rangee) };
}

/** The 16 coefficients for a fractional position given as a row and a weight towards
    the next row, in single precision as the delays use them. */
inline void coefficients (const float* table, int rangee, float phi, float* sortie) noexcept
{
    const float* r0 = table + (size_t) rangee * (size_t) prises;
    const float* r1 = r0 + prises;
    for (int m = 0; m < prises; ++m)
        sortie[m] = r0[m] + (r1[m] - r0[m]) * phi;
}
} // namespace tableInterpolation
} // namespace korvane
