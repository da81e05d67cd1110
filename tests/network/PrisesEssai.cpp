#include "PrisesEssai.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cstdint>

namespace essaisReseau
{
namespace
{
#ifdef _WIN32
SOCKET natif (int prise) noexcept
{
    return (SOCKET) prise;
}
using TailleAdresse = int;
using TailleDonnees = int;
#else
int natif (int prise) noexcept
{
    return prise;
}
using TailleAdresse = socklen_t;
using TailleDonnees = size_t;
#endif

sockaddr_in boucleLocale (int port) noexcept
{
    sockaddr_in adresse {};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons ((uint16_t) port);
    adresse.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return adresse;
}
} // namespace

int ouvrirPrise() noexcept
{
#ifdef _WIN32
    // Winsock is started once, on the first call; if that start fails, this and every later call
    // return -1.
    static const bool pret = [] {
        WSADATA donnees;
        return WSAStartup (MAKEWORD (2, 2), &donnees) == 0;
    }();
    if (! pret)
        return -1;
    const SOCKET s = socket (AF_INET, SOCK_STREAM, 0);
    // INVALID_SOCKET is mapped to -1, so callers test for a negative value on both platforms.
    return s == INVALID_SOCKET ? -1 : (int) s;
#else
    return socket (AF_INET, SOCK_STREAM, 0);
#endif
}

void fermerPrise (int prise) noexcept
{
    // Negative values are ignored, so passing -1 or a socket that never opened does nothing.
    if (prise < 0)
        return;
#ifdef _WIN32
    closesocket (natif (prise));
#else
    close (prise);
#endif
}

bool lierBoucleLocale (int prise, int port, [[maybe_unused]] bool reutiliser) noexcept
{
#ifndef _WIN32
    // Windows' SO_REUSEADDR would let two listeners share a port: not what is meant.
    const int oui = 1;
    if (reutiliser)
        setsockopt (prise, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof (oui));
#endif
    const auto adresse = boucleLocale (port);
    return bind (natif (prise), reinterpret_cast<const sockaddr*> (&adresse), sizeof (adresse)) == 0;
}

bool connecterBoucleLocale (int prise, int port) noexcept
{
    const auto adresse = boucleLocale (port);
    return connect (natif (prise), reinterpret_cast<const sockaddr*> (&adresse), sizeof (adresse)) == 0;
}

bool ecouter (int prise, int attente) noexcept
{
    return listen (natif (prise), attente) == 0;
}

int accepter (int prise) noexcept
{
#ifdef _WIN32
    const SOCKET s = accept (natif (prise), nullptr, nullptr);
    return s == INVALID_SOCKET ? -1 : (int) s;
#else
    return accept (prise, nullptr, nullptr);
#endif
}

int portLocal (int prise) noexcept
{
    sockaddr_in adresse {};
    TailleAdresse taille = sizeof (adresse);
    // Returns 0 when the socket's address cannot be read.
    if (getsockname (natif (prise), reinterpret_cast<sockaddr*> (&adresse), &taille) != 0)
        return 0;
    // The port arrives in network byte order and is swapped to host order.
    return ntohs (adresse.sin_port);
}

void rendreNonBloquante (int prise) noexcept
{
#ifdef _WIN32
    u_long oui = 1;
    ioctlsocket (natif (prise), (long) (unsigned long) FIONBIO, &oui); // the macro overflows long
#else
    // Sets O_NONBLOCK as the only status flag, rather than adding it to the flags already set.
    fcntl (prise, F_SETFL, O_NONBLOCK);
#endif
}

long envoyer (int prise, const void* octets, size_t taille) noexcept
{
    // Returns the count of bytes sent, or -1 on error on both platforms, widened to long.
    return (long) send (natif (prise), static_cast<const char*> (octets), (TailleDonnees) taille, 0);
}

long recevoir (int prise, void* octets, size_t taille) noexcept
{
    return (long) recv (natif (prise), static_cast<char*> (octets), (TailleDonnees) taille, 0);
}
} // namespace essaisReseau
