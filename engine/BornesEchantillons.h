#pragma once

namespace korvane
{
// The two bounds both engines put on what they read and what they store as float.

/** Largest input sample either engine takes as sound: 1000 times full scale (+60 dBFS),
    far beyond anything a host sends as audio. */
inline constexpr float limiteEchantillonEntree = 1000.0f;

/** An input sample as the engines read it. Beyond the limit, as for inf and NaN, it reads
    as silence: a value 1e10 or 1e38 times louder than music would fill filter states,
    envelopes and energy averages that take seconds to forget it, where silence leaves
    nothing behind. */
inline float echantillonEntree (float x) noexcept
{
    return x <= limiteEchantillonEntree && x >= -limiteEchantillonEntree ? x : 0.0f; // NaN fails both
}

/** Every double the audio path stores as float goes through here: a value beyond the
    float range would become inf, and inf in a float filter (the oversamplers) turns its
    state to NaN for good. ±1e30 is far above any signal and far below overflow; NaN
    becomes 0. Ordinary values convert exactly as a plain cast. */
inline float enFloatBorne (double x) noexcept
{
    constexpr double borne = 1.0e30;
    if (x >= -borne && x <= borne)
        return (float) x;
    if (x > borne)
        return (float) borne;
    return x < -borne ? (float) -borne : 0.0f;
}
} // namespace korvane
