#pragma once

#include <array>

/** Fundamental gain of the pre-shaper and the legacy magnetic model for a sine of
    amplitude 0.5 (period 256 samples), at the bias points i/20, i = 0..20. Built once
    per process on first use; later reads take no lock. */
const std::array<double, 21>& tableGainPolarisation11();

/** The table at bias b (clamped to 0..1), linearly interpolated. */
double gainPolarisation11 (double bias) noexcept;
