/*
 * Schedules the drive measurements a ChoixDrive asks for across threads that share one
 * Ordonnancement. Each thread loops in travailler under one mutex: it asks the rule for its
 * candidates, abandons the running measures the rule no longer lists, claims the first candidate
 * no thread is running, and measures it with the lock released. A finished measure that was not
 * abandoned is noted back into the rule, which reshapes the next candidate list. An exception from
 * a run is kept, stops every loop, and is rethrown once the threads are done.
 */
#include "autocalibration/MesuresAnticipees.h"

#include "autocalibration/FilsAnalyse.h"
#include "engine/TravauxParalleles.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>

namespace korvane::autoreglage
{
namespace
{
/** Rounds looked ahead: far more than fifteen threads can use. */
constexpr int niveaux = 5;
/** How often a thread with nothing to run looks at the abandon, which nobody signals. */
constexpr auto veille = std::chrono::milliseconds (5);

class Ordonnancement
{
public:
    Ordonnancement (ChoixDrive& c, const MesureADrive& m, const Abandon& a)
        : choix (c),
          mesurer (m),
          abandon (a)
    {
    }

    void travailler()
    {
        std::unique_lock<std::mutex> garde (verrou);
        while (! fini && ! erreur && ! abandon.leve())
        {
            // Asked again on every pass, since each noted result changes the list; an empty list
            // means the rule has its answer.
            const auto candidats = choix.aMesurer (niveaux);
            if (candidats.empty())
            {
                fini = true;
                break;
            }

            for (auto& course : enCours)
                if (std::none_of (candidats.begin(), candidats.end(),
                                  [&course] (const auto& c) { return course.meme (c); }))
                    course.abandon.lever();

            const auto libre = std::find_if (candidats.begin(), candidats.end(), [this] (const auto& c) {
                return std::none_of (enCours.begin(), enCours.end(),
                                     [&c] (const Course& course) { return course.meme (c); });
            });
            // Every candidate already has a thread: sleep until a run ends or veille passes, so
            // that a raised outer abandon is still seen.
            if (libre == candidats.end())
            {
                reveil.wait_for (garde, veille);
                continue;
            }

            auto& course = enCours.emplace_back (*libre, &abandon);
            // Unlocked while measuring so other threads can schedule and note meanwhile; course
            // stays valid because each thread removes only its own entry.
            garde.unlock();
            double tassement = 0.0;
            std::exception_ptr panne;
            try
            {
                tassement = mesurer (course.run.drive, course.abandon);
            }
            catch (...)
            {
                panne = std::current_exception();
            }
            garde.lock();

            // A run abandoned midway returns a value worth nothing, so only an unabandoned one is
            // noted; a failure ends every thread's loop at its next check.
            if (panne)
                erreur = panne;
            else if (! course.abandon.leve())
                choix.noter (course.run, tassement);
            // Matched by address, since only this exact entry is this thread's; the notify wakes
            // waiting threads to look for a free candidate again.
            enCours.remove_if ([&course] (const Course& c) { return &c == &course; });
            reveil.notify_all();
        }

        // Leaving for good: nothing still running is wanted.
        for (auto& course : enCours)
            course.abandon.lever();
        reveil.notify_all();
    }

    void relancerPanne() const
    {
        if (erreur)
            std::rethrow_exception (erreur);
    }

private:
    struct Course
    {
        Course (const ChoixDrive::Candidat& c, const Abandon* englobant)
            : run (c),
              abandon (englobant)
        {
        }
        bool meme (const ChoixDrive::Candidat& c) const { return c.drive == run.drive && c.finale == run.finale; }
        ChoixDrive::Candidat run;
        Abandon abandon;
    };

    ChoixDrive& choix;
    const MesureADrive& mesurer;
    const Abandon& abandon;

    std::mutex verrou;
    std::condition_variable reveil;
    std::list<Course> enCours; // stable addresses: each run reads its own abandon
    bool fini = false;
    std::exception_ptr erreur;
};
} // namespace

void mesurerParAvance (ChoixDrive& choix, const MesureADrive& mesurer, const Abandon& abandon, int fils)
{
    Ordonnancement ordonnancement (choix, mesurer, abandon);
    fils = std::max (1, fils);
    // One job per thread, each the whole loop; the threads start in this one's
    // floating-point environment, so a run computes what it would compute here.
    executerEnParallele (fils, fils, [&] (int, int ouvrier) {
        // Only the workers after the first lower their priority here.
        if (ouvrier > 0)
            baisserPriorite();
        ordonnancement.travailler();
    });
    // Rethrown on the caller's thread, after the parallel run has returned.
    ordonnancement.relancerPanne();
}
} // namespace korvane::autoreglage
