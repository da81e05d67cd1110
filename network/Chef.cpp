/*
 * A loopback server for the leader: each accepted connection gets a Client, owned in clients under
 * verrou and greeted with "bienvenue". Each message a Client receives is decoded and passed to
 * traiterMessage, which updates that member's record in fiches and calls surChangement. When a
 * connection is lost, the record goes at once and the Client is deleted later from the message
 * loop. The destructor disarms those deferred deletions before stopping the server and freeing the
 * clients.
 */
#include "network/Chef.h"

#include <algorithm>

namespace korvane::reseau
{
Chef::Client::Client (Chef& proprietaire)
    : juce::InterprocessConnection (true, magieReseau),
      chef (&proprietaire)
{
}

Chef::Client::~Client()
{
    // Notify::no keeps connectionLost from calling back into the Chef while this Client is being
    // destroyed.
    disconnect (-1, Notify::no);
}

void Chef::Client::connectionMade()
{
    sendMessage (ecrireMessage (creerObjet ({ { "type", "bienvenue" } })));
}

void Chef::Client::connectionLost()
{
    chef->oublierClient (*this);
}

void Chef::Client::messageReceived (const juce::MemoryBlock& charge)
{
    chef->traiterMessage (*this, lireMessage (charge));
}

//==============================================================================
Chef::Chef() = default;

Chef::~Chef()
{
    // Resetting vivant first makes every pending deletion posted by oublierClient expire, so none
    // touches a destroyed Chef.
    vivant.reset();
    surChangement = nullptr;
    stop();

    const std::lock_guard<std::mutex> garde (verrou);
    clients.clear();
}

bool Chef::ecouter (int port)
{
    return port > 0 && port <= 65535 && beginWaitingForSocket (port, "127.0.0.1");
}

int Chef::ecouterSurLaPlage()
{
    const int base = portReseau();
    for (int port = base; port < base + nombrePorts; ++port)
        if (ecouter (port))
            return port;
    return 0;
}

juce::InterprocessConnection* Chef::createConnectionObject()
{
    // clients owns the object; the server's raw pointer stays valid only until retirerClient
    // erases it.
    auto client = std::make_unique<Client> (*this);
    auto* resultat = client.get();

    const std::lock_guard<std::mutex> garde (verrou);
    clients.push_back (std::move (client));
    return resultat;
}

void Chef::traiterMessage (Client& client, const juce::var& message)
{
    // operator[] creates the record on a member's first message, so index follows arrival order
    // from prochainIndex.
    auto& fiche = fiches[&client];
    if (fiche.index == 0)
        fiche.index = prochainIndex++;
    fiche.vu = juce::Time::getMillisecondCounter();

    const auto type = message["type"].toString();
    if (type == "bonjour")
    {
        fiche.id = message["id"].toString();
        fiche.plugin = message["plugin"].toString();
        fiche.role = message["role"].toString();
        fiche.version = message["version"].toString();
        fiche.piste = message["piste"].toString();
        fiche.logiciel = message["logiciel"].toString();
        fiche.parametres = message["parametres"];
    }
    else if (type == "parametres")
    {
        fiche.parametres = message["parametres"];
    }
    else if (type == "piste")
    {
        fiche.piste = message["piste"].toString();
    }
    else
    {
        fiche.dernierAutre = message;
    }

    if (surChangement)
        surChangement();
}

void Chef::oublierClient (Client& client)
{
    fiches.erase (&client);

    if (surChangement)
        surChangement();

    // Deletion is deferred because this runs inside the Client's own callback.
    juce::MessageManager::callAsync ([this, pointeur = &client, marqueur = std::weak_ptr<bool> (vivant)] {
        if (! marqueur.expired())
            retirerClient (pointeur);
    });
}

size_t Chef::nombreClients()
{
    const std::lock_guard<std::mutex> garde (verrou);
    return clients.size();
}

void Chef::retirerClient (Client* client)
{
    const std::lock_guard<std::mutex> garde (verrou);
    clients.erase (
        std::remove_if (clients.begin(), clients.end(), [client] (const auto& c) { return c.get() == client; }),
        clients.end());
}
} // namespace korvane::reseau
