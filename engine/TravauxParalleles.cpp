#include "engine/TravauxParalleles.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane
{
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

    // Rounding, flush-to-zero and the like: what the caller would have computed with.
    std::fenv_t environnement;
    std::fegetenv (&environnement);

    std::vector<std::thread> fils;
    try
    {
        const int ouvriers = nombreOuvriers (nombre, demande);
        fils.reserve ((size_t) ouvriers - 1);
        for (int ouvrier = 1; ouvrier < ouvriers; ++ouvrier)
            fils.emplace_back ([&, ouvrier] {
                std::fesetenv (&environnement);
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
