#pragma once

namespace korvane
{
/** First-order section in transposed form over a sample type T: double, or a two-lane
    pair (PaireCanaux.h). A plain value: copying it gives an independent twin with the
    same coefficients and state. A section that was never designed is the identity. */
template <typename T>
struct SectionPremierOrdre
{
    T b0 = T (1.0); ///< coefficient of the current input
    T b1 = T (0.0); ///< coefficient of the previous input
    T a1 = T (0.0); ///< coefficient of the previous output (a0 = 1)
    T z1 = T (0.0); ///< state

    /** One sample through the section. */
    T traiter (T x) noexcept
    {
        const T y = b0 * x + z1;
        z1 = b1 * x - a1 * y;
        return y;
    }

    /** Clears the state, keeps the coefficients. */
    void reinitialiser() noexcept { z1 = T (0.0); }
};

/** The section of one channel, with its designers. */
struct PremierOrdre : SectionPremierOrdre<double>
{
    //==============================================================================
    // Designers: fs is the rate the section runs at. Each one clears the state.

    /** Low-pass at f, limited to 0.45·fs. */
    void passeBas (double f, double fs) noexcept;

    /** High-pass at f, limited to 0.45·fs. */
    void passeHaut (double f, double fs) noexcept;

    /** Bilinear form of gain·(1 + s·tau1)/(1 + s·tau2), prewarped at 1/tau1 (prewarp
        angle at most 1.5 rad). tau2 = tau1/A with gain 1 lifts the highs by A;
        tau2 = A·tau1 with gain A lifts the lows by A. The gain is linear. */
    void emphase (double tau1, double tau2, double fs, double gain) noexcept;

    /** Becomes the exact inverse of s (s may be this section). De-emphasis and inverse
        shelves are always made this way, so the pair cancels to rounding. */
    void inverser (const PremierOrdre& s) noexcept;
};
} // namespace korvane
