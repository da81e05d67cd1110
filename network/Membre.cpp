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

/** The leader's greeting, as the protocol's reader reads it: an object of type "bienvenue". */
bool estBienvenue (const juce::MemoryBlock& charge)
{
    const auto message = lireMessage (charge);
    return message.isObject() && message["type"].isString() && message["type"].toString() == "bienvenue";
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
    accueillir (Accueil::refuse);
}

void Membre::Connexion::accueillir (Accueil etat)
{
    // Only the first word counts, and only the searching member thread waits for it: the loss
    // of a connection that greeted is the loop's to notice, on its own time.
    auto attendu = Accueil::attendu;
    if (etatAccueil.compare_exchange_strong (attendu, etat))
        membre->notify();
}

void Membre::Connexion::messageReceived (const juce::MemoryBlock& charge)
{
    // A leader greets before anything else. Whatever a program that is no leader sends is
    // none of the member's business: it never reaches the message thread.
    if (etatAccueil.load() != Accueil::recu)
    {
        bool bienvenue = false;
        try
        {
            bienvenue = estBienvenue (charge);
        }
        catch (...)
        {
            // Out of memory reading it: no greeting, and the port is passed over.
        }
        accueillir (bienvenue ? Accueil::recu : Accueil::refuse);
        return;
    }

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
        // The destructor's notify may have been taken by the greeting's wait already: the
        // flag, raised before it, is what says not to wait again.
        if (! threadShouldExit())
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

bool Membre::attendreAccueil (const Connexion& connexion)
{
    const auto debut = juce::Time::getMillisecondCounter();
    for (;;)
    {
        const auto etat = connexion.accueil();
        if (etat != Connexion::Accueil::attendu)
            return etat == Connexion::Accueil::recu;

        // JUCE's reader can stop without a word (a peer closing inside a frame header).
        const auto ecoule = (int) (juce::Time::getMillisecondCounter() - debut);
        if (threadShouldExit() || ecoule >= delaiAccueilMs || ! connexion.isConnected())
            return false;

        // The reader and the destructor wake this wait; the slice catches a silent stop.
        wait (juce::jmin (50, delaiAccueilMs - ecoule));
    }
}

void Membre::chercherChef()
{
    const int base = portReseau();
    for (int port = base; port < base + nombrePorts && port <= 65535 && ! threadShouldExit(); ++port)
    {
        auto connexion = std::make_unique<Connexion> (*this);
        // A socket connected to itself is no leader: it would hear its own frames. Nor is a
        // program that holds a port of the range and does not greet as the leader does; the
        // leader itself may well be on a later port, having found this one taken.
        if (connexion->connectToSocket ("127.0.0.1", port, 250) && ! connexion->surElleMeme()
            && attendreAccueil (*connexion))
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
