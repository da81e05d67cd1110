#pragma once

#include "engine/Hysteresis.h"

namespace korvane
{
/** Pinning of the version 1.1 tape: k fixed at 0.6, its inverse written as the
    constant that release used. The arithmetic is that release's to rounding, no longer
    to the last bit: the model's exp is now computed inline (expRapide, within about an
    ulp of the library's). */
struct AncrageFixe11
{
    double surK (double v) const noexcept { return v * 1.6666666666666667; }
    double foisInverseK (double v) const noexcept { return v * 1.6666666666666667; }
    static constexpr double ancrage() noexcept { return 0.6; }
    static void fixerAncrage (double) noexcept {}
};

/** The magnetic model of the "SON 1.1" core: the current model with k fixed.
    Record {c, kc, M, x3, x2, x1}, new as {0.9, 1/12, 0, 0, 0, 0}. */
using Hysteresis11 = ModeleHysteresis<AncrageFixe11>;
} // namespace korvane
