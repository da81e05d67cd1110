#include "PortsEssai.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace essaisReseau
{
namespace
{
constexpr int premiereBase = 21000, ecart = 8, nombreBlocs = 1000; // up to 28999 + 5

bool portLibre (int port)
{
    const int fd = socket (AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const int oui = 1;
    setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof (oui));
    sockaddr_in adresse {};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons ((uint16_t) port);
    adresse.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    const bool libre = bind (fd, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)) == 0;
    close (fd);
    return libre;
}

int reserver()
{
    for (int essai = 0; essai < nombreBlocs; ++essai)
    {
        const int base = premiereBase + ecart * (((int) getpid() + essai) % nombreBlocs);
        const auto chemin = "/tmp/korvane-essai-ports-" + std::to_string (base);
        const int fd = open (chemin.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        if (flock (fd, LOCK_EX | LOCK_NB) != 0)
        {
            close (fd);
            continue;
        }
        bool libres = true;
        for (int p = base; p < base + 6 && libres; ++p)
            libres = portLibre (p);
        if (libres)
            return base; // the lock file stays open, and locked, until the process ends
        close (fd);
    }
    return 0;
}

const int base = [] {
    const int b = reserver();
    setenv ("KORVANE_PORT_ESSAI", std::to_string (b).c_str(), 1);
    return b;
}();
} // namespace

int basePorts()
{
    return base;
}
} // namespace essaisReseau
