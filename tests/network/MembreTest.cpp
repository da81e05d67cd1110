// The member inside a real processor, seen from a peer that reads and writes the raw socket.
#include "NombresJson.h"
#include "PairBrut.h"
#include "PrisesEssai.h"
#include "core/SorvettaProcessor.h"
#include "commun/TexteExterieur.h"
#include "network/ControleCharge.h"
#include "support/SurveillanceTempsReel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>
#endif

using namespace essaisReseau;
using korvane::reseau::portReseau;

namespace
{
// The peer listens on the third port of the range: the member has to get past two refusals.
int portDuPair()
{
    return portReseau() + 2;
}

juce::StringArray nomsDesMembres (const juce::var& objet)
{
    juce::StringArray noms;
    if (auto* o = objet.getDynamicObject())
        for (const auto& membre : o->getProperties())
            noms.add (membre.name.toString());
    return noms;
}

const juce::var* parametreDe (const juce::var& instantane, const char* id)
{
    if (auto* liste = instantane.getArray())
        for (auto& p : *liste)
            if (p["id"].toString() == id)
                return &p;
    return nullptr;
}

struct JournalGestes final : juce::AudioProcessorListener
{
    explicit JournalGestes (juce::AudioProcessor& p)
        : processeur (p)
    {
        processeur.addListener (this);
    }
    ~JournalGestes() override { processeur.removeListener (this); }

    juce::String id (int index)
    {
        return dynamic_cast<juce::AudioProcessorParameterWithID*> (processeur.getParameters()[index])->getParameterID();
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        lignes.add ("valeur " + id (index));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        lignes.add ("debut " + id (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        lignes.add ("fin " + id (index));
    }

    juce::AudioProcessor& processeur;
    juce::StringArray lignes;
};

class MembreConnecte : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (pair.ecouter (portDuPair()));
        processeur = std::make_unique<SorvettaProcessor>();
        ASSERT_TRUE (pair.accepter());
        auto trame = pair.lire();
        ASSERT_TRUE (trame.has_value());
        bonjour = *trame;
    }

    void TearDown() override { processeur.reset(); }

    float brut (const char* id) { return processeur->parametres.getRawParameterValue (id)->load(); }
    void regler (const char* id, float normalise)
    {
        processeur->parametres.getParameter (id)->setValueNotifyingHost (normalise);
    }
    void nommer (const juce::String& nom)
    {
        juce::AudioProcessor::TrackProperties proprietes;
        proprietes.name = nom;
        processeur->updateTrackProperties (proprietes);
    }

    /** After a dropped connection: the member comes back on a new one with a new "bonjour". */
    void attendreRetour()
    {
        ASSERT_TRUE (pair.accepter (5000));
        auto trame = pair.lire();
        ASSERT_TRUE (trame.has_value());
        EXPECT_EQ (trame->type(), "bonjour");
        EXPECT_EQ (trame->message()["id"].toString(), processeur->membre.id);
        bonjour = *trame;
    }

    PairBrut pair;
    std::unique_ptr<SorvettaProcessor> processeur;
    Trame bonjour;
};
} // namespace

TEST_F (MembreConnecte, LaPremiereTrameEstBonjourEnTramageJuceSurUneLigne)
{
    const juce::uint8 magie[] = { 0x56, 0x52, 0x4F, 0x4B };
    EXPECT_EQ (std::memcmp (bonjour.entete, magie, 4), 0);
    EXPECT_EQ (bonjour.taille(), bonjour.charge.getSize());

    const std::string octets (static_cast<const char*> (bonjour.charge.getData()), bonjour.charge.getSize());
    ASSERT_FALSE (octets.empty());
    EXPECT_EQ (octets.front(), '{');
    EXPECT_EQ (octets.back(), '}');
    EXPECT_EQ (octets.find ('\n'), std::string::npos);
    EXPECT_NE (octets.find ("\"nom\": \"Souffle (retir\xc3\xa9)\""), std::string::npos) << "UTF-8, not escaped";

    const auto message = bonjour.message();
    ASSERT_TRUE (message.isObject());
    // JUCE's own writer gives the same text, apart from its escaping of non-ASCII characters.
    EXPECT_EQ (bonjour.texte(),
               juce::JSON::toString (message, true).replace ("\\u00e9", juce::String::fromUTF8 ("\xc3\xa9")));

    EXPECT_EQ (nomsDesMembres (message),
               juce::StringArray ({ "type", "id", "plugin", "role", "version", "piste", "logiciel", "parametres" }));
    EXPECT_EQ (message["type"].toString(), "bonjour");
    EXPECT_EQ (message["plugin"].toString(), "Sorvetta");
    EXPECT_EQ (message["role"].toString(), "plugin");
    EXPECT_EQ (message["version"].toString(), "2.0.2");
    EXPECT_EQ (message["piste"].toString(), "");
    EXPECT_EQ (message["logiciel"].toString(), juce::PluginHostType().getHostDescription());

    const auto id = message["id"].toString();
    EXPECT_EQ (id, processeur->membre.id);
    ASSERT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (id[12], '4');
    EXPECT_TRUE (juce::String ("89ab").containsChar (id[16]));
    EXPECT_NE (id, SorvettaProcessor().membre.id);

    const auto* liste = message["parametres"].getArray();
    ASSERT_NE (liste, nullptr);
    const auto& hote = processeur->getParameters();
    ASSERT_EQ (liste->size(), 13);
    ASSERT_EQ (hote.size(), 13);
    for (int i = 0; i < 13; ++i)
    {
        const auto& p = liste->getReference (i);
        EXPECT_EQ (nomsDesMembres (p), juce::StringArray ({ "id", "nom", "valeur", "brut", "texte", "pas" }));
        EXPECT_EQ (p["id"].toString(), dynamic_cast<juce::AudioProcessorParameterWithID*> (hote[i])->getParameterID());
        EXPECT_FLOAT_EQ ((float) (double) p["valeur"], hote[i]->getValue());
        EXPECT_TRUE (p["pas"].isInt());
        EXPECT_EQ ((int) p["pas"], hote[i]->getNumSteps());
    }

    const auto& drive = *parametreDe (message["parametres"], "drive");
    EXPECT_EQ (drive["nom"].toString(), "Input");
    EXPECT_EQ ((double) drive["brut"], 0.0);
    EXPECT_EQ (drive["texte"].toString(), "0.0 dB");
    EXPECT_EQ ((*parametreDe (message["parametres"], "grain"))["texte"].toString(), "30 %");
    EXPECT_EQ ((*parametreDe (message["parametres"], "cal"))["texte"].toString(), "+6 dB");
    EXPECT_EQ ((double) (*parametreDe (message["parametres"], "ips"))["brut"], 2.0);
}

TEST_F (MembreConnecte, ParametresSeulementQuandLeTexteDeLInstantaneChange)
{
    // Several comparison periods with nothing changed, then a change undone at once:
    // none of it may reach the wire, so the first frame is the one for the later change.
    pomper (600);
    regler ("pleurage", 0.5f);
    regler ("pleurage", 0.0f);
    pomper (600);
    regler ("drive", 0.75f);

    auto trame = pair.lire();
    ASSERT_TRUE (trame.has_value());
    const auto message = trame->message();
    EXPECT_EQ (nomsDesMembres (message), juce::StringArray ({ "type", "parametres" }));
    EXPECT_EQ (message["parametres"].size(), 13);
    EXPECT_DOUBLE_EQ ((double) (*parametreDe (message["parametres"], "drive"))["brut"], 15.0);
    EXPECT_EQ ((*parametreDe (message["parametres"], "drive"))["texte"].toString(), "+15.0 dB");
    EXPECT_EQ ((double) (*parametreDe (message["parametres"], "pleurage"))["brut"], 0.0);

    regler ("bruit", 1.0f);
    trame = pair.lire();
    ASSERT_TRUE (trame.has_value());
    EXPECT_EQ ((*parametreDe (trame->message()["parametres"], "bruit"))["texte"].toString(), "On");
}

TEST_F (MembreConnecte, PisteUneFoisParNouveauNomDePiste)
{
    nommer ("Basse");
    auto trame = pair.lire();
    ASSERT_TRUE (trame.has_value());
    EXPECT_EQ (trame->texte(), R"({"type": "piste", "piste": "Basse"})");

    nommer ("Basse");
    nommer ({}); // properties without a name
    nommer (juce::String::fromUTF8 ("Batterie \xc3\xa9lectrique"));

    trame = pair.lire();
    ASSERT_TRUE (trame.has_value());
    EXPECT_EQ (trame->message()["piste"].toString(), juce::String::fromUTF8 ("Batterie \xc3\xa9lectrique"));
}

namespace
{
/** The name a VST3 host hands over, UTF-16 units as they are, made into JUCE's string the way
    the VST3 wrapper makes it. */
juce::String nomUtf16 (std::initializer_list<juce::uint16> unites)
{
    std::vector<juce::CharPointer_UTF16::CharType> texte (unites.begin(), unites.end());
    texte.push_back (0);
    return juce::String (juce::CharPointer_UTF16 (texte.data()));
}

/** A frame's payload must be strict UTF-8 that the protocol's own reader takes back. */
void verifierLisible (const Trame& trame)
{
    EXPECT_TRUE (
        korvane::texte::estUtf8Strict (static_cast<const char*> (trame.charge.getData()), trame.charge.getSize()))
        << juce::String::toHexString (trame.charge.getData(), (int) trame.charge.getSize());
    EXPECT_TRUE (korvane::reseau::lireMessage (trame.charge).isObject());
}
} // namespace

TEST_F (MembreConnecte, UnNomDePisteMalFormeEnUtf16PartEnUtf8StrictAvecUnRemplacantParUniteFautive)
{
    const juce::String fffd = juce::String::charToString (0xFFFD);
    const struct
    {
        const char* quoi;
        std::vector<juce::uint16> unites;
        juce::String attendu;
    } cas[] = {
        { "two low surrogates (DFFF DFFF)", { 0xDFFF, 0xDFFF }, fffd + fffd },
        { "two low surrogates (DC00 DC00)", { 0x0042, 0xDC00, 0xDC00, 0x0043 }, "B" + fffd + fffd + "C" },
        { "a high surrogate before a letter", { 0xD800, 0x0041 }, fffd + "A" },
        { "a high surrogate at the end", { 0x0056, 0x006F, 0xD83D }, "Vo" + fffd },
        { "a lone low surrogate", { 0x0041, 0xDE00 }, "A" + fffd },
        { "a well-formed pair", { 0xD83D, 0xDE00 }, juce::String::charToString (0x1F600) },
    };
    int numero = 0;
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        std::vector<juce::CharPointer_UTF16::CharType> texte (c.unites.begin(), c.unites.end());
        texte.push_back ((juce::CharPointer_UTF16::CharType) ('0' + numero++)); // every name a new one
        texte.push_back (0);
        nommer (juce::String (juce::CharPointer_UTF16 (texte.data())));
        const auto trame = pair.lire();
        ASSERT_TRUE (trame.has_value());
        verifierLisible (*trame);
        EXPECT_EQ (trame->message()["piste"].toString(), c.attendu + juce::String (numero - 1));
    }

    // The greeting of the next connection carries the last name, well-formed too.
    nommer (nomUtf16 ({ 0xDFFF, 0xDFFF, 0x0058 }));
    ASSERT_TRUE (pair.lire().has_value());
    pair.fermerClient();
    attendreRetour();
    verifierLisible (bonjour);
    EXPECT_EQ (bonjour.message()["piste"].toString(), fffd + fffd + "X");
}

TEST_F (MembreConnecte, LeMembreNEnvoiePasCeQueSonProtocoleRefuse)
{
    // Past the processor's entry, straight to the member: a name that is not UTF-8 makes a
    // frame the protocol's reader refuses, so it is not sent; the next good one is.
    processeur->membre.changerPiste (nomUtf16 ({ 0xDFFF, 0xDFFF }));
    juce::Thread::sleep (300); // long enough for the member's thread to have tried
    processeur->membre.changerPiste ("Basse");
    const auto trame = pair.lire();
    ASSERT_TRUE (trame.has_value());
    verifierLisible (*trame);
    EXPECT_EQ (trame->message()["piste"].toString(), "Basse");
}

TEST_F (MembreConnecte, UnNomDePisteTresLongEstCoupeAUnCaractereEntier)
{
    juce::String nom;
    for (int i = 0; i < 2000; ++i)
        nom += juce::String::charToString (i % 2 == 0 ? 0x20AC : 'a'); // "€a€a…": 4 bytes a pair
    nommer (nom);
    const auto trame = pair.lire();
    ASSERT_TRUE (trame.has_value());
    verifierLisible (*trame);
    const auto piste = trame->message()["piste"].toString();
    EXPECT_GT (piste.getNumBytesAsUTF8(), 300u);
    EXPECT_LE (piste.getNumBytesAsUTF8(), 384u);
    EXPECT_TRUE (nom.startsWith (piste));
}

TEST_F (MembreConnecte, SeReconnecteQuandLeChefCoupeLaConnexion)
{
    pair.fermerClient();
    attendreRetour();
}

TEST_F (MembreConnecte, UnRenommageHorsConnexionPartDansLeBonjourSuivant)
{
    pair.fermerEcoute();
    pair.fermerClient();
    ASSERT_TRUE (attendre ([this] { return ! processeur->membre.connecte.load(); }));

    nommer ("Voix");
    nommer ("Voix lead");

    ASSERT_TRUE (pair.ecouter (portDuPair()));
    attendreRetour();
    EXPECT_EQ (bonjour.message()["piste"].toString(), "Voix lead");
}

TEST_F (MembreConnecte, LesTramesMalformeesCoupentLaConnexionEtLeMembreRevient)
{
    const juce::uint8 mauvaiseMagie[] = { 0x4B, 0x4F, 0x52, 0x56, 2, 0, 0, 0, '{', '}' };
    const juce::uint8 tailleEnorme[] = { 0x56, 0x52, 0x4F, 0x4B, 0xF0, 0xFF, 0xFF, 0x7F };
    const juce::uint8 tailleNegative[] = { 0x56, 0x52, 0x4F, 0x4B, 0xFF, 0xFF, 0xFF, 0xFF, '{', '}' };
    // One byte over the payload cap, and none of the payload sent: the header alone drops it.
    const juce::uint8 unOctetDeTrop[] = { 0x56, 0x52, 0x4F, 0x4B, 0x01, 0x00, 0x01, 0x00 };

    const struct
    {
        const char* nom;
        juce::MemoryBlock octets;
    } cas[] = {
        { "magic in the wrong byte order", { mauvaiseMagie, sizeof (mauvaiseMagie) } },
        { "2 GiB announced", { tailleEnorme, sizeof (tailleEnorme) } },
        { "size with the top bit set", { tailleNegative, sizeof (tailleNegative) } },
        { "64 KiB and one byte announced", { unOctetDeTrop, sizeof (unOctetDeTrop) } },
    };

    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        ASSERT_TRUE (pair.envoyerOctets (c.octets.getData(), c.octets.getSize()));
        EXPECT_TRUE (pair.fermeeEnFace());
        attendreRetour();
    }
}

TEST_F (MembreConnecte, ReglerFixeUnParametreEnUnGesteComplet)
{
    JournalGestes journal (*processeur);
    const auto quatreCentsChiffres =
        R"({"type": "regler", "parametre": "drive", "brut": )" + std::string (400, '7') + "}";
    ASSERT_TRUE (pair.envoyerJson (R"({"type": "regler", "parametre": "drive", "brut": 30})"));
    ASSERT_TRUE (attendre ([this] { return brut ("drive") == 24.0f; }));
    EXPECT_EQ (journal.lignes, juce::StringArray ({ "debut drive", "valeur drive", "fin drive" }));

    const struct
    {
        const char* json;
        const char* id;
        float attendu;
    } cas[] = {
        { R"({"type": "regler", "parametre": "drive", "valeur": -1})", "drive", -12.0f },
        { R"({"type": "regler", "parametre": "drive", "valeur": 0.5})", "drive", 6.0f },
        { R"({"valeur": 0.9, "brut": 3, "parametre": "drive", "type": "regler"})", "drive", 3.0f },
        { R"({"type": "regler", "parametre": "drive", "brut": "7.5"})", "drive", 7.5f },
        { R"({"type": "regler", "parametre": "drive", "brut": 1.234})", "drive", 1.2f },
        { R"({"type": "regler", "parametre": "drive", "brut": null, "valeur": 1})", "drive", 0.0f },
        { R"({"type": "regler", "parametre": "drive"})", "drive", -12.0f },
        { R"({"type": "regler", "parametre": "drive", "valeur": 7})", "drive", 24.0f },
        { R"({"type": "regler", "parametre": "drive", "brut": -1e400})", "drive", -12.0f },
        { R"({"type": "regler", "parametre": "drive", "brut": 1e300})", "drive", 24.0f },
        // Integers JUCE would add up past 64 bits are read as doubles, and clamped.
        { R"({"type": "regler", "parametre": "drive", "brut": 1234567890123456789})", "drive", 24.0f },
        { R"({"type": "regler", "parametre": "drive", "brut": -1234567890123456789})", "drive", -12.0f },
        { R"({"type": "regler", "parametre": "grain", "brut": 1234567890123456789e-17})", "grain", 12.0f },
        { quatreCentsChiffres.c_str(), "drive", 24.0f },
        { R"({"type": "regler", "parametre": "drive", "valeur": -1e300})", "drive", -12.0f },
        { R"({"type": "regler", "parametre": "ips", "brut": 7})", "ips", 3.0f },
        { R"({"type": "regler", "parametre": "lien", "valeur": 0})", "lien", 0.0f },
    };
    for (const auto& c : cas)
        EXPECT_TRUE (pair.envoyerJson (c.json)
                     && attendre ([&] { return std::abs (brut (c.id) - c.attendu) < 1.0e-5f; }))
            << c.json << " gives " << brut (c.id);
}

TEST_F (MembreConnecte, LesTramesQuiNeSontPasUnReglerUtilisableNeChangentRien)
{
    for (const char* json :
         { R"({"type": "regler", "parametre": "inconnu", "brut": 1})",
           R"({"type": "Regler", "parametre": "drive", "brut": 5})", R"({"parametre": "drive", "brut": 5})",
           R"([{"type": "regler", "parametre": "drive", "brut": 5}])",
           R"({type: "regler", "parametre": "drive", "brut": 5})",
           R"({"type": "regler", "parametre": "drive", "brut": 5)", "null", "", "\xff\xfe\xfd",
           R"({"type": "bienvenue", "parametre": "drive", "brut": 5})" })
        ASSERT_TRUE (pair.envoyerJson (json)) << json;

    // Frames are handled in order: once this one has been applied, all the others have been seen.
    ASSERT_TRUE (pair.envoyerJson (R"({"type": "regler", "parametre": "grain", "brut": 77})"));
    ASSERT_TRUE (attendre ([this] { return brut ("grain") == 77.0f; }));
    EXPECT_EQ (brut ("drive"), 0.0f);
    EXPECT_TRUE (processeur->membre.connecte.load());
}

TEST_F (MembreConnecte, LesTramesHostilesSontJeteesEtLeMembreContinue)
{
    // A local program posing as the leader: overlong brackets the parser once recursed into
    // until the stack overflowed, and an exponent it would overflow.
    juce::MemoryBlock crochets;
    for (int i = 0; i < 32000; ++i)
        crochets.append ("\xc1\x9b", 2);
    ASSERT_TRUE (pair.envoyerTrame (crochets));
    ASSERT_TRUE (pair.envoyerJson (R"({"type": "regler", "parametre": "drive", "brut": 1e1234567890})"));
    ASSERT_TRUE (pair.envoyerJson (R"({"type": "regler", "parametre": "drive", "brut": "1e-2147483649"})"));

    ASSERT_TRUE (pair.envoyerJson (R"({"type": "regler", "parametre": "grain", "brut": 77})"));
    ASSERT_TRUE (attendre ([this] { return brut ("grain") == 77.0f; }));
    EXPECT_EQ (brut ("drive"), 0.0f);
    EXPECT_TRUE (processeur->membre.connecte.load());
}

TEST_F (MembreConnecte, UnChefQuiRelaieToutAChacunGardeLaMemeConnexionDixSecondes)
{
    // A leader that sends every message to every member, the sender included: the member
    // hears its own "bonjour", "parametres" and "piste", which are no self-connection.
    auto echo = [] (const Trame& t) {
        juce::MemoryBlock b (t.entete, 8);
        b.append (t.charge.getData(), t.charge.getSize());
        return b;
    };
    const auto relayer = [&] (const Trame& t) {
        const auto b = echo (t);
        return pair.envoyerOctets (b.getData(), b.getSize());
    };
    ASSERT_TRUE (relayer (bonjour));

    int connexions = 1, relayes = 1;
    const auto fin = juce::Time::getMillisecondCounter() + 10000;
    for (int tour = 0; juce::Time::getMillisecondCounter() < fin; ++tour)
    {
        if (tour == 20)
            regler ("pleurage", 0.5f);
        if (tour == 40)
            nommer ("Basse");
        if (auto trame = pair.lire (50))
        {
            ASSERT_TRUE (relayer (*trame));
            ++relayes;
        }
        if (pair.connexionEnAttente())
        {
            ++connexions;
            ASSERT_TRUE (pair.accepter());
        }
    }

    EXPECT_EQ (connexions, 1);
    EXPECT_GE (relayes, 3) << "bonjour, parametres and piste went round";
    EXPECT_TRUE (processeur->membre.connecte.load());
    ASSERT_TRUE (pair.envoyerJson (R"({"type": "regler", "parametre": "grain", "brut": 77})"));
    EXPECT_TRUE (attendre ([this] { return brut ("grain") == 77.0f; })) << "on the first connection still";
}

TEST_F (MembreConnecte, LesNombresDeBonjourEtDeParametresOntAuPlusQuinzeDecimales)
{
    // Normalised values that are no short decimal in 32 bits, as a host's automation gives them.
    regler ("pleurage", 1.0f / 3.0f);
    regler ("drive", 0.123456789f);
    regler ("grain", 0.65f);
    regler ("sortie", 0.7071f);
    std::optional<Trame> parametres;
    ASSERT_TRUE (attendre ([&] { return (parametres = pair.lire (20)).has_value(); }));
    ASSERT_EQ (parametres->type(), "parametres");

    for (const auto* trame : { &bonjour, &*parametres })
    {
        const auto nombres = nombresDe (trame->texte());
        EXPECT_GE (nombres.size(), 13 * 3) << trame->texte();
        for (const auto& nombre : nombres)
            EXPECT_LE (decimalesDe (nombre), 15) << nombre.toStdString() << " in " << trame->texte();
    }

    // And they still read back as the values they stand for.
    const auto pleurage = *parametreDe (parametres->message()["parametres"], "pleurage");
    EXPECT_EQ ((float) (double) pleurage["valeur"], processeur->parametres.getParameter ("pleurage")->getValue());
}

TEST_F (MembreConnecte, UneTrameAuPlafondDeLaChargePasseEtLeMembreContinue)
{
    // 64 KiB exactly, the header first: the reader waits for the rest without dropping anything.
    std::string texte = R"({"type": "regler", "parametre": "grain", "brut": 61})";
    texte.insert (1, korvane::reseau::tailleMaxCharge - texte.size(), ' ');
    const juce::MemoryBlock charge (texte.data(), texte.size());
    ASSERT_EQ (charge.getSize(), 65536u);

    juce::MemoryBlock trame;
    {
        const auto complete = [&] {
            juce::MemoryBlock b;
            const juce::uint8 entete[] = { 0x56, 0x52, 0x4F, 0x4B, 0x00, 0x00, 0x01, 0x00 };
            b.append (entete, sizeof (entete));
            b.append (charge.getData(), charge.getSize());
            return b;
        }();
        trame = complete;
    }
    ASSERT_TRUE (pair.envoyerOctets (trame.getData(), 8));
    pomper (300);
    EXPECT_TRUE (processeur->membre.connecte.load());
    ASSERT_TRUE (pair.envoyerOctets (static_cast<const char*> (trame.getData()) + 8, trame.getSize() - 8));
    EXPECT_TRUE (attendre ([this] { return brut ("grain") == 61.0f; }));
    EXPECT_TRUE (processeur->membre.connecte.load());
}

namespace
{
size_t memoireResidente()
{
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS compteurs {};
    compteurs.cb = sizeof (compteurs);
    return K32GetProcessMemoryInfo (GetCurrentProcess(), &compteurs, sizeof (compteurs)) ? compteurs.WorkingSetSize : 0;
#else
    long pages = 0, residentes = 0;
    if (auto* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &residentes) != 2)
            residentes = 0;
        std::fclose (f);
    }
    return (size_t) residentes * (size_t) sysconf (_SC_PAGESIZE);
#endif
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sousAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sousAsan = true;
#else
constexpr bool sousAsan = false;
#endif
#else
constexpr bool sousAsan = false;
#endif
} // namespace

TEST_F (MembreConnecte, UnFlotDeTramesPendantQueLeFilDeMessagesEstTenuResteBorneEtLeMembreRevient)
{
    using korvane::reseau::FileTrames;
    std::string grosse = R"({"type": "regler", "parametre": "grain", "brut": 5})";
    grosse.insert (1, korvane::reseau::tailleMaxCharge - grosse.size(), ' ');
    const std::string petite = R"({"type": "regler", "parametre": "grain", "brut": 5})";

    // Enough of either to go past the bounds; the small ones all fit in the kernel's buffers.
    const struct
    {
        const char* nom;
        const std::string& charge;
        size_t nombre;
    } cas[] = { { "frames of 64 KiB", grosse, 2000 }, { "small frames", petite, 3 * FileTrames::tramesMax } };

    // This thread is the message thread, and from here on it handles no message: a host
    // busy elsewhere. The member's own thread and the connection's reader go on.
    pair.pomperEnAttendant = false;
    const auto surveiller = [this] {
        const auto [trames, octets] = processeur->membre.tramesEnAttente();
        EXPECT_LE (trames, FileTrames::tramesMax);
        EXPECT_LE (octets, FileTrames::octetsMax);
    };
    const auto avant = memoireResidente();
    for (int passe = 0; passe < 3; ++passe)
        for (const auto& c : cas)
        {
            SCOPED_TRACE (c.nom);
            const juce::MemoryBlock charge (c.charge.data(), c.charge.size());
            for (size_t envoyees = 0; envoyees < c.nombre && pair.envoyerTrame (charge); ++envoyees)
                surveiller();

            // The member drops the leader and is back at once, with no message handled.
            EXPECT_TRUE (attendre (
                [&] {
                surveiller();
                return pair.connexionEnAttente();
                },
                10000, false))
                << "the member never dropped the connection";
            EXPECT_TRUE (pair.fermeeEnFace());

            // Back on a new connection while the message thread is still held. The member
            // thread runs at low priority: on a loaded machine it may take a while. Under
            // load a first reconnection was once seen reset at once, the member coming back
            // on the next: what counts is that it comes back, held thread and all. Its
            // "bonjour" may be slow to come on a busy machine too: each wait takes what is
            // left of the whole, and only a closed connection sends the loop back to accepting.
            std::optional<Trame> trame;
            const auto fin = juce::Time::getMillisecondCounter() + 20000;
            const auto reste = [fin] {
                return (int) std::max<juce::int64> (1, (juce::int64) fin - juce::Time::getMillisecondCounter());
            };
            while (! trame.has_value() && juce::Time::getMillisecondCounter() < fin)
                if (pair.accepter (reste()))
                    trame = pair.lire (reste());
            ASSERT_TRUE (trame.has_value());
            EXPECT_EQ (trame->type(), "bonjour");
        }

    // JUCE alone would have kept every frame for the message thread, and never dropped the
    // leader: 2000 frames of 64 KiB a pass, 125 MiB.
    if (! sousAsan)
    {
        EXPECT_LT (memoireResidente(), avant + 24 * 1024 * 1024);
    }

    pair.pomperEnAttendant = true;
    pomper (200);
    ASSERT_TRUE (pair.envoyerJson (R"({"type": "regler", "parametre": "grain", "brut": 77})"));
    EXPECT_TRUE (attendre ([this] { return brut ("grain") == 77.0f; }));
    EXPECT_TRUE (processeur->membre.connecte.load());
}

//==============================================================================
namespace
{
juce::AudioBuffer<float> traiterSignal (SorvettaProcessor& processeur)
{
    constexpr int tailleBloc = 256, blocs = 16;
    processeur.prepareToPlay (48000.0, tailleBloc);

    juce::AudioBuffer<float> sortie (2, tailleBloc * blocs), bloc (2, tailleBloc);
    juce::MidiBuffer midi;
    long allocations = 0, verrous = 0;
    for (int b = 0; b < blocs; ++b)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < tailleBloc; ++i)
                bloc.setSample (c, i, 0.5f * (float) std::sin (0.01 * (b * tailleBloc + i) * (c + 1)));
        {
            korvane::essais::SurveillanceTempsReel surveillance;
            processeur.processBlock (bloc, midi);
            allocations += surveillance.allocations();
            verrous += surveillance.verrous();
        }
        for (int c = 0; c < 2; ++c)
            sortie.copyFrom (c, b * tailleBloc, bloc, c, 0, tailleBloc);
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (verrous, 0);
    return sortie;
}

bool memesEchantillons (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

/** Listeners on every port of the range whose accept queues are full: the kernel drops
    further connection requests there, so each of the member's attempts runs into its
    250 ms time-out instead of being refused at once. */
class PortsMuets
{
public:
    PortsMuets()
    {
        for (int port = portReseau(); port < portReseau() + korvane::reseau::nombrePorts; ++port)
        {
            const int ecoute = ouvrirPrise();
            ok = ok && lierBoucleLocale (ecoute, port, true) && ecouter (ecoute, 0);
            descripteurs.push_back (ecoute);

            for (int i = 0; i < 2; ++i)
            {
                const int remplissage = ouvrirPrise();
                rendreNonBloquante (remplissage);
                connecterBoucleLocale (remplissage, port);
                descripteurs.push_back (remplissage);
            }
        }
    }

    ~PortsMuets()
    {
        for (int d : descripteurs)
            fermerPrise (d);
    }

    bool ok = true;

private:
    std::vector<int> descripteurs;
};
} // namespace

TEST (MembreSansChef, LeProcesseurTourneDeMemeAvecOuSansChef)
{
    SorvettaProcessor seul;
    pomper (300);
    EXPECT_FALSE (seul.membre.connecte.load());
    const auto sansChef = traiterSignal (seul);

    PairBrut pair;
    ASSERT_TRUE (pair.ecouter (portDuPair()));
    SorvettaProcessor relie;
    ASSERT_TRUE (pair.accepter());
    ASSERT_TRUE (pair.lire().has_value());
    const auto avecChef = traiterSignal (relie);

    EXPECT_TRUE (memesEchantillons (sansChef, avecChef));
}

TEST (MembreSansChef, DetruirePendantUnBalayageBloqueRevientEnTroisSecondes)
{
    PortsMuets muets;
    ASSERT_TRUE (muets.ok);
    juce::StreamingSocket essai;
    ASSERT_FALSE (essai.connect ("127.0.0.1", portReseau(), 250)) << "the ports must not accept";

    auto processeur = std::make_unique<SorvettaProcessor>();
    pomper (400); // the member is now inside an attempt on the second or third port
    EXPECT_FALSE (processeur->membre.connecte.load());

    // The host's deadline for tearing an instance down: the thread stop allows 3000 ms.
    const auto debut = juce::Time::getMillisecondCounterHiRes();
    processeur.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - debut, 3000.0);
}

TEST (MembreSansChef, EcrireAUnChefPartiEchoueSansFinirLeProcessus)
{
    juce::StreamingSocket ecoute, client;
    ASSERT_TRUE (ecoute.createListener (portReseau() + 5, "127.0.0.1"));
    ASSERT_TRUE (client.connect ("127.0.0.1", portReseau() + 5, 1000));
    std::unique_ptr<juce::StreamingSocket> (ecoute.waitForNextConnection()).reset();

    // The first write draws a reset; the next ones would raise SIGPIPE.
    const char octets[256] {};
    int resultat = 0;
    for (int i = 0; i < 100 && resultat >= 0; ++i, juce::Thread::sleep (1))
        resultat = client.write (octets, sizeof (octets));
    EXPECT_LT (resultat, 0);
}
