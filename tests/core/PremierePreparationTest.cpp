#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"

#include "engine/TablesBande.h"
#include "engine_legacy/CompensationNiveau11.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace korvane;

namespace
{
/** Tables computed in a process: none where they are kept as data, else one build each. */
constexpr int constructionsAttendues = tablesEnDonnees ? 0 : 1;

/** Runs in a fresh process: a second instance is prepared while the first instance's
    preparation runs, the process's first. Where the tables are kept as data neither
    computes any; elsewhere the second waits for the build the first began. */
[[noreturn]] void secondeInstancePendantLaPremierePreparation()
{
    if (debutsTablesCompensation11() != 0 || remplissagesTablesFormules() != 0)
    {
        std::fprintf (stderr, "tables already built\n");
        std::_Exit (2);
    }

    SorvettaProcessor premiere, seconde;
    std::atomic<bool> commencee { false };
    std::thread hote ([&] {
        commencee.store (true);
        essaiProcesseur::preparer (premiere, 48000, 512);
    });

    if constexpr (tablesEnDonnees)
        while (! commencee.load())
            std::this_thread::yield();
    else
        while (debutsTablesCompensation11() == 0)
            std::this_thread::yield();
    const bool pendant = remplissagesTablesCompensation11() == 0;
    essaiProcesseur::preparer (seconde, 44100, 256);

    // Back from its preparation, the second instance finds the tables complete.
    const int compensations = remplissagesTablesCompensation11(), debuts = debutsTablesCompensation11();
    const int formules = remplissagesTablesFormules();
    hote.join();

    const int n = constructionsAttendues;
    const bool bon = compensations == n && debuts == n && formules == n && debutsTablesCompensation11() == n
                     && remplissagesTablesCompensation11() == n && remplissagesTablesFormules() == n
                     && seconde.getLatencySamples() == seconde.latenceMagnetophone()
                     && premiere.getLatencySamples() == premiere.latenceMagnetophone();
    std::fprintf (stderr, "%s; builds begun %d, completed %d, tape tables filled %d\n",
                  tablesEnDonnees ? "tables kept as data"
                  : pendant       ? "during the first build"
                                  : "after the first build",
                  debuts, compensations, formules);
    std::_Exit (bon ? 0 : 1);
}
} // namespace

TEST (PremierePreparation, UneSecondeInstanceAttendLaConstructionDeLaPremiereSansEnLancerUne)
{
    // A re-executed child process, so that the first instance's preparation is the
    // process's first.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const std::string n = std::to_string (constructionsAttendues);
    EXPECT_EXIT (secondeInstancePendantLaPremierePreparation(), testing::ExitedWithCode (0),
                 testing::ContainsRegex ("builds begun " + n + ", completed " + n + ", tape tables filled " + n));
}
