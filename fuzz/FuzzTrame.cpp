// Frames from a peer posing as the leader: an 8-byte header (magic, payload length) and the
// payload, taken as the member's connection takes them once the peer has greeted: the header
// rule of the interprocess reader, the connection's bounded file of frames for the message
// thread, then the member's own decoding and handling, with the processor's real setters.
//
// Findings: an exception out of the connection's entry point or out of the decoding and
// handling it wraps (in a host they would be swallowed or end the process), a file of
// waiting frames past its bounds, a decoded message that the writer cannot give back as
// JSON the reader takes, with at most 15 decimals per number and a size in proportion to the
// payload, and a non-finite parameter.
#include "EnvironnementFuzz.h"
#include "network/ControleCharge.h"
#include "network/TexteJson.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace korvane::fuzz;
using korvane::reseau::FileTrames;
using korvane::reseau::Membre;

namespace
{
/** Frames that reached the member, printed at the end of the run (an input may hold several
    frames, or none). */
std::atomic<unsigned long long> tramesVues { 0 };

void afficherCompte()
{
    std::fprintf (stderr, "fuzz_trame: %llu frames handled\n", tramesVues.load());
}

/** Digits after the point, less the exponent, of every number outside strings. */
bool auPlusQuinzeDecimales (const juce::MemoryBlock& json)
{
    const auto* c = static_cast<const char*> (json.getData());
    const auto* fin = c + json.getSize();
    bool chaine = false, echappe = false;
    while (c < fin)
    {
        if (chaine)
        {
            chaine = echappe || *c != '"';
            echappe = ! echappe && *c == '\\';
            ++c;
            continue;
        }
        if (*c == '"')
        {
            chaine = true;
            ++c;
            continue;
        }
        if (*c < '0' || *c > '9')
        {
            ++c;
            continue;
        }
        long apresLePoint = 0, exposant = 0;
        bool point = false;
        for (; c < fin && ((*c >= '0' && *c <= '9') || *c == '.'); ++c)
        {
            if (point)
                ++apresLePoint;
            point = point || *c == '.';
        }
        if (c < fin && *c == 'e')
        {
            ++c;
            const bool negatif = c < fin && *c == '-';
            for (c += negatif ? 1 : 0; c < fin && *c >= '0' && *c <= '9'; ++c)
                exposant = exposant * 10 + (*c - '0');
            if (negatif)
                exposant = -exposant;
        }
        if (apresLePoint - exposant > 15)
            return false;
    }
    return true;
}

void verifierDecodage (SorvettaProcessor& p, const juce::MemoryBlock& charge)
{
    juce::var message;
    try
    {
        message = korvane::reseau::lireMessage (charge);
        p.membre.traiterMessage (message);
    }
    catch (...)
    {
        constat ("exception out of a frame's decoding or handling");
    }

    if (! message.isObject() && ! message.isArray())
        return;
    const auto texte = korvane::reseau::ecrireMessage (message);
    if (texte.getSize() > 8 * charge.getSize() + 64)
        constat ("a decoded frame written back is out of proportion to its payload");
    if (! auPlusQuinzeDecimales (texte))
        constat ("a number written with more than 15 decimals");
    // What the writer gives must be JSON the reader takes (when it fits a frame).
    if (texte.getSize() <= korvane::reseau::tailleMaxCharge && korvane::reseau::lireMessage (texte).isVoid())
        constat ("a decoded frame written back does not read again");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    preparerEnvironnement();
    processeur();
    std::atexit (afficherCompte);
    return 0;
}

namespace
{
/** A connection whose peer has greeted as the leader does: what follows its greeting goes on
    to the message thread, which is what is fuzzed here. */
Membre::Connexion* connexionAccueillie (SorvettaProcessor& p)
{
    auto* connexion = new Membre::Connexion (p.membre);
    connexion->messageReceived (
        korvane::reseau::ecrireMessage (korvane::reseau::creerObjet ({ { "type", "bienvenue" } })));
    if (connexion->accueil() != Membre::Connexion::Accueil::recu)
        constat ("the leader's own greeting was not taken as one");
    return connexion;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* donnees, size_t taille)
{
    auto& p = processeur();
    // Never destroyed: it outlives the run, as the processor does.
    static auto* connexion = connexionAccueillie (p);

    // Several frames may follow each other in one input, as on a socket.
    size_t position = 0;
    while (taille - position >= 8)
    {
        const auto magie = juce::ByteOrder::littleEndianInt (donnees + position);
        const auto longueur = juce::ByteOrder::littleEndianInt (donnees + position + 4);
        position += 8;
        // The reader drops the connection on a wrong magic or a length above the payload cap,
        // and waits for the rest of a payload that has not arrived.
        if (magie != korvane::reseau::magieReseau || longueur > korvane::reseau::tailleMaxCharge
            || longueur > taille - position)
            break;

        const juce::MemoryBlock charge (donnees + position, longueur);
        position += longueur;
        ++tramesVues;

        // The reader's call: the frame joins the file the message thread empties now and then.
        try
        {
            connexion->messageReceived (charge);
        }
        catch (...)
        {
            constat ("exception out of the connection's reader callback");
        }
        if (connexion->enAttente->tramesEnAttente() > FileTrames::tramesMax
            || connexion->enAttente->octetsEnAttente() > FileTrames::octetsMax)
            constat ("frames waiting for the message thread past their bounds");
        // A full file drops the connection; the member comes back on a new one.
        if (connexion->enAttente->estFermee())
        {
            p.membre.connecte.exchange (false);
            delete connexion;
            connexion = connexionAccueillie (p);
        }

        // What the message thread does with the frame, at once.
        verifierDecodage (p, charge);
        verifierParametresFinis (p);
    }

    pomperDeTempsEnTemps();
    return 0;
}
