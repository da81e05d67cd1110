#include "engine/TravauxParalleles.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#define KORVANE_MXCSR 1
#else
#define KORVANE_MXCSR 0
#endif

namespace korvane
{
namespace
{
/** Rounding, flush-to-zero and the like: what the caller computes with. On x86 the SSE
        control word is carried by itself, as not every C library's fesetenv restores it
        (MinGW-w64's leaves the new thread's MXCSR as it found it, so a worker lost the
        host's flush-to-zero and rounding mode). */
struct EnvironnementFlottant
{
    std::fenv_t environnement;
#if KORVANE_MXCSR
    unsigned int mxcsr;
#endif

    void lire() noexcept
    {
        std::fegetenv (&environnement);
#if KORVANE_MXCSR
        mxcsr = _mm_getcsr();
#endif
    }

    void appliquer() const noexcept
    {
        std::fesetenv (&environnement);
#if KORVANE_MXCSR
        _mm_setcsr (mxcsr);
#endif
    }
};
} // namespace

int nombreOuvriers (int nombre, int demande) noexcept
{
    const int materiel = (int) std::thread::hardware_concurrency();
    const int voulus = demande > 0 ? demande : std::max (materiel, 1);
    return std::max (1, std::min (voulus, nombre));
}

void executerEnParallele (int nombre, int demande, const std::function<void (int, int)>& travail)
{
    if (nombre <= 0)
        return;

    std::atomic<int> suivante { 0 };
    std::atomic<bool> arret { false };
    std::mutex verrouErreur;
    std::exception_ptr erreur;

    auto travailler = [&] (int ouvrier) {
        while (! arret.load (std::memory_order_relaxed))
        {
            const int tache = suivante.fetch_add (1, std::memory_order_relaxed);
            if (tache >= nombre)
                return;
            try
            {
                travail (tache, ouvrier);
            }
            catch (...)
            {
                const std::lock_guard<std::mutex> garde (verrouErreur);
                if (! erreur)
                    erreur = std::current_exception();
                arret.store (true, std::memory_order_relaxed);
            }
        }
    };

    EnvironnementFlottant environnement;
    environnement.lire();

    std::vector<std::thread> fils;
    try
    {
        const int ouvriers = nombreOuvriers (nombre, demande);
        fils.reserve ((size_t) ouvriers - 1);
        for (int ouvrier = 1; ouvrier < ouvriers; ++ouvrier)
            fils.emplace_back ([&, ouvrier] {
                environnement.appliquer();
                travailler (ouvrier);
            });
    }
    catch (...)
    {
        // Fewer threads than asked for: those running, and this one, share the jobs.
    }

    travailler (0);
    for (auto& f : fils)
        f.join();
    if (erreur)
        std::rethrow_exception (erreur);
}
} // namespace korvane
