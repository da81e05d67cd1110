// The socket checks the member makes on connecting, on sockets built here.
#include "PrisesEssai.h"
#include "network/Prise.h"

#include <gtest/gtest.h>

using korvane::reseau::priseSurElleMeme;
using namespace essaisReseau;

TEST (PriseSurElleMeme, UneConnexionAuPortQuElleOccupeEstVue)
{
    // What a connect onto a free port of the ephemeral range can give when the kernel picks
    // that same port for the socket: made here deterministically, by binding first. TCP's
    // simultaneous open then connects the socket to itself.
    Prise prise;
    ASSERT_TRUE (lierBoucleLocale (prise.fd, 0));
    ASSERT_TRUE (connecterBoucleLocale (prise.fd, portLocal (prise.fd)));

    EXPECT_TRUE (priseSurElleMeme (prise.fd));
    const char octet = 'k';
    char lu = 0;
    ASSERT_EQ (envoyer (prise.fd, &octet, 1), 1);
    ASSERT_EQ (recevoir (prise.fd, &lu, 1), 1);
    EXPECT_EQ (lu, 'k') << "it hears what it says";
}

TEST (PriseSurElleMeme, DeuxBoutsDUneVraieConnexionNeLeSontPas)
{
    Prise ecoute, client;
    ASSERT_TRUE (lierBoucleLocale (ecoute.fd, 0));
    ASSERT_TRUE (ecouter (ecoute.fd, 1));
    ASSERT_TRUE (connecterBoucleLocale (client.fd, portLocal (ecoute.fd)));
    Prise accepte;
    fermerPrise (accepte.fd);
    accepte.fd = accepter (ecoute.fd);
    ASSERT_GE (accepte.fd, 0);

    EXPECT_FALSE (priseSurElleMeme (client.fd));
    EXPECT_FALSE (priseSurElleMeme (accepte.fd));
    EXPECT_FALSE (priseSurElleMeme (ecoute.fd)) << "not connected";
    EXPECT_FALSE (priseSurElleMeme (Prise().fd)) << "never bound";
    EXPECT_FALSE (priseSurElleMeme (-1));
}
