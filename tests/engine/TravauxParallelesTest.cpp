/*
 * Tests for executerEnParallele and nombreOuvriers. The first checks how many threads a job count
 * and a request give. The next checks that each job runs exactly once, under an in-range worker
 * index, with index 0 on the calling thread and never two jobs at once under one index. Two more
 * check that workers compute under the caller's rounding mode and SSE control word. The last
 * checks that a job's exception, thrown on the caller or on a worker, ends the call early and
 * reaches the caller.
 */
#include "engine/TravauxParalleles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cfenv>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

using korvane::executerEnParallele;
using korvane::nombreOuvriers;

TEST (TravauxParalleles, LeNombreDeFilsSuitLaDemandeLesTravauxEtLaMachine)
{
    // hardware_concurrency may report 0, so the count is clamped to at least 1; this is the thread
    // count expected when many jobs meet a request of zero or below.
    const int materiel = std::max (1, (int) std::thread::hardware_concurrency());
    struct Cas
    {
        int nombre, demande, attendu;
    };
    // The cases give the smaller of jobs and request (114 jobs asked 3 → 3, 2 jobs asked 8 → 2),
    // at least 1 even for 0 or −5 jobs, and the machine's count when the request is 0 or −2 with
    // 1000 jobs.
    for (auto [nombre, demande, attendu] : { Cas { 114, 3, 3 }, Cas { 2, 8, 2 }, Cas { 0, 4, 1 }, Cas { -5, 0, 1 },
                                             Cas { 1, 0, 1 }, Cas { 1000, 0, materiel }, Cas { 1000, -2, materiel } })
    {
        SCOPED_TRACE (testing::Message() << nombre << " jobs, " << demande << " asked");
        EXPECT_EQ (nombreOuvriers (nombre, demande), attendu);
    }
}

TEST (TravauxParalleles, ChaqueTravailTourneUneFoisSurUnFilDeSonPropreIndice)
{
    struct Cas
    {
        int nombre, demande;
    };
    for (const Cas cas : { Cas { 0, 4 }, Cas { 1, 8 }, Cas { 7, 1 }, Cas { 114, 8 }, Cas { 500, 3 }, Cas { 64, 0 } })
    {
        // Plain locals: a lambda may not capture a structured binding before C++20.
        const int nombre = cas.nombre, demande = cas.demande;
        SCOPED_TRACE (testing::Message() << nombre << " jobs on " << demande);
        const int ouvriers = nombreOuvriers (nombre, demande);
        std::vector<std::atomic<int>> executions ((size_t) std::max (nombre, 1));
        // One counter per worker index: raised on entry, lowered on exit. A nonzero value on entry
        // means another job is still running under that index.
        std::vector<std::atomic<int>> occupes ((size_t) ouvriers);
        std::atomic<int> horsBornes { 0 }, partages { 0 };
        const auto appelant = std::this_thread::get_id();

        executerEnParallele (nombre, demande, [&] (int tache, int ouvrier) {
            // Out-of-range indices are counted and return at once, so they never index executions
            // or occupes.
            if (tache < 0 || tache >= nombre || ouvrier < 0 || ouvrier >= ouvriers)
            {
                horsBornes.fetch_add (1);
                return;
            }
            // Two jobs at once under one index would share that thread's private state.
            if (occupes[(size_t) ouvrier].fetch_add (1) != 0)
                partages.fetch_add (1);
            executions[(size_t) tache].fetch_add (1);
            // Index 0 must run on the calling thread and every other index elsewhere; either
            // mismatch is counted with the out-of-range cases.
            if ((ouvrier == 0) != (std::this_thread::get_id() == appelant))
                horsBornes.fetch_add (1);
            // Yielding while the slot is held widens the window in which a second job under the
            // same index would be caught.
            std::this_thread::yield();
            occupes[(size_t) ouvrier].fetch_sub (1);
        });

        EXPECT_EQ (horsBornes.load(), 0);
        EXPECT_EQ (partages.load(), 0);
        for (int i = 0; i < nombre; ++i)
            ASSERT_EQ (executions[(size_t) i].load(), 1) << "job " << i;
    }
}

TEST (TravauxParalleles, LesOuvriersCalculentDansLEnvironnementFlottantDeLAppelant)
{
    // The caller's mode is saved so it can be restored before the expectations run; a failure then
    // never leaves this thread rounding upward.
    const int avant = std::fegetround();
    ASSERT_EQ (std::fesetround (FE_UPWARD), 0);
    std::atomic<int> autres { 0 };
    // volatile keeps the division from being folded at compile time, so each 1/3 is computed at
    // run time under whatever mode the thread holds.
    volatile double un = 1.0, trois = 3.0;
    std::vector<double> tiers (64);
    executerEnParallele (64, 4, [&] (int tache, int) {
        if (std::fegetround() != FE_UPWARD)
            autres.fetch_add (1);
        tiers[(size_t) tache] = un / trois;
    });
    // Computed on the caller while FE_UPWARD is still set, so it is the upward-rounded third each
    // job must reproduce.
    volatile double attendu = un / trois;
    std::fesetround (avant);

    EXPECT_EQ (autres.load(), 0);
    for (double t : tiers)
        EXPECT_EQ (t, attendu);
    EXPECT_NE (attendu, un / trois); // the upward rounding did change the result
}

#if defined(__SSE__) || defined(_M_X64)
// Hosts set flush-to-zero and denormals-are-zero in the SSE control word, which the C
// library's floating-point environment does not carry everywhere.
TEST (TravauxParalleles, LesOuvriersGardentLeMotDeControleSseDeLAppelant)
{
    constexpr unsigned int sansDrapeaux = ~0x3fu; // the status flags are each thread's own
    constexpr unsigned int denormauxNuls = 0x0040;
    const unsigned int avant = _mm_getcsr();
    // Keeps the caller's other bits, replaces its rounding by round-up, and sets flush-to-zero
    // plus the bit of denormauxNuls.
    const unsigned int voulu =
        (avant & ~(unsigned int) _MM_ROUND_MASK) | _MM_FLUSH_ZERO_ON | denormauxNuls | _MM_ROUND_UP;
    _mm_setcsr (voulu);
    constexpr int nombre = 32;
    std::vector<unsigned int> mots (nombre);
    std::vector<float> produits (nombre);
    std::atomic<int> parLesOuvriers { 0 };
    // Each product comes out exactly 0 only if the job really ran with flush-to-zero set, not
    // merely reported it in the word read back.
    volatile float minuscule = 1.0e-38f, moitie = 0.5f; // a subnormal product, flushed to zero
    executerEnParallele (nombre, 4, [&] (int tache, int ouvrier) {
        mots[(size_t) tache] = _mm_getcsr() & sansDrapeaux;
        produits[(size_t) tache] = minuscule * moitie;
        if (ouvrier != 0)
            parLesOuvriers.fetch_add (1);
        // The 1 ms pause keeps the caller from draining all 32 jobs alone, so parLesOuvriers ends
        // above 0 and threads other than the caller are checked.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });
    // Restored before the expectations, as with the rounding mode above.
    _mm_setcsr (avant);

    EXPECT_GT (parLesOuvriers.load(), 0);
    for (int i = 0; i < nombre; ++i)
    {
        EXPECT_EQ (mots[(size_t) i], voulu & sansDrapeaux) << "job " << i;
        EXPECT_EQ (produits[(size_t) i], 0.0f) << "job " << i;
    }
}
#endif

TEST (TravauxParalleles, LExceptionDUnTravailArreteLeResteEtArriveALAppelant)
{
    std::atomic<int> faits { 0 };
    // 10000 jobs on 4 threads, and job 3 throws. Fewer than 9999 completions shows the remaining
    // jobs were abandoned rather than all run after the throw.
    EXPECT_THROW (executerEnParallele (
                      10000, 4,
                      [&] (int tache, int) {
        if (tache == 3)
            throw std::runtime_error ("job 3");
        faits.fetch_add (1);
        std::this_thread::yield();
                      }),
                  std::runtime_error);
    EXPECT_LT (faits.load(), 9999);

    // From a worker thread too: the caller's own job waits until a worker has thrown.
    std::atomic<bool> lance { false };
    EXPECT_THROW (executerEnParallele (
                      64, 4,
                      [&] (int, int ouvrier) {
        if (ouvrier != 0)
        {
            lance.store (true);
            throw std::bad_alloc();
        }
        // The caller's own job spins until some worker has thrown, so the call cannot finish
        // without a worker's exception to pass on.
        while (! lance.load())
            std::this_thread::yield();
                      }),
                  std::bad_alloc);
}
