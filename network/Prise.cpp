#include "network/Prise.h"

#include <cstring>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace korvane::reseau
{
namespace
{
#ifdef _WIN32
// JUCE hands out a Winsock SOCKET as an int, as it does a POSIX descriptor.
SOCKET prise (int descripteur) noexcept
{
    return (SOCKET) descripteur;
}
using TailleAdresse = int;
constexpr int deuxSens = SD_BOTH;
#else
int prise (int descripteur) noexcept
{
    return descripteur;
}
using TailleAdresse = socklen_t;
constexpr int deuxSens = SHUT_RDWR;
#endif
} // namespace

bool priseSurElleMeme (int descripteur) noexcept
{
    sockaddr_storage locale {}, distante {};
    TailleAdresse tailleLocale = sizeof (locale), tailleDistante = sizeof (distante);
    if (getsockname (prise (descripteur), reinterpret_cast<sockaddr*> (&locale), &tailleLocale) != 0
        || getpeername (prise (descripteur), reinterpret_cast<sockaddr*> (&distante), &tailleDistante) != 0
        || locale.ss_family != distante.ss_family)
        return false;

    if (locale.ss_family == AF_INET)
    {
        const auto& l = reinterpret_cast<const sockaddr_in&> (locale);
        const auto& d = reinterpret_cast<const sockaddr_in&> (distante);
        return l.sin_port == d.sin_port && l.sin_addr.s_addr == d.sin_addr.s_addr;
    }
    if (locale.ss_family == AF_INET6)
    {
        const auto& l = reinterpret_cast<const sockaddr_in6&> (locale);
        const auto& d = reinterpret_cast<const sockaddr_in6&> (distante);
        return l.sin6_port == d.sin6_port && std::memcmp (&l.sin6_addr, &d.sin6_addr, sizeof (l.sin6_addr)) == 0;
    }
    return false;
}

void couperPrise (int descripteur) noexcept
{
    // Without it a peer still writing waits on a closed receive window until the kernel
    // gives up on the connection (a minute); with it, the close resets the connection.
    const linger sansAttente { 1, 0 };
    setsockopt (prise (descripteur), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*> (&sansAttente),
                sizeof (sansAttente));
    shutdown (prise (descripteur), deuxSens);
}
} // namespace korvane::reseau
