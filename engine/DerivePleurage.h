#pragma once

#include <cstdint>

namespace korvane
{
/** One draw of the wow drift source: the minimal standard generator (multiplier 48271
    modulo 2^31 − 1, the sequence of std::minstd_rand), turned into a single-precision
    value uniform in [−1, 1) with 24-bit steps. Both engines reseed it with 2026. */
inline float derivePleurage (uint32_t& etat) noexcept
{
    uint64_t x = etat;
    do
        x = (x * 48271u) % 2147483647u;
    while (x - 1 >= 2130706432u);
    etat = (uint32_t) x;
    const auto r = (uint32_t) ((x - 1) / 127u);
    return (float) r * 5.9604644775390625e-8f * 2.0f - 1.0f;
}
} // namespace korvane
