/*
 * Chooses which of the two builds of the engines' hot functions runs. The processor is checked on
 * first use and the choice is cached in an atomic, which tests may overwrite at any time.
 */
#include "commun/JeuInstructions.h"

#include <atomic>

namespace
{
// −1 until first asked; constant-initialised, so reading it never waits on a guard.
std::atomic<int> jeuChoisi { -1 };
} // namespace

JeuInstructions jeuInstructionsDetecte() noexcept
{
#if KORVANE_DEUX_VERSIONS
    // Fills in the processor data that the feature checks below read, so detection also works when
    // called before static constructors have run.
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("bmi2"))
        return JeuInstructions::v3;
#endif
    return JeuInstructions::base;
}

JeuInstructions jeuInstructionsActif() noexcept
{
    int jeu = jeuChoisi.load (std::memory_order_relaxed);
    if (jeu < 0)
    {
        jeu = (int) jeuInstructionsDetecte();
        int attendu = -1;
        // Two threads may both detect at once. The compare-exchange keeps whichever value was
        // stored first, a forced one included, and the reload returns that value to both threads.
        jeuChoisi.compare_exchange_strong (attendu, jeu, std::memory_order_relaxed);
        jeu = jeuChoisi.load (std::memory_order_relaxed);
    }
    return (JeuInstructions) jeu;
}

void forcerJeuInstructions (JeuInstructions jeu) noexcept
{
    // A forced v3 is checked against the processor again, so asking for v3 without AVX2, FMA and
    // BMI2 stores base.
    jeuChoisi.store ((int) (jeu == JeuInstructions::v3 ? jeuInstructionsDetecte() : JeuInstructions::base),
                     std::memory_order_relaxed);
}
