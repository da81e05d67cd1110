#pragma once

#include <cstdint>

namespace korvane::dessin
{
/** Samples n device pixels of a row of a turned image, as JUCE's bilinear resampler does
    (its 8-bit weights and rounding), into `sortie`. The positions are in the image's pixels,
    in fixed point with 32 fractional bits: the first at (U, V), each next one (dU, dV) further.
    Every source quad must lie inside the image (`source`, `pas` bytes a row, ARGB premultiplied).
    Returns whether any source quad was not transparent. */
bool echantillonnerLigne (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                          std::int64_t dV, const std::uint8_t* source, int pas) noexcept;
} // namespace korvane::dessin
