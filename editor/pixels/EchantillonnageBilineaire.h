#pragma once

#include "commun/JeuInstructions.h"

#include <cstdint>

namespace korvane::dessin
{
/** Samples n device pixels of a row of a turned image, as JUCE's bilinear resampler does
    (its 8-bit weights and rounding), into `sortie`. The positions are in the image's pixels,
    in fixed point with 32 fractional bits: the first at (U, V), each next one (dU, dV) further.
    Every source quad must lie inside the image (`source`, `pas` bytes a row, ARGB premultiplied).
    Returns whether any source quad was not transparent. Runs the fastest version this
    processor has (commun/JeuInstructions.h: forced to the baseline one, it runs that). */
bool echantillonnerLigne (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                          std::int64_t dV, const std::uint8_t* source, int pas) noexcept;

/** The same, each sample laid over the pixel already in `sortie` as JUCE lays one image's pixel
    over another (PixelARGB::blend: each channel s + ((d (256 - s alpha)) >> 8), at most 255):
    sampling into a band and blitting the band at an integer place gives these bytes. */
bool echantillonnerLigneSur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU,
                             std::int64_t dV, const std::uint8_t* source, int pas) noexcept;

/** The versions of both, same arguments, same bytes (…Sur: laid over): for tests and benchmarks. */
namespace echantillonnage
{
/** Plain integers, for any processor. */
bool ligneScalaire (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                    const std::uint8_t* source, int pas) noexcept;
bool ligneScalaireSur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                       const std::uint8_t* source, int pas) noexcept;
#if KORVANE_SSE2
/** One pixel per SSE2 register: any x86-64. */
bool ligneSse2 (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                const std::uint8_t* source, int pas) noexcept;
bool ligneSse2Sur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                   const std::uint8_t* source, int pas) noexcept;
#define KORVANE_ECHANTILLONNAGE_SSE2 1
#endif
#if KORVANE_DEUX_VERSIONS && defined(__x86_64__)
/** Four pixels per AVX2 step, their weights reckoned in vectors: only where
    jeuInstructionsDetecte() is v3. */
bool ligneV3 (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
              const std::uint8_t* source, int pas) noexcept;
bool ligneV3Sur (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                 const std::uint8_t* source, int pas) noexcept;
#define KORVANE_ECHANTILLONNAGE_V3 1
#endif
} // namespace echantillonnage
} // namespace korvane::dessin
