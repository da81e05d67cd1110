#pragma once

#include "network/Protocole.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace korvane::reseau
{
/** What the leader knows of one connected member. */
struct FicheMembre
{
    int index = 0; // arrival order; 0 until the member's first message
    juce::String id, plugin, role, version, piste, logiciel;
    juce::var parametres;   // last snapshot array
    juce::var dernierAutre; // whole last message of any other type
    juce::uint32 vu = 0;    // millisecond counter at the last message
};

/** The leader side of the instance network: accepts members on the loopback interface,
    greets each with "bienvenue" and keeps one FicheMembre per member. Everything but the
    accept thread lives on the message thread, which must also destroy the Chef. */
class Chef : public juce::InterprocessConnectionServer
{
public:
    class Client final : public juce::InterprocessConnection
    {
    public:
        explicit Client (Chef& proprietaire);
        ~Client() override;

        void connectionMade() override;
        void connectionLost() override;
        void messageReceived (const juce::MemoryBlock& charge) override;

    private:
        Chef* chef;
        JUCE_DECLARE_NON_COPYABLE (Client)
    };

    Chef();
    ~Chef() override;

    /** Listens on 127.0.0.1 only, on this port. */
    bool ecouter (int port);

    /** Listens on the first free port of portReseau()..+5; returns it, or 0 if none is free. */
    int ecouterSurLaPlage();

    /** Records one message of a member, then calls surChangement. */
    void traiterMessage (Client& client, const juce::var& message);

    /** Forgets a member whose connection is gone and deletes its connection later. */
    void oublierClient (Client& client);

    /** Deletes a connection object; run from the message loop, never from its own callback. */
    void retirerClient (Client* client);

    /** Connection objects not yet removed (any thread). */
    size_t nombreClients();

    std::function<void()> surChangement;
    int prochainIndex = 1;

    /** The records, by connection (message thread only). */
    std::map<Client*, FicheMembre> fiches;

protected:
    juce::InterprocessConnection* createConnectionObject() override;

private:
    std::mutex verrou; // guards clients
    std::vector<std::unique_ptr<Client>> clients;
    std::shared_ptr<bool> vivant = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (Chef)
};
} // namespace korvane::reseau
