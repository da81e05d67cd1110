// Programs that are no leader holding the first port of the range, the leader having taken
// the next one: the members must get past them to the leader, and tell them nothing.
#include "PairBrut.h"
#include "core/SorvettaProcessor.h"
#include "network/Chef.h"
#include "network/Membre.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace essaisReseau;
using namespace korvane::reseau;

namespace
{
/** A local program that listens on a port of the range and is no leader. It accepts every
    connection and writes its own bytes there, then closes it at once or keeps it open,
    reading whatever comes in. */
class Etranger final : public juce::Thread
{
public:
    Etranger (int port, juce::MemoryBlock reponse, bool fermeAussitot)
        : juce::Thread ("etranger"),
          octetsReponse (std::move (reponse)),
          ferme (fermeAussitot)
    {
        ecoute = ecouteur.createListener (port, "127.0.0.1");
        startThread();
    }

    ~Etranger() override { stopThread (4000); }

    void run() override
    {
        std::vector<std::unique_ptr<juce::StreamingSocket>> ouvertes;
        while (! threadShouldExit())
        {
            if (ecouteur.waitUntilReady (true, 5) == 1)
                if (std::unique_ptr<juce::StreamingSocket> prise { ecouteur.waitForNextConnection() })
                {
                    ++connexions;
                    if (octetsReponse.getSize() > 0)
                        prise->write (octetsReponse.getData(), (int) octetsReponse.getSize());
                    if (! ferme)
                        ouvertes.push_back (std::move (prise));
                }

            for (auto it = ouvertes.begin(); it != ouvertes.end();)
            {
                char tampon[4096];
                if ((*it)->waitUntilReady (true, 0) != 1)
                {
                    ++it;
                    continue;
                }
                const int lus = (*it)->read (tampon, sizeof (tampon), false);
                if (lus > 0)
                    octetsRecus += lus;
                it = lus <= 0 ? ouvertes.erase (it) : it + 1; // closed by the member
            }
        }
    }

    bool ecoute = false;
    std::atomic<int> connexions { 0 }, octetsRecus { 0 };

private:
    juce::StreamingSocket ecouteur;
    const juce::MemoryBlock octetsReponse;
    const bool ferme;
};

juce::MemoryBlock texte (const char* t)
{
    return { t, std::strlen (t) };
}

juce::MemoryBlock trame (const char* json, juce::uint32 magie = magieReseau)
{
    return enTrame (texte (json), magie);
}

juce::MemoryBlock debut (const juce::MemoryBlock& b, size_t taille)
{
    return { b.getData(), taille };
}

/** A member as the plug-in wires it, its settings from the leader counted. */
struct MembreCompte
{
    MembreCompte()
    {
        membre.reglerBrut = [this] (const juce::String&, float) { ++reglages; };
        membre.reglerNormalise = [this] (const juce::String&, float) { ++reglages; };
        membre.autreMessage = [this] (const juce::var&) { ++autres; };
        membre.startThread (juce::Thread::Priority::low);
    }

    Membre membre { "Sorvetta", "plugin", "2.0.2" };
    int reglages = 0, autres = 0;
};

int membresVus (Chef& chef, const std::vector<std::unique_ptr<MembreCompte>>& membres)
{
    int vus = 0;
    for (const auto& m : membres)
        for (const auto& [client, fiche] : chef.fiches)
            if (fiche.id == m->membre.id)
            {
                ++vus;
                break;
            }
    return vus;
}

struct CasEtranger
{
    const char* nom;
    juce::MemoryBlock reponse;
    bool ferme;
};

std::vector<CasEtranger> casEtrangers()
{
    const auto bienvenue = trame (R"({"type": "bienvenue"})");
    return {
        { "closes every connection at once", {}, true },
        { "accepts and stays silent", {}, false },
        { "answers a line of text", texte ("HTTP/1.1 400 Bad Request\r\n\r\n"), false },
        { "answers a frame that is no greeting", trame (R"({"type": "regler", "parametre": "drive", "brut": 5})"),
          false },
        { "greets in another case", trame (R"({"type": "Bienvenue"})"), false },
        { "greets with a type that is no string", trame (R"({"type": ["bienvenue"]})"), false },
        { "greets under the magic number in the wrong byte order", trame (R"({"type": "bienvenue"})", 0x564F524B),
          false },
        { "sends a greeting's header and waits", debut (bienvenue, 8), false },
        { "sends a greeting's header and closes", debut (bienvenue, 8), true },
        { "sends half a header and waits", debut (bienvenue, 3), false },
        { "sends half a header and closes", debut (bienvenue, 3), true },
    };
}
} // namespace

TEST (EtrangerSurLaPlage, QuatreMembresTrouventLeChefAuPortSuivantSansRienDireALEtranger)
{
    // The port that is left free is refused at once: the leader found as it always was.
    auto cas = casEtrangers();
    cas.insert (cas.begin(), { "nothing on the first port", {}, false });

    for (size_t numero = 0; numero < cas.size(); ++numero)
    {
        const auto& c = cas[numero];
        SCOPED_TRACE (c.nom);
        std::unique_ptr<Etranger> etranger;
        if (numero > 0)
        {
            etranger = std::make_unique<Etranger> (portReseau(), c.reponse, c.ferme);
            ASSERT_TRUE (etranger->ecoute);
        }
        auto chef = std::make_unique<Chef>();
        ASSERT_TRUE (chef->ecouter (portReseau() + 1));

        const auto depart = juce::Time::getMillisecondCounterHiRes();
        std::vector<std::unique_ptr<MembreCompte>> membres;
        for (int i = 0; i < 4; ++i)
            membres.push_back (std::make_unique<MembreCompte>());

        // One pass: the stranger's port, then the leader's, greeting awaited at most once.
        const bool tousVus = attendre ([&] { return membresVus (*chef, membres) == 4; }, 6000);
        const auto duree = juce::Time::getMillisecondCounterHiRes() - depart;
        EXPECT_TRUE (tousVus);

        // They stay with the leader, and never go back to the stranger.
        pomper (600);
        std::printf ("[ measure  ] %s: the leader sees %d of 4 members after %.0f ms; 0.6 s later, the stranger "
                     "has had %d connections and read %d bytes\n",
                     c.nom, membresVus (*chef, membres), duree, etranger ? etranger->connexions.load() : 0,
                     etranger ? etranger->octetsRecus.load() : 0);
        EXPECT_EQ (membresVus (*chef, membres), 4);
        for (const auto& m : membres)
        {
            EXPECT_TRUE (m->membre.connecte.load());
            EXPECT_EQ (m->reglages, 0) << "a stranger's frame was taken as the leader's";
            EXPECT_EQ (m->autres, 0);
        }
        if (etranger != nullptr)
        {
            EXPECT_EQ (etranger->connexions.load(), 4) << "one attempt each, in the first pass";
            EXPECT_EQ (etranger->octetsRecus.load(), 0) << "a member spoke to a peer that had not greeted";
        }

        // And the leader speaks to them there, as to any member.
        if (! chef->fiches.empty())
        {
            auto* client = chef->fiches.begin()->first;
            ASSERT_TRUE (client->sendMessage (
                ecrireMessage (creerObjet ({ { "type", "regler" }, { "parametre", "drive" }, { "brut", 3 } }))));
            EXPECT_TRUE (attendre ([&] {
                int regles = 0;
                for (const auto& m : membres)
                    regles += m->reglages;
                return regles == 1;
            }));
        }

        membres.clear();
        chef.reset();
        pomper (50);
    }
}

TEST (EtrangerSurLaPlage, UnPairQuiNeSaluePasNEstPasUnChefEtLeMembreSeDitDeconnecte)
{
    // Silent programs on every port of the range: no leader anywhere.
    std::vector<std::unique_ptr<Etranger>> muets;
    for (int port = portReseau(); port < portReseau() + nombrePorts; ++port)
    {
        muets.push_back (std::make_unique<Etranger> (port, juce::MemoryBlock(), false));
        ASSERT_TRUE (muets.back()->ecoute);
    }

    auto processeur = std::make_unique<SorvettaProcessor>();
    const auto fin = juce::Time::getMillisecondCounter() + 2500;
    while (juce::Time::getMillisecondCounter() < fin)
    {
        EXPECT_FALSE (processeur->membre.connecte.load());
        pomper (20);
    }
    int connexions = 0;
    for (const auto& m : muets)
    {
        connexions += m->connexions.load();
        EXPECT_EQ (m->octetsRecus.load(), 0);
    }
    EXPECT_GE (connexions, 2) << "the member went on to the next port";

    // Destroyed while it waits for a greeting: the wait ends at once, not when its bound does.
    pomper (300);
    const auto debutDestruction = juce::Time::getMillisecondCounterHiRes();
    processeur.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - debutDestruction, (double) Membre::delaiAccueilMs);
}

TEST (EtrangerSurLaPlage, UnAccueilEcritAutrementEstUnAccueil)
{
    // Receivers read any JSON: spacing and other members do not matter.
    for (const char* accueil : { R"({"type":"bienvenue"})", R"( { "chef" : 2, "type" : "bienvenue" } )",
                                 R"({"type": "bienvenue", "type": "bienvenue"})" })
    {
        SCOPED_TRACE (accueil);
        PairBrut pair;
        ASSERT_TRUE (pair.ecouter (portReseau()));
        MembreCompte m;
        ASSERT_TRUE (pair.accepter (4000, accueil));
        const auto bonjour = pair.lire();
        ASSERT_TRUE (bonjour.has_value());
        EXPECT_EQ (bonjour->type(), "bonjour");
        EXPECT_TRUE (attendre ([&] { return m.membre.connecte.load(); }));
    }
}
