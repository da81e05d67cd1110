#include "network/Membre.h"
#include "network/Prise.h"
#include "network/TexteJson.h"
#include "commun/TexteExterieur.h"

#include <limits>

namespace korvane::reseau
{
namespace
{
/** A number of a frame as a float. A double beyond float's range has no defined conversion,
    so it saturates first; NaN stays NaN, which the setters refuse. */
float enFloat (const juce::var& nombre)
{
    // A string is read by JUCE's number reader, which overflows on a long exponent.
    if (nombre.isString())
    {
        const auto chaine = nombre.toString();
        if (! texte::exposantsBornes (chaine.toRawUTF8(), chaine.getNumBytesAsUTF8()))
            return std::numeric_limits<float>::quiet_NaN();
    }
    constexpr double plusGrand = std::numeric_limits<float>::max();
    return (float) juce::jlimit (-plusGrand, plusGrand, static_cast<double> (nombre));
}
} // namespace

Membre::Connexion::Connexion (Membre& proprietaire)
    : juce::InterprocessConnection (false, magieReseau),
      enAttente (FileTrames::creer ([this] (const juce::MemoryBlock& charge) { traiter (charge); })),
      membre (&proprietaire)
{
}

Membre::Connexion::~Connexion()
{
    // Closes the socket and joins the reading thread, then waits for a frame being handled:
    // no callback can follow.
    disconnect (-1, Notify::no);
    enAttente->fermer();
}

void Membre::Connexion::connectionMade()
{
    // JUCE calls it with the new socket in place and before its reader starts.
    if (auto* prise = getSocket())
        bouclee = priseSurElleMeme (prise->getRawSocketHandle());
}

void Membre::Connexion::connectionLost()
{
    membre->connecte.exchange (false);
}

void Membre::Connexion::messageReceived (const juce::MemoryBlock& charge)
{
    if (! membre->filMessages)
    {
        traiter (charge);
        return;
    }

    bool gardee = false;
    try
    {
        gardee = enAttente->deposer (charge);
    }
    catch (...)
    {
        // Out of memory: the frame is lost, and so is the connection.
    }

    // A leader writing faster than the message thread reads: drop it as for a bad frame.
    // The leader sees the connection close; the member reconnects at once.
    if (! gardee)
    {
        if (auto* prise = getSocket())
            couperPrise (prise->getRawSocketHandle());
        membre->connecte.exchange (false);
        membre->notify();
    }
}

void Membre::Connexion::traiter (const juce::MemoryBlock& charge)
{
    try
    {
        membre->traiterMessage (lireMessage (charge));
    }
    catch (...)
    {
        // This runs inside the host's message loop: a bad frame costs nothing but itself.
    }
}

//==============================================================================
Membre::Membre (juce::String pluginDonne, juce::String roleDonne, juce::String versionDonnee)
    : juce::Thread ("Reseau Korvane"),
      plugin (std::move (pluginDonne)),
      role (std::move (roleDonne)),
      version (std::move (versionDonnee)),
      id (juce::Uuid().toString())
{
}

Membre::~Membre()
{
    signalThreadShouldExit();
    notify();
    {
        // A leader that stopped reading can hold the thread inside a send: closing the
        // socket ends the send, so the thread leaves without being killed.
        const std::lock_guard<std::mutex> garde (verrou);
        if (connexionCourante != nullptr)
            connexionCourante->disconnect (-1, juce::InterprocessConnection::Notify::no);
    }
    stopThread (3000);
    remplacerConnexion (nullptr);
}

void Membre::remplacerConnexion (std::unique_ptr<Connexion> nouvelle)
{
    {
        const std::lock_guard<std::mutex> garde (verrou);
        std::swap (connexionCourante, nouvelle);
    }
    nouvelle.reset();
}

std::pair<size_t, size_t> Membre::tramesEnAttente()
{
    const std::lock_guard<std::mutex> garde (verrou);
    if (connexionCourante == nullptr)
        return {};
    return { connexionCourante->enAttente->tramesEnAttente(), connexionCourante->enAttente->octetsEnAttente() };
}

void Membre::run()
{
    while (! threadShouldExit())
    {
        int attente = 250;
        try
        {
            if (connecte.load())
            {
                surveillerConnexion();
                if (connecte.load())
                {
                    envoyerPiste();
                    envoyerInstantane();
                }
            }
            else
            {
                chercherChef();
                attente = connecte.load() ? 250 : 2000;
            }
        }
        catch (const std::exception&)
        {
            // A failed pass (out of memory) is retried like a failed connection; the host
            // must not go down. Thread cancellation is no std::exception and unwinds on.
            attente = 2000;
        }
        wait (attente);
    }
}

void Membre::surveillerConnexion()
{
    // JUCE's reader may stop before connecte is set (a leader closing at once) or without
    // telling anyone; a connection whose reader is gone is a lost one.
    if (connexionCourante == nullptr || ! connexionCourante->isConnected())
        connecte.exchange (false);
}

void Membre::envoyerPiste()
{
    juce::String nom;
    {
        const std::lock_guard<std::mutex> garde (verrou);
        if (! pisteAEnvoyer)
            return;
        pisteAEnvoyer = false;
        nom = piste;
    }
    envoyer (creerObjet ({ { "type", "piste" }, { "piste", nom } }));
}

void Membre::envoyerInstantane()
{
    if (! fournirParametres)
        return;

    const auto instantane = fournirParametres();
    auto texte = texteJson (instantane);
    if (texte == dernierEnvoi)
        return;

    // Counts as sent even if the connection goes before the send: a new connection
    // starts with "bonjour", which carries a fresh snapshot.
    dernierEnvoi = std::move (texte);
    envoyer (creerObjet ({ { "type", "parametres" }, { "parametres", instantane } }));
}

void Membre::chercherChef()
{
    const int base = portReseau();
    for (int port = base; port < base + nombrePorts && port <= 65535 && ! threadShouldExit(); ++port)
    {
        auto connexion = std::make_unique<Connexion> (*this);
        // A socket connected to itself is no leader: it would hear its own frames.
        if (connexion->connectToSocket ("127.0.0.1", port, 250) && ! connexion->surElleMeme())
        {
            // The old connection goes first, so that its late loss report cannot clear the
            // new connection's flag.
            remplacerConnexion (std::move (connexion));
            dernierEnvoi = {};
            connecte.exchange (true);
            break;
        }
    }

    if (connecte.load())
    {
        const auto bonjour = construireBonjour();
        dernierEnvoi = texteJson (bonjour["parametres"]);
        emettre (bonjour);
    }
    else
    {
        remplacerConnexion (nullptr);
    }
}

juce::var Membre::construireBonjour()
{
    juce::String pisteActuelle;
    {
        const std::lock_guard<std::mutex> garde (verrou);
        pisteActuelle = piste;
        pisteAEnvoyer = false; // the greeting carries it
    }

    return creerObjet ({ { "type", "bonjour" },
                         { "id", id },
                         { "plugin", plugin },
                         { "role", role },
                         { "version", version },
                         { "piste", pisteActuelle },
                         { "logiciel", logiciel },
                         { "parametres", fournirParametres ? fournirParametres() : juce::var() } });
}

void Membre::traiterMessage (const juce::var& message)
{
    const auto type = message["type"].toString();

    if (type == "regler")
    {
        const auto* objet = message.getDynamicObject();
        const bool aBrut = objet != nullptr && objet->hasProperty ("brut") && ! objet->getProperty ("brut").isMethod();
        const auto parametre = message["parametre"].toString();

        if (aBrut)
        {
            if (reglerBrut)
                reglerBrut (parametre, enFloat (message["brut"]));
        }
        else if (reglerNormalise)
        {
            reglerNormalise (parametre, enFloat (message["valeur"]));
        }
    }
    else if (type != "bienvenue" && autreMessage)
    {
        autreMessage (message);
    }
}

void Membre::envoyer (const juce::var& message)
{
    if (connexionCourante != nullptr && connecte.load())
        emettre (message);
}

void Membre::emettre (const juce::var& message)
{
    const auto octets = ecrireMessage (message);
    if (trameLisible (octets))
        connexionCourante->sendMessage (octets);
}

void Membre::changerPiste (const juce::String& nom)
{
    {
        const std::lock_guard<std::mutex> garde (verrou);
        if (nom == piste)
            return;
        piste = nom;
        pisteAEnvoyer = true;
    }

    // Without a leader the name waits for the next "bonjour"; waking the thread would only
    // hurry its next search.
    if (connecte.load())
        notify();
}
} // namespace korvane::reseau
