#pragma once

// On x86 the engines' hot functions exist twice: for any x86-64, and for x86-64-v3
// processors (AVX2, FMA), where the compiler may fuse multiply-adds. One of the two is
// chosen once from the processor; tests can force the baseline one to compare the two.
// Other processors have one build, reported as base.

enum class JeuInstructions
{
    base, ///< any x86-64, or the one build elsewhere
    v3    ///< AVX2 and FMA
};

/** What this processor can run. */
JeuInstructions jeuInstructionsDetecte() noexcept;

/** What the engines run now: the detected set unless forced. Lock-free. */
JeuInstructions jeuInstructionsActif() noexcept;

/** Makes the engines run `jeu` from their next chunk on; v3 on a processor without it
    falls back to base. For tests and benchmarks. */
void forcerJeuInstructions (JeuInstructions jeu) noexcept;

// KORVANE_PORTABLE (the CMake option) keeps x86 to the portable forms every other
// processor compiles: one build of the hot functions, and no SSE code of our own.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && ! defined(KORVANE_PORTABLE)
#define KORVANE_DEUX_VERSIONS 1
// flatten: everything the hot function calls is compiled inside it, for its target.
#define KORVANE_VERSION_V3 __attribute__ ((target ("arch=x86-64-v3"), flatten))
#define KORVANE_VERSION_BASE __attribute__ ((flatten))
#elif defined(__GNUC__)
#define KORVANE_DEUX_VERSIONS 0
#define KORVANE_VERSION_V3
#define KORVANE_VERSION_BASE __attribute__ ((flatten))
#else
#define KORVANE_DEUX_VERSIONS 0
#define KORVANE_VERSION_V3
#define KORVANE_VERSION_BASE
#endif

/** 1 where our SSE2 forms are compiled (any x86-64 unless KORVANE_PORTABLE); elsewhere
    their plain C++ twins, which give the same bits. */
#if (defined(__SSE2__) || defined(_M_X64)) && ! defined(KORVANE_PORTABLE)
#define KORVANE_SSE2 1
#else
#define KORVANE_SSE2 0
#endif
