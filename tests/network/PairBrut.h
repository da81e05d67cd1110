#pragma once

#include "network/Protocole.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>

namespace essaisReseau
{
/** Runs the message loop (this test thread is JUCE's message thread) for a while. */
void pomper (int millisecondes);

/** Pumps the message loop until the condition holds or the delay runs out. Without pumping,
    the message thread stays held (as a busy host holds it) while the condition is awaited. */
template <typename Condition>
bool attendre (Condition condition, int delaiMs = 4000, bool pomperLesMessages = true)
{
    const auto fin = juce::Time::getMillisecondCounter() + (juce::uint32) delaiMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > fin)
            return condition();
        if (pomperLesMessages)
            pomper (5);
        else
            juce::Thread::sleep (1);
    }
    return true;
}

/** One frame as it came off the socket, header bytes included. */
struct Trame
{
    juce::uint8 entete[8] {};
    juce::MemoryBlock charge;

    juce::uint32 magie() const;
    juce::uint32 taille() const;
    juce::String texte() const;
    juce::var message() const; // parsed by JUCE
    juce::String type() const;
};

/** The payload behind its frame header: magic number and size, both little-endian. */
juce::MemoryBlock enTrame (const juce::MemoryBlock& charge, juce::uint32 magie = korvane::reseau::magieReseau);

/** A peer on a plain socket that reads and writes frames byte by byte, without JUCE's
    interprocess classes, so that what the member puts on the wire is what is checked. */
class PairBrut
{
public:
    ~PairBrut();

    bool ecouter (int port);
    void fermerEcoute();
    /** Waits for the next incoming connection and greets it as a leader does: a member says
        nothing to a peer that has not greeted. */
    bool accepter (int delaiMs = 4000, const char* accueil = R"({"type": "bienvenue"})");
    /** Connects to a leader (as member). */
    bool connecter (int port);
    void fermerClient();

    /** The next frame, or nothing when none came in time or the connection closed. */
    std::optional<Trame> lire (int delaiMs = 4000);
    /** True once the other side has closed the connection (frames in between are dropped). */
    bool fermeeEnFace (int delaiMs = 4000);

    /** True when a further connection waits to be accepted. */
    bool connexionEnAttente();

    bool envoyerOctets (const void* octets, size_t taille);
    bool envoyerTrame (const juce::MemoryBlock& charge, juce::uint32 magie = korvane::reseau::magieReseau);
    bool envoyerJson (const char* texte);

    /** False: every wait of this peer leaves the message thread held. */
    bool pomperEnAttendant = true;

private:
    bool attendreLisible (int delaiMs);

    juce::StreamingSocket ecoute;
    std::unique_ptr<juce::StreamingSocket> client;
};
} // namespace essaisReseau
