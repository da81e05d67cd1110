#pragma once

namespace korvane
{
/** Second-order section in transposed direct form II over a sample type T: double, or a
    two-lane pair (PaireCanaux.h) that steps both channels together with the same
    operations. A plain value: copying it gives an independent twin with the same
    coefficients and states. A section that was never designed is the identity. */
template <typename T>
struct SectionBiquad
{
    T b0 = T (1.0), b1 = T (0.0), b2 = T (0.0); ///< numerator
    T a1 = T (0.0), a2 = T (0.0);               ///< denominator (a0 = 1)
    T z1 = T (0.0), z2 = T (0.0);               ///< states

    /** One sample through the section. */
    T traiter (T x) noexcept
    {
        const T y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    /** Clears both states, keeps the coefficients. */
    void reinitialiser() noexcept { z1 = z2 = T (0.0); }
};

/** The section of one channel, with its designers. */
struct Biquad : SectionBiquad<double>
{
    //==============================================================================
    // Cookbook designers, normalised by a0; fs is the rate the section runs at.
    // Frequencies are limited to 0.45·fs. They leave the states alone, so a running
    // section can be redesigned without a click (except the identity case of passeBas).

    /** Band-pass with a 0 dB peak. */
    void passeBande (double f, double Q, double fs) noexcept;

    /** Low-pass; at or above 0.42·fs the section becomes the identity, states cleared. */
    void passeBas (double f, double Q, double fs) noexcept;

    /** Low-pass at min(f, 0.45·fs) without the identity case (the legacy engine's). */
    void passeBasSimple (double f, double Q, double fs) noexcept;

    void passeHaut (double f, double Q, double fs) noexcept;

    /** High shelf of slope 1, gain in dB. */
    void plateauAigu (double f, double gainDb, double fs) noexcept;

    /** Peaking section, gain in dB. */
    void cloche (double f, double Q, double gainDb, double fs) noexcept;
};
} // namespace korvane
