// Frames from a peer posing as the leader: an 8-byte header (magic, payload length) and the
// payload, taken as the member's connection takes them: the header rule of the interprocess
// reader, then the member's own decoding and handling, with the processor's real setters.
#include "EnvironnementFuzz.h"

#include <cstdint>

using namespace korvane::fuzz;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    preparerEnvironnement();
    processeur();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* donnees, size_t taille)
{
    auto& p = processeur();
    static auto* connexion = new korvane::reseau::Membre::Connexion (p.membre);

    // Several frames may follow each other in one input, as on a socket.
    size_t position = 0;
    while (taille - position >= 8)
    {
        const auto magie = juce::ByteOrder::littleEndianInt (donnees + position);
        const auto longueur = juce::ByteOrder::littleEndianInt (donnees + position + 4);
        position += 8;
        // The reader drops the connection on a wrong magic or a length above 1 MiB, and waits
        // for the rest of a payload that has not arrived.
        if (magie != korvane::reseau::magieReseau || longueur > (1u << 20) || longueur > taille - position)
            break;

        connexion->messageReceived (juce::MemoryBlock (donnees + position, longueur));
        position += longueur;
        verifierParametresFinis (p);
    }

    pomperDeTempsEnTemps();
    return 0;
}
