// Random chunks made of what saved states hold and what they should not: every one that is
// accepted loads by the state's rules, and its save loads in a new instance to the same
// settings, saves to the same bytes, and keeps the state's own layout and size.
#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace korvane;

using namespace essaiProcesseur;

namespace
{
const char* const idsConnus[] = { "grain", "vitesse", "pleurage", "souffle", "sortie", "drive", "output",
                                  "bande", "cal",     "ips",      "ecoute",  "lien",   "bruit" };

/** A value text and the value a float parameter takes from it, none when it must be ignored. */
struct TexteValeur
{
    const char* texte;
    std::optional<float> valeur;
};
const TexteValeur valeurs[] = { { "nan", {} },     { "inf", {} },       { "-inf", {} },    { "1e39", {} },
                                { "-1e39", {} },   { "abc", 0.0f },     { "", 0.0f },      { " 7.5", 7.5f },
                                { "12", 12.0f },   { "-3.25", -3.25f }, { "1e2", 100.0f }, { "250", 250.0f },
                                { "-40", -40.0f }, { "0.5", 0.5f },     { "2.0", 2.0f },   { "1", 1.0f },
                                { "3", 3.0f },     { "0", 0.0f } };

struct Chunk
{
    juce::MemoryBlock octets;
    bool accepte = true;
    std::optional<int> moteur; // the version the root asks for, when it has the attribute
    bool connaitLeDrive = false;
    std::map<juce::String, float> attendues; // last usable PARAM value per known id
};

juce::String au (juce::Random& r, const juce::StringArray& choix)
{
    return choix[r.nextInt (choix.size())];
}

Chunk tirerChunk (juce::Random& r)
{
    Chunk c;
    const auto racine = au (r, { "SORVETTA", "SORVETTA", "SORVETTA", "sorvetta", "SorVetta", "AUTRE" });
    c.accepte = racine != "AUTRE";
    juce::String xml = r.nextBool() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " : "";
    xml << "<" << racine;
    if (r.nextInt (4) != 0)
    {
        const std::pair<const char*, int> moteurs[] = { { "1", 1 }, { "2", 2 }, { " +1", 1 }, { "x", 0 }, { "7", 7 } };
        const auto& m = moteurs[r.nextInt (5)];
        xml << " moteur=\"" << m.first << "\"";
        c.moteur = m.second;
        if (r.nextInt (5) == 0)
            xml << " moteur=\"1\""; // a repeated attribute: the first counts
    }
    if (r.nextInt (3) == 0)
        xml << " base64:x=\"" << au (r, { "-1.", "3000000000.", "50000000.", "8.AAAA" }) << "\"";
    if (r.nextInt (3) == 0)
        xml << " inconnu=\"" << juce::String::repeatedString ("ab", r.nextInt (200)) << "\"";
    xml << ">";

    for (int n = r.nextInt (24); --n >= 0;)
    {
        const auto id = au (r, { idsConnus[r.nextInt (13)], "inconnu", "DRIVE", "drive" });
        switch (r.nextInt (6))
        {
            case 0:
                xml << "<X id=\"" << id << "\" value=\"5\"/>";
                c.connaitLeDrive = c.connaitLeDrive || id == "drive";
                break;
            case 1: xml << (r.nextBool() ? "<!-- remarque -->" : "du texte"); break;
            case 2:
                xml << "<PARAM id=\"" << id << "\"/>";
                c.connaitLeDrive = c.connaitLeDrive || id == "drive";
                break;
            default:
            {
                const auto& v = valeurs[r.nextInt ((int) std::size (valeurs))];
                xml << "<PARAM id=\"" << id << "\" value=\"" << v.texte << "\"";
                if (r.nextInt (4) == 0)
                    xml << " base64:y=\"50000000.\" autre=\"z\"";
                xml << (r.nextInt (4) == 0 ? "><Y/></PARAM>" : "/>");
                c.connaitLeDrive = c.connaitLeDrive || id == "drive";
                if (v.valeur.has_value() && id != "inconnu" && id != "DRIVE")
                    c.attendues[id] = *v.valeur;
            }
        }
    }
    xml << "</" << racine << ">";

    juce::MemoryOutputStream sortie (c.octets, false);
    sortie.write ("VC2!", 4);
    sortie.writeInt ((int) xml.getNumBytesAsUTF8());
    sortie.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    sortie.writeByte (0);
    sortie.flush();
    return c;
}

/** A save, compared as its text so that a difference shows. */
std::string sauver (SorvettaProcessor& p)
{
    juce::MemoryBlock bloc;
    p.getStateInformation (bloc);
    return std::string ((const char*) bloc.getData(), bloc.getSize());
}

void charger (SorvettaProcessor& p, const juce::MemoryBlock& bloc)
{
    p.setStateInformation (bloc.getData(), (int) bloc.getSize());
}

/** Settings a project may have had before the load, drawn at random. */
void reglerAuHasard (juce::Random& r, SorvettaProcessor& p)
{
    for (int n = r.nextInt (5); --n >= 0;)
    {
        auto* parametre = p.parametres.getParameter (idsConnus[r.nextInt (13)]);
        parametre->setValueNotifyingHost (r.nextFloat());
    }
    p.reglerMoteur (r.nextBool() ? 1 : 2);
}

void verifierMemes (SorvettaProcessor& p, SorvettaProcessor& attendu)
{
    for (const char* id : idsConnus)
        EXPECT_EQ (valeur (p, id), valeur (attendu, id)) << id;
    EXPECT_EQ (p.versionMoteur(), attendu.versionMoteur());
}
} // namespace

TEST (EtatSauvegarde, ToutChunkAccepteSeChargeSelonLesReglesEtSaSauvegardeSeRechargeALIdentique)
{
    juce::Random r (20261216);
    for (int cas = 0; cas < 150; ++cas)
    {
        const auto c = tirerChunk (r);
        SCOPED_TRACE (juce::String (cas) + ": " + juce::String::fromUTF8 ((const char*) c.octets.getData() + 8));
        const auto graine = r.nextInt64();

        SorvettaProcessor p, attendu;
        juce::Random r1 (graine), r2 (graine);
        reglerAuHasard (r1, p);
        reglerAuHasard (r2, attendu);
        const auto avant = sauver (p);
        charger (p, c.octets);

        if (! c.accepte)
        {
            EXPECT_EQ (sauver (p), avant);
            continue;
        }

        // The rules, applied by hand to an instance with the same settings.
        for (const auto& [id, v] : c.attendues)
            regler (attendu, id.toRawUTF8(), v);
        if (! c.connaitLeDrive)
            regler (attendu, "drive", juce::jlimit (-12.0f, 24.0f, 0.3f * valeur (attendu, "grain") - 12.0f));
        attendu.reglerMoteur (c.moteur.value_or (1));
        verifierMemes (p, attendu);

        const auto bloc = sauver (p);
        EXPECT_EQ (bloc, sauver (attendu));
        EXPECT_LT (bloc.size(), 1100u);

        SorvettaProcessor neuf;
        charger (neuf, juce::MemoryBlock (bloc.data(), bloc.size()));
        verifierMemes (neuf, p);
        EXPECT_EQ (sauver (neuf), bloc);
    }
}
