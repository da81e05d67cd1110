#include "PairBrut.h"

#include <cstring>

namespace essaisReseau
{
void pomper (int millisecondes)
{
    // Blocks this thread for the given time while dispatching queued messages, so callbacks posted
    // to the message thread can run during a test's wait.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (millisecondes);
}

namespace
{
juce::uint32 petitBoutiste (const juce::uint8* o)
{
    // Assembles four bytes lowest first: bytes 2C 01 00 00 give 300.
    return (juce::uint32) o[0] | ((juce::uint32) o[1] << 8) | ((juce::uint32) o[2] << 16) | ((juce::uint32) o[3] << 24);
}
} // namespace

juce::uint32 Trame::magie() const
{
    return petitBoutiste (entete);
}
juce::uint32 Trame::taille() const
{
    // The size is the header's second group of four bytes, after the magic number.
    return petitBoutiste (entete + 4);
}

juce::String Trame::texte() const
{
    return juce::String::fromUTF8 (static_cast<const char*> (charge.getData()), (int) charge.getSize());
}

juce::var Trame::message() const
{
    return juce::JSON::parse (texte());
}
juce::String Trame::type() const
{
    return message()["type"].toString();
}

//==============================================================================
PairBrut::~PairBrut()
{
    fermerClient();
    fermerEcoute();
}

bool PairBrut::ecouter (int port)
{
    return ecoute.createListener (port, "127.0.0.1");
}

void PairBrut::fermerEcoute()
{
    ecoute.close();
}

bool PairBrut::accepter (int delaiMs, const char* accueil)
{
    // A zero timeout turns waitUntilReady into a poll, which attendre repeats until the deadline;
    // 1 means a connection is pending.
    const bool pret = attendre ([this] { return ecoute.waitUntilReady (true, 0) == 1; }, delaiMs, pomperEnAttendant);
    if (! pret)
        return false;
    // Any previous client is dropped here, so one PairBrut talks to a single peer at a time.
    client.reset (ecoute.waitForNextConnection());
    // Fails when nothing was accepted or when the greeting could not be sent in full.
    return client != nullptr && envoyerJson (accueil);
}

bool PairBrut::connecter (int port)
{
    client = std::make_unique<juce::StreamingSocket>();
    return client->connect ("127.0.0.1", port, 1000);
}

void PairBrut::fermerClient()
{
    client.reset();
}

bool PairBrut::attendreLisible (int delaiMs)
{
    return client != nullptr
           && attendre ([this] { return client->waitUntilReady (true, 0) != 0; }, delaiMs, pomperEnAttendant);
}

std::optional<Trame> PairBrut::lire (int delaiMs)
{
    if (! attendreLisible (delaiMs))
        return std::nullopt;

    Trame trame;
    // Blocking read of the whole header; a close or a short read yields nothing.
    if (client->read (trame.entete, 8, true) != 8)
        return std::nullopt;

    const auto taille = trame.taille();
    // Sizes above 1 MiB (1048576 bytes) are refused before the payload buffer is sized.
    if (taille > (1u << 20))
        return std::nullopt;
    trame.charge.setSize (taille);
    // A zero size leaves an empty payload and skips the read.
    if (taille > 0 && client->read (trame.charge.getData(), (int) taille, true) != (int) taille)
        return std::nullopt;
    return trame;
}

bool PairBrut::fermeeEnFace (int delaiMs)
{
    const auto fin = juce::Time::getMillisecondCounter() + (juce::uint32) delaiMs;
    char tampon[4096];
    while (juce::Time::getMillisecondCounter() <= fin)
    {
        // The remaining time plus one keeps the wait at least 1 ms when the deadline is just
        // reached; any frame that arrives meanwhile is read and discarded below.
        if (! attendreLisible ((int) (fin - juce::Time::getMillisecondCounter()) + 1))
            return false;
        // A read that returns zero or less after the socket reported readable means the other side
        // closed.
        if (client->read (tampon, sizeof (tampon), false) <= 0)
            return true;
    }
    return false;
}

bool PairBrut::connexionEnAttente()
{
    return ecoute.waitUntilReady (true, 0) == 1;
}

bool PairBrut::envoyerOctets (const void* octets, size_t taille)
{
    return client != nullptr && client->write (octets, (int) taille) == (int) taille;
}

juce::MemoryBlock enTrame (const juce::MemoryBlock& charge, juce::uint32 magie)
{
    const auto taille = (juce::uint32) charge.getSize();
    juce::uint8 entete[8];
    for (int i = 0; i < 4; ++i)
    {
        // Example: a payload of 300 bytes writes 2C 01 00 00 into bytes 4 to 7, after the magic
        // number's four bytes.
        entete[i] = (juce::uint8) (magie >> (8 * i));
        entete[4 + i] = (juce::uint8) (taille >> (8 * i));
    }
    juce::MemoryBlock trame (entete, sizeof (entete));
    trame.append (charge.getData(), charge.getSize());
    return trame;
}

bool PairBrut::envoyerTrame (const juce::MemoryBlock& charge, juce::uint32 magie)
{
    const auto trame = enTrame (charge, magie);
    return envoyerOctets (trame.getData(), trame.getSize());
}

bool PairBrut::envoyerJson (const char* texte)
{
    // Sends the text's bytes without its terminating zero, as one frame with the default magic
    // number.
    return envoyerTrame (juce::MemoryBlock (texte, std::strlen (texte)));
}
} // namespace essaisReseau
