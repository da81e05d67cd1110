#pragma once

// The engines' hot functions exist twice: for any x86-64, and for x86-64-v3 processors
// (AVX2, FMA), where the compiler may fuse multiply-adds. One of the two is chosen once
// from the processor; tests can force the baseline one to compare the two.

enum class JeuInstructions
{
    base, ///< any x86-64
    v3    ///< AVX2 and FMA
};

/** What this processor can run. */
JeuInstructions jeuInstructionsDetecte() noexcept;

/** What the engines run now: the detected set unless forced. Lock-free. */
JeuInstructions jeuInstructionsActif() noexcept;

/** Makes the engines run `jeu` from their next chunk on; v3 on a processor without it
    falls back to base. For tests and benchmarks. */
void forcerJeuInstructions (JeuInstructions jeu) noexcept;

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KORVANE_DEUX_VERSIONS 1
// flatten: everything the hot function calls is compiled inside it, for its target.
#define KORVANE_VERSION_V3 __attribute__ ((target ("arch=x86-64-v3"), flatten))
#define KORVANE_VERSION_BASE __attribute__ ((flatten))
#else
#define KORVANE_DEUX_VERSIONS 0
#define KORVANE_VERSION_V3
#define KORVANE_VERSION_BASE
#endif
