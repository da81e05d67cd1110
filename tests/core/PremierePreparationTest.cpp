#include "ProcesseurEssai.h"

#include "engine/TablesBande.h"
#include "engine_legacy/CompensationNiveau11.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
/** Runs in a fresh process: a second instance is prepared while the first instance's
    preparation is building the process-wide tables. */
[[noreturn]] void secondeInstancePendantLePremierRemplissage()
{
    if (debutsTablesCompensation11() != 0 || remplissagesTablesFormules() != 0)
    {
        std::fprintf (stderr, "tables already built\n");
        std::_Exit (2);
    }

    SorvettaProcessor premiere, seconde;
    std::thread hote ([&] { essaiProcesseur::preparer (premiere, 48000, 512); });

    while (debutsTablesCompensation11() == 0)
        std::this_thread::yield();
    const bool pendant = remplissagesTablesCompensation11() == 0;
    essaiProcesseur::preparer (seconde, 44100, 256);

    // Back from its preparation, the second instance finds the tables complete, built once.
    const int compensations = remplissagesTablesCompensation11(), debuts = debutsTablesCompensation11();
    const int formules = remplissagesTablesFormules();
    hote.join();

    const bool bon = compensations == 1 && debuts == 1 && formules == 1 && debutsTablesCompensation11() == 1
                     && remplissagesTablesCompensation11() == 1 && remplissagesTablesFormules() == 1
                     && seconde.getLatencySamples() == seconde.magnetophone.latence
                     && premiere.getLatencySamples() == premiere.magnetophone.latence;
    std::fprintf (stderr, "%s the first build; builds begun %d, completed %d, tape tables filled %d\n",
                  pendant ? "during" : "after", debuts, compensations, formules);
    std::_Exit (bon ? 0 : 1);
}
} // namespace

TEST (PremierePreparation, UneSecondeInstanceAttendLaConstructionDeLaPremiereSansEnLancerUne)
{
    // A re-executed child process, so that the first instance's preparation is the
    // process's first.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (secondeInstancePendantLePremierRemplissage(), testing::ExitedWithCode (0),
                 "builds begun 1, completed 1, tape tables filled 1");
}
