// The socket checks the member makes on connecting, on sockets built here.
#include "network/Prise.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using korvane::reseau::priseSurElleMeme;

namespace
{
struct Descripteur
{
    int fd = socket (AF_INET, SOCK_STREAM, 0);
    ~Descripteur()
    {
        if (fd >= 0)
            close (fd);
    }
};

sockaddr_in boucleLocale (int port)
{
    sockaddr_in adresse {};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons ((uint16_t) port);
    adresse.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return adresse;
}

int portDe (int fd)
{
    sockaddr_in adresse {};
    socklen_t taille = sizeof (adresse);
    getsockname (fd, reinterpret_cast<sockaddr*> (&adresse), &taille);
    return ntohs (adresse.sin_port);
}
} // namespace

TEST (PriseSurElleMeme, UneConnexionAuPortQuElleOccupeEstVue)
{
    // What a connect onto a free port of the ephemeral range can give when the kernel picks
    // that same port for the socket: made here deterministically, by binding first. TCP's
    // simultaneous open then connects the socket to itself.
    Descripteur prise;
    auto adresse = boucleLocale (0);
    ASSERT_EQ (bind (prise.fd, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)), 0);
    adresse = boucleLocale (portDe (prise.fd));
    ASSERT_EQ (connect (prise.fd, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)), 0);

    EXPECT_TRUE (priseSurElleMeme (prise.fd));
    const char octet = 'k';
    char lu = 0;
    ASSERT_EQ (send (prise.fd, &octet, 1, 0), 1);
    ASSERT_EQ (recv (prise.fd, &lu, 1, 0), 1);
    EXPECT_EQ (lu, 'k') << "it hears what it says";
}

TEST (PriseSurElleMeme, DeuxBoutsDUneVraieConnexionNeLeSontPas)
{
    Descripteur ecoute, client;
    auto adresse = boucleLocale (0);
    ASSERT_EQ (bind (ecoute.fd, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)), 0);
    ASSERT_EQ (listen (ecoute.fd, 1), 0);
    adresse = boucleLocale (portDe (ecoute.fd));
    ASSERT_EQ (connect (client.fd, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse)), 0);
    Descripteur accepte;
    close (accepte.fd);
    accepte.fd = accept (ecoute.fd, nullptr, nullptr);
    ASSERT_GE (accepte.fd, 0);

    EXPECT_FALSE (priseSurElleMeme (client.fd));
    EXPECT_FALSE (priseSurElleMeme (accepte.fd));
    EXPECT_FALSE (priseSurElleMeme (ecoute.fd)) << "not connected";
    EXPECT_FALSE (priseSurElleMeme (Descripteur().fd)) << "never bound";
    EXPECT_FALSE (priseSurElleMeme (-1));
}
