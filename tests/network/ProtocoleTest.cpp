#include "PortsEssai.h"
#include "network/Protocole.h"
#include "network/TexteJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace korvane::reseau;

namespace
{
juce::String texteDe (const juce::MemoryBlock& octets)
{
    return juce::String::fromUTF8 (static_cast<const char*> (octets.getData()), (int) octets.getSize());
}

juce::MemoryBlock blocDe (const std::string& texte)
{
    return juce::MemoryBlock (texte.data(), texte.size());
}
} // namespace

TEST (PortReseau, TextesDeRemplacementLusCommeLesLitAtoi)
{
    const struct
    {
        const char* texte;
        int port;
    } cas[] = {
        { nullptr, 47860 }, { "", 47860 },    { "abc", 47860 },   { "1024", 47860 },   { "-5", 47860 },
        { "-2000", 47860 }, { "1025", 1025 }, { " 5000x", 5000 }, { "\t+3000", 3000 }, { "70000", 70000 },
    };
    for (const auto& c : cas)
        EXPECT_EQ (portDepuisTexte (c.texte), c.port) << (c.texte != nullptr ? c.texte : "(unset)");
}

TEST (PortReseau, LuUneFoisParProcessus)
{
    ASSERT_GT (essaisReseau::basePorts(), 1024);
    EXPECT_EQ (portReseau(), essaisReseau::basePorts());

    setenv ("KORVANE_PORT_ESSAI", "1025", 1);
    EXPECT_EQ (portReseau(), essaisReseau::basePorts());
    setenv ("KORVANE_PORT_ESSAI", std::to_string (essaisReseau::basePorts()).c_str(), 1);
}

TEST (EcrireMessage, MiseEnPageSurUneLigneDeJuceAvecLesMembresDansLOrdre)
{
    juce::Array<juce::var> tableau { 1, 2.5, "x" };
    const auto message = creerObjet ({ { "type", "essai" },
                                       { "entier", 361 },
                                       { "reel", 0.5 },
                                       { "entier64", (juce::int64) 1 << 40 },
                                       { "vrai", true },
                                       { "rien", juce::var() },
                                       { "tableau", tableau },
                                       { "objet", creerObjet ({ { "a", 1 } }) },
                                       { "vide", juce::Array<juce::var>() } });

    const auto octets = ecrireMessage (message);
    EXPECT_EQ (texteDe (octets),
               R"({"type": "essai", "entier": 361, "reel": 0.5, "entier64": 1099511627776, )"
               R"("vrai": true, "rien": null, "tableau": [1, 2.5, "x"], "objet": {"a": 1}, "vide": []})");
    // Plain ASCII content: byte for byte what JUCE's own writer gives on one line.
    EXPECT_EQ (texteDe (octets), juce::JSON::toString (message, true));
    EXPECT_NE (static_cast<const char*> (octets.getData())[octets.getSize() - 1], 0) << "no terminator";
}

TEST (EcrireMessage, LesChainesGardentLUtf8EtNEchappentQueCeQueJsonExige)
{
    const struct
    {
        const char* entree;
        const char* sortie;
    } cas[] = {
        { "a\"b\\c", R"("a\"b\\c")" },
        { "\b\t\n\f\r", R"("\b\t\n\f\r")" },
        { "\x01\x07\x1f", R"("\u0001\u0007\u001f")" },
        { "\x7f/", "\"\x7f/\"" },
        { "retir\xc3\xa9 \xe2\x88\x92"
          "3 dB \xe2\x80\xa6 \xc2\xb7",
          "\"retir\xc3\xa9 \xe2\x88\x92"
          "3 dB \xe2\x80\xa6 \xc2\xb7\"" },
        { "\xf0\x9f\x8e\xb8", "\"\xf0\x9f\x8e\xb8\"" },
    };
    for (const auto& c : cas)
    {
        const auto octets = ecrireMessage (juce::String::fromUTF8 (c.entree));
        EXPECT_EQ (std::string (static_cast<const char*> (octets.getData()), octets.getSize()), std::string (c.sortie));
        EXPECT_EQ (
            lireMessage (ecrireMessage (juce::Array<juce::var> { juce::String::fromUTF8 (c.entree) }))[0].toString(),
            juce::String::fromUTF8 (c.entree));
    }
}

TEST (EcrireMessage, ValeursNonFiniesEtAbsentesDeviennentNull)
{
    const auto message =
        creerObjet ({ { "nan", std::nan ("") }, { "inf", HUGE_VAL }, { "absent", juce::var::undefined() } });
    EXPECT_EQ (texteDe (ecrireMessage (message)), R"({"nan": null, "inf": null, "absent": null})");
    EXPECT_EQ (ecrireMessage (juce::var()).getSize(), 4u);
}

TEST (LireMessage, ObjetsEtTableauxLusToutLeResteEstVide)
{
    const auto objet = lireMessage (blocDe (R"(  {"parametre":"drive" , "type" : "regler", "brut": 30} )"));
    EXPECT_EQ (objet["type"].toString(), "regler");
    EXPECT_EQ ((double) objet["brut"], 30.0);
    EXPECT_TRUE (lireMessage (blocDe ("[1, 2]")).isArray());

    for (const std::string texte :
         { "", "null", "5", "\"regler\"", "{type: regler}", "{\"type\": \"regler\"", "\xff\xfe" })
        EXPECT_TRUE (lireMessage (blocDe (texte)).isVoid()) << texte;
}

TEST (LireMessage, UneImbricationProfondeEstRefuseeAvantQueLAnalyseurNyDescende)
{
    const std::string profond (200000, '[');
    EXPECT_TRUE (lireMessage (blocDe (profond)).isVoid());
    // A quote of the other kind inside a string must not hide the brackets that follow it.
    EXPECT_TRUE (lireMessage (blocDe ("['\"', " + profond)).isVoid());
    EXPECT_TRUE (lireMessage (blocDe ("[\"'\", " + profond)).isVoid());

    const auto raisonnable =
        lireMessage (blocDe ("{\"a\": [[[[{\"b\": \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\"}]]]]}"));
    EXPECT_TRUE (raisonnable.isObject());
}

TEST (CreerObjet, MembresDansLOrdreDonne)
{
    const auto objet = creerObjet ({ { "z", 1 }, { "a", 2 }, { "", 3 }, { "m", 4 } });
    const auto& membres = objet.getDynamicObject()->getProperties();
    ASSERT_EQ (membres.size(), 4);
    EXPECT_EQ (membres.getName (0).toString(), "z");
    EXPECT_EQ (membres.getName (1).toString(), "a");
    EXPECT_EQ (membres.getName (2), juce::Identifier());
    EXPECT_EQ (membres.getName (3).toString(), "m");
    EXPECT_EQ ((int) membres.getValueAt (2), 3);
}
