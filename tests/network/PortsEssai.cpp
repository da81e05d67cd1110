/*
 * Picks a block of six free loopback ports once per process, during static initialisation, and
 * publishes its base in KORVANE_PORT_ESSAI. Each candidate block is claimed through an exclusive
 * lock on a file in the temporary directory, so parallel test processes skip blocks that others
 * hold. A block is kept only if all six of its ports also bind. basePorts then returns the chosen
 * base, or 0 when no block could be had.
 */
#include "PortsEssai.h"

#include "PrisesEssai.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace essaisReseau
{
namespace
{
// Blocks start 8 ports apart, so the six ports used by one block never overlap the next.
constexpr int premiereBase = 21000, ecart = 8, nombreBlocs = 1000; // up to 28999 + 5

bool portLibre (int port)
{
    const Prise prise;
    // A port counts as free when a fresh socket can bind it on loopback; that socket closes again
    // on return.
    return prise.fd >= 0 && lierBoucleLocale (prise.fd, port, true);
}

int identifiantProcessus()
{
#ifdef _WIN32
    return (int) GetCurrentProcessId();
#else
    return (int) getpid();
#endif
}

#ifdef _WIN32
using Verrou = HANDLE;
const Verrou aucunVerrou = INVALID_HANDLE_VALUE;
#else
using Verrou = int;
constexpr Verrou aucunVerrou = -1;
#endif

/** The lock of a block's file, held until it is released or the process ends. */
Verrou verrouillerBloc (const std::string& chemin)
{
#ifdef _WIN32
    // Opened with no sharing: no other process can open it while this one holds it.
    return CreateFileA (chemin.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
#else
    const int fd = open (chemin.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    // LOCK_NB makes a lock held by another process fail at once instead of waiting for it.
    if (fd >= 0 && flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        close (fd);
        return aucunVerrou;
    }
    return fd;
#endif
}

void liberer (Verrou verrou)
{
#ifdef _WIN32
    CloseHandle (verrou);
#else
    close (verrou);
#endif
}

int reserver()
{
    std::error_code erreur;
    const auto dossier = std::filesystem::temp_directory_path (erreur);
    for (int essai = 0; essai < nombreBlocs; ++essai)
    {
        // Starting from the process id spreads processes across blocks: pid 12345 first tries
        // block 345, with base 21000 + 8 × 345 = 23760, then 346 and onward, wrapping after 999.
        const int base = premiereBase + ecart * ((identifiantProcessus() + essai) % nombreBlocs);
        const auto chemin = (dossier / ("korvane-essai-ports-" + std::to_string (base))).string();
        const Verrou verrou = verrouillerBloc (chemin);
        if (verrou == aucunVerrou)
            continue;
        bool libres = true;
        for (int p = base; p < base + 6 && libres; ++p)
            libres = portLibre (p);
        if (libres)
            return base; // the lock file stays open, and locked, until the process ends
        // A block with a busy port gives up its lock so that another process may try it later.
        liberer (verrou);
    }
    return 0;
}

// Runs during static initialisation, before main, so the variable is set before any test code
// reads it.
const int base = [] {
    const int b = reserver();
    definirPortEssai (std::to_string (b));
    return b;
}();
} // namespace

void definirPortEssai (const std::string& valeur)
{
#ifdef _WIN32
    _putenv_s ("KORVANE_PORT_ESSAI", valeur.c_str());
#else
    setenv ("KORVANE_PORT_ESSAI", valeur.c_str(), 1);
#endif
}

int basePorts()
{
    return base;
}
} // namespace essaisReseau
