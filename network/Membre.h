#pragma once

#include "network/FileTrames.h"
#include "network/Protocole.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace korvane::reseau
{
/** A plug-in instance's member of the instance network. Its thread keeps a connection to
    the leader: it introduces the instance ("bonjour"), sends the parameter snapshot when
    its text changes, forwards the host's track name ("piste") and hands the leader's
    "regler" messages to the processor on the message thread. The leader is the first peer
    on the protocol's ports that greets with "bienvenue"; a program that accepts and does
    not is passed over for the next port. Without a leader it retries quietly every
    2000 ms; nothing here ever runs on the audio thread. */
class Membre : public juce::Thread
{
public:
    /** The connection to the leader. JUCE calls it on its own threads; the frames reach
        traiterMessage on the message thread (filMessages) through a bounded FileTrames. A
        leader that fills it is dropped, as for a malformed frame, and the member reconnects.
        Its first frame must be the leader's "bienvenue": until then nothing is handed over. */
    class Connexion final : public juce::InterprocessConnection
    {
    public:
        /** Where the peer stands with its greeting. Set once, on the reading thread. */
        enum class Accueil
        {
            attendu,
            recu,
            refuse // anything else came first, or the peer went
        };

        explicit Connexion (Membre& proprietaire);
        ~Connexion() override;

        /** Called while connecting, before the reader starts. */
        void connectionMade() override;
        void connectionLost() override;
        /** The connection's reading thread. */
        void messageReceived (const juce::MemoryBlock& charge) override;

        /** Set on connecting: the socket's two ends are one (see priseSurElleMeme). */
        bool surElleMeme() const noexcept { return bouclee; }

        Accueil accueil() const noexcept { return etatAccueil.load(); }

        const std::shared_ptr<FileTrames> enAttente;

    private:
        void traiter (const juce::MemoryBlock& charge);
        /** Settles the greeting, once (the first frame, or the peer going), and wakes the
            member thread that waits for it. */
        void accueillir (Accueil etat);

        Membre* membre;
        std::atomic<Accueil> etatAccueil { Accueil::attendu };
        bool bouclee = false;
        JUCE_DECLARE_NON_COPYABLE (Connexion)
    };

    /** How long a peer that accepted has to greet before its port is passed over: a leader
        greets from its message thread as soon as it accepts. */
    static constexpr int delaiAccueilMs = 1000;

    /** Does not start the thread: the owner installs the callbacks first. */
    Membre (juce::String plugin, juce::String role, juce::String version);
    ~Membre() override;

    void run() override;

    /** Acts on a message from the leader (message thread). */
    void traiterMessage (const juce::var& message);

    juce::var construireBonjour();

    /** Stores a new track name and, when it differs from the stored one, has the member
        thread send "piste" (any thread: the caller never waits on the socket). */
    void changerPiste (const juce::String& nom);

    // Installed before the thread starts, never changed afterwards.
    std::function<juce::var()> fournirParametres;
    std::function<void (const juce::String&, float)> reglerNormalise;
    std::function<void (const juce::String&, float)> reglerBrut;
    std::function<void (const juce::var&)> autreMessage;
    juce::String logiciel;

    const juce::String plugin, role, version;
    const bool filMessages = true;
    const juce::String id;

    /** True from a successful connection until the connection reports its loss. */
    std::atomic<bool> connecte { false };

    /** Frames of the current connection waiting for the message thread, and their bytes. */
    std::pair<size_t, size_t> tramesEnAttente();

private:
    void chercherChef();
    /** True once the peer has greeted as the leader does; false when it sent anything else,
        went, stayed silent past delaiAccueilMs, or the thread is asked to exit. */
    bool attendreAccueil (const Connexion& connexion);
    void surveillerConnexion();
    void envoyerPiste();
    void envoyerInstantane();

    /** Sends one message if connected; nothing is queued otherwise. */
    void envoyer (const juce::var& message);
    /** Sends it on the current connection unless the protocol's reader would refuse it. */
    void emettre (const juce::var& message);

    /** Makes the new connection the current one; the old one is destroyed outside the lock
        (its destruction waits for a frame being handled on the message thread). */
    void remplacerConnexion (std::unique_ptr<Connexion> nouvelle);

    // Only the member thread sends and replaces the connection; it takes the lock to
    // replace it, the destructor to close it.
    std::unique_ptr<Connexion> connexionCourante;
    std::mutex verrou; // guards piste, pisteAEnvoyer, and connexionCourante's replacement
    juce::String piste;
    bool pisteAEnvoyer = false;
    juce::String dernierEnvoi; // member thread only

    JUCE_DECLARE_NON_COPYABLE (Membre)
};
} // namespace korvane::reseau
