/*
 * Converts decibels to a linear gain: 0 dB gives 1, -20 dB gives 0.1.
 */
#pragma once

#include <cmath>

/** 10^(dB/20). */
inline double decibelsEnGain (double dB) noexcept
{
    return std::pow (10.0, dB / 20.0);
}
