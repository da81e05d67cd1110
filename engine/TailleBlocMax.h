#pragma once

#include <algorithm>

namespace korvane
{
/** The longest chunk either engine, the processor and the auto-calibration's private engines
    size their per-chunk buffers for. A host may announce any maximum block (offline renders
    ask for millions of samples); both engines already cut their work into chunks and give
    the same samples for any chunk length, so buffers beyond this would only cost memory and
    preparation time. 4096 samples is 85 ms at 48 kHz. */
inline constexpr int tailleBlocMax = 4096;

/** The chunk length prepared for a requested one: at least `minimum`, at most tailleBlocMax. */
constexpr int tailleBlocPreparee (int demandee, int minimum = 1) noexcept
{
    return std::clamp (demandee, minimum, tailleBlocMax);
}
} // namespace korvane
