// A socket closed by one thread while another is inside its read: the number of a closed
// descriptor goes to the next file or socket opened, and a reader that took it before the
// close must not read what arrives there. The member's network thread once waited for
// ever on the reader of its old connection, which sat reading the new one's other end.
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#if JUCE_WINDOWS
TEST (PriseFermeeEnLecture, UnLecteurNeLitPasLaPriseQuiReprendLeNumeroDeLaSienne)
{
    GTEST_SKIP() << "the reader is held through fcntl, which Winsock's read does not call";
}
#else
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <future>
#include <mutex>

namespace
{
// JUCE's read asks a socket's blocking mode (fcntl F_GETFL) after taking its number and
// before reading it: holding the reader there puts the close exactly inside the window.
struct Retenue
{
    std::atomic<int> descripteur { -1 };
    std::mutex verrou;
    std::condition_variable changement;
    bool retenu = false, relache = false;
};

Retenue& retenue()
{
    static Retenue r;
    return r;
}
} // namespace

extern "C" int fcntl (int descripteur, int commande, ...)
{
    va_list arguments;
    va_start (arguments, commande);
    void* argument = va_arg (arguments, void*);
    va_end (arguments);

    auto& r = retenue();
    int attendu = descripteur;
    if (commande == F_GETFL && r.descripteur.compare_exchange_strong (attendu, -1))
    {
        std::unique_lock<std::mutex> garde (r.verrou);
        r.retenu = true;
        r.changement.notify_all();
        r.changement.wait (garde, [&r] { return r.relache; });
    }
    using Fcntl = int (*) (int, int, ...);
    static const auto suivante = reinterpret_cast<Fcntl> (dlsym (RTLD_NEXT, "fcntl"));
    return suivante (descripteur, commande, argument);
}

namespace
{
/** A connected pair on the loopback interface: the client, and the server's end. */
struct Liaison
{
    std::unique_ptr<juce::StreamingSocket> client, serveur;
};

Liaison lier (juce::StreamingSocket& ecoute, int port)
{
    Liaison l;
    l.client = std::make_unique<juce::StreamingSocket>();
    if (l.client->connect ("127.0.0.1", port, 2000))
        l.serveur.reset (ecoute.waitForNextConnection());
    return l;
}
} // namespace

TEST (PriseFermeeEnLecture, UnLecteurNeLitPasLaPriseQuiReprendLeNumeroDeLaSienne)
{
    juce::StreamingSocket ecoute;
    ASSERT_TRUE (ecoute.createListener (0, "127.0.0.1"));
    const int port = ecoute.getBoundPort();

    auto ancienne = lier (ecoute, port);
    ASSERT_NE (ancienne.serveur, nullptr);
    const int numero = ancienne.client->getRawSocketHandle();

    auto& r = retenue();
    r.descripteur = numero;
    auto lecture = std::async (std::launch::async, [&ancienne] {
        char tampon[8];
        return ancienne.client->read (tampon, (int) sizeof (tampon), true);
    });
    {
        std::unique_lock<std::mutex> garde (r.verrou);
        ASSERT_TRUE (r.changement.wait_for (garde, std::chrono::seconds (10), [&r] { return r.retenu; }));
    }

    // Closed under the reader's feet; the next connection made takes the number back.
    ancienne.client->close();
    auto nouvelle = lier (ecoute, port);
    ASSERT_NE (nouvelle.serveur, nullptr);
    ASSERT_EQ (nouvelle.client->getRawSocketHandle(), numero) << "the system gave the closed number to nothing";
    const char message[8] = { 'b', 'o', 'n', 'j', 'o', 'u', 'r', '!' };
    ASSERT_EQ (nouvelle.serveur->write (message, (int) sizeof (message)), (int) sizeof (message));

    {
        const std::lock_guard<std::mutex> garde (r.verrou);
        r.relache = true;
    }
    r.changement.notify_all();
    ASSERT_EQ (lecture.wait_for (std::chrono::seconds (10)), std::future_status::ready)
        << "the old socket's reader is reading the new connection";
    EXPECT_LT (lecture.get(), 0);

    // What came for the new connection is all there.
    char recu[8] {};
    ASSERT_EQ (nouvelle.client->waitUntilReady (true, 2000), 1)
        << "the old socket's reader took what came for the new connection";
    ASSERT_EQ (nouvelle.client->read (recu, (int) sizeof (recu), true), (int) sizeof (recu));
    EXPECT_EQ (std::string (recu, sizeof (recu)), std::string (message, sizeof (message)));
}
#endif
