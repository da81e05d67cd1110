#pragma once

#include <cstdint>

namespace korvane
{
/** One sample of the tape hiss source before its speed filters: xorshift white noise
    (shifts 13, 17, 5), Kellet's economy pink filter, then the caller adds the part above
    3 kHz. `rose` holds the three pink-filter states. */
inline double souffleRose (uint32_t& etat, double* rose) noexcept
{
    uint32_t s = etat;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    etat = s;
    const double v = (double) (int32_t) s * 4.656612873077393e-10;
    rose[0] = 0.99765 * rose[0] + 0.099046 * v;
    rose[1] = 0.963 * rose[1] + 0.2965164 * v;
    rose[2] = 0.57 * rose[2] + 1.0526913 * v;
    return rose[0] + rose[1] + rose[2] + 0.1848 * v;
}
} // namespace korvane
