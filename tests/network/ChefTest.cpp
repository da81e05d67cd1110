// The leader side, with real members and with a raw peer playing a member.
#include "PairBrut.h"
#include "core/SorvettaProcessor.h"
#include "network/Chef.h"
#include "network/Membre.h"

#include <gtest/gtest.h>

using namespace essaisReseau;
using namespace korvane::reseau;

namespace
{
// Searches the leader's records one by one for the member id. It returns null until a record
// carries that id, and a record gets its id only from a "bonjour". The pointer aims into
// chef.fiches and holds only while that entry exists.
const FicheMembre* ficheDe (Chef& chef, const juce::String& id)
{
    for (auto& [client, fiche] : chef.fiches)
        if (fiche.id == id)
            return &fiche;
    return nullptr;
}

// Every test gets a new leader. SetUp insists that it took the first port of the range itself, so
// a port held by something else stops the test before it starts.
class ChefEnEcoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chef = std::make_unique<Chef>();
        // Counts every change the leader reports, so tests can check that arrivals and departures
        // were announced.
        chef->surChangement = [this] { ++changements; };
        ASSERT_EQ (chef->ecouterSurLaPlage(), portReseau());
    }

    std::unique_ptr<Chef> chef;
    int changements = 0;
};
} // namespace

TEST_F (ChefEnEcoute, LesMembresRecoiventDesIndicesConsecutifsDansLOrdreDeLeursPremiersMessages)
{
    Membre premier ("Sorvetta", "plugin", "2.0.2");
    premier.startThread();
    // The second member starts only after the first has a record, so the order of first messages,
    // and with it the indices, is fixed.
    ASSERT_TRUE (attendre ([this] { return chef->fiches.size() == 1; }));

    Membre second ("Autre", "plugin", "9.9");
    second.startThread();
    ASSERT_TRUE (attendre ([this] { return chef->fiches.size() == 2; }));

    const auto* a = ficheDe (*chef, premier.id);
    const auto* b = ficheDe (*chef, second.id);
    ASSERT_TRUE (a != nullptr && b != nullptr);
    EXPECT_EQ (a->index, 1);
    EXPECT_EQ (b->index, 2);
    EXPECT_EQ (b->plugin, "Autre");
    EXPECT_EQ (b->version, "9.9");
    EXPECT_TRUE (b->parametres.isVoid()) << "a member without a snapshot function sends null";
    // Only a lower bound is checked: each new record gives at least one change, and more may come.
    EXPECT_GE (changements, 2);
}

// The record goes as soon as the member leaves, but the connection itself is counted until a later
// removal.
TEST_F (ChefEnEcoute, UnMembreQuiPartEstOublieAussitotEtSaConnexionRetireePlusTard)
{
    auto membre = std::make_unique<Membre> ("Sorvetta", "plugin", "2.0.2");
    membre->startThread();
    ASSERT_TRUE (attendre ([this] { return chef->fiches.size() == 1; }));
    EXPECT_EQ (chef->nombreClients(), 1u);

    const int avant = changements;
    membre.reset();
    ASSERT_TRUE (attendre ([this] { return chef->fiches.empty(); }));
    EXPECT_GT (changements, avant);
    EXPECT_TRUE (attendre ([this] { return chef->nombreClients() == 0; }));
}

// The leader greets first. Any message creates a record with index 1 and an empty id. "bonjour"
// then fills in the id, keeps the index and stores the numeric piste 5 as "5". Other types go to
// dernierAutre, and text that is not JSON clears dernierAutre but keeps the id.
TEST_F (ChefEnEcoute, EnregistreDansLOrdreToutCeQuEnvoieUnMembreBrut)
{
    PairBrut membre;
    ASSERT_TRUE (membre.connecter (portReseau()));

    auto bienvenue = membre.lire();
    ASSERT_TRUE (bienvenue.has_value());
    EXPECT_EQ (bienvenue->magie(), magieReseau);
    EXPECT_EQ (bienvenue->texte(), R"({"type": "bienvenue"})");

    ASSERT_TRUE (membre.envoyerJson (R"({"type": "parametres", "parametres": [1, 2]})"));
    ASSERT_TRUE (attendre ([this] { return ! chef->fiches.empty(); }));
    // This reference stays valid because the raw peer remains connected, and so keeps its record,
    // until the test ends.
    auto& fiche = chef->fiches.begin()->second;
    EXPECT_EQ (fiche.index, 1);
    EXPECT_EQ (fiche.parametres.size(), 2);
    EXPECT_TRUE (fiche.id.isEmpty());

    ASSERT_TRUE (membre.envoyerJson (R"({"type": "bonjour", "id": "abc", "piste": 5, "parametres": [3]})"));
    ASSERT_TRUE (attendre ([&] { return fiche.id == "abc"; }));
    EXPECT_EQ (fiche.index, 1) << "a record keeps its index";
    EXPECT_EQ (fiche.piste, "5");
    EXPECT_TRUE (fiche.plugin.isEmpty());
    EXPECT_EQ (fiche.parametres.size(), 1);

    ASSERT_TRUE (membre.envoyerJson (R"({"type": "piste", "piste": "Cordes"})"));
    ASSERT_TRUE (attendre ([&] { return fiche.piste == "Cordes"; }));

    ASSERT_TRUE (membre.envoyerJson (R"({"type": "etat", "ok": true})"));
    ASSERT_TRUE (attendre ([&] { return fiche.dernierAutre["type"].toString() == "etat"; }));
    const auto vu = fiche.vu;
    ASSERT_TRUE (membre.envoyerJson ("pas du JSON"));
    ASSERT_TRUE (attendre ([&] { return fiche.dernierAutre.isVoid(); }));
    EXPECT_GE (fiche.vu, vu);
    EXPECT_EQ (fiche.id, "abc");
}

// Passing means only that the deferred removal, run after its leader is destroyed, does no harm.
TEST_F (ChefEnEcoute, DetruitAvecUnRetraitEnAttenteNeLaisseRien)
{
    Membre membre ("Sorvetta", "plugin", "2.0.2");
    membre.startThread();
    ASSERT_TRUE (attendre ([this] { return chef->fiches.size() == 1; }));

    chef->oublierClient (*chef->fiches.begin()->first); // queues the deferred removal
    EXPECT_TRUE (chef->fiches.empty());
    chef.reset();
    pomper (50); // the queued removal runs now, on a leader that is gone
}

TEST_F (ChefEnEcoute, NEcouteQueSurLInterfaceDeBouclage)
{
    juce::StreamingSocket local;
    EXPECT_TRUE (local.connect ("127.0.0.1", portReseau(), 1000));

    // Every IPv4 address that is not loopback must refuse the connection. IPv6 addresses are
    // skipped.
    for (const auto& adresse : juce::IPAddress::getAllAddresses())
    {
        if (adresse.isIPv6 || adresse.toString().startsWith ("127."))
            continue;
        juce::StreamingSocket distant;
        EXPECT_FALSE (distant.connect (adresse.toString(), portReseau(), 1000)) << adresse.toString();
    }
}

TEST_F (ChefEnEcoute, PiloteUnProcesseurParSonMembre)
{
    SorvettaProcessor processeur;
    ASSERT_TRUE (attendre ([&] { return ficheDe (*chef, processeur.membre.id) != nullptr; }));
    const auto* fiche = ficheDe (*chef, processeur.membre.id);
    EXPECT_EQ (fiche->plugin, "Sorvetta");
    EXPECT_EQ (fiche->logiciel, juce::PluginHostType().getHostDescription());
    // The processor's member reports 13 parameters in its greeting.
    EXPECT_EQ (fiche->parametres.size(), 13);

    // The processor's member is the only one connected, so the first record's client is its
    // connection.
    auto* client = chef->fiches.begin()->first;
    ASSERT_TRUE (client->sendMessage (
        ecrireMessage (creerObjet ({ { "type", "regler" }, { "parametre", "drive" }, { "brut", 30 } }))));
    auto* drive = processeur.parametres.getRawParameterValue ("drive");
    // A raw value of 30 sent for "drive" is expected to read back as 24.0.
    EXPECT_TRUE (attendre ([&] { return drive->load() == 24.0f; }));

    juce::AudioProcessor::TrackProperties proprietes;
    proprietes.name = "Piano";
    processeur.updateTrackProperties (proprietes);
    EXPECT_TRUE (attendre ([&] { return fiche->piste == "Piano"; }));
    // After the change, the parameter list the member sends is expected to show "+24.0 dB" at
    // index 5.
    EXPECT_TRUE (attendre ([&] { return fiche->parametres[5]["texte"].toString() == "+24.0 dB"; }));
}
