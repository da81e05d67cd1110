/*
 * Checks the wire protocol's helpers: the port read from text and from the environment, the
 * one-line JSON that ecrireMessage writes, what lireMessage accepts and rejects, and member order
 * in creerObjet. Numbers get the closest tests. Reals must be written with at most fifteen
 * decimals, as measured by decimalesDe, then read back through both lireMessage and JUCE's parser.
 * Integer texts too long for JUCE's 64-bit reading are checked as well. The port tests rely on the
 * block reserved in PortsEssai, whose base is already in the environment before any test runs.
 */
#include "NombresJson.h"
#include "PortsEssai.h"
#include "network/Protocole.h"
#include "network/TexteJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace korvane::reseau;
using essaisReseau::decimalesDe;

namespace
{
juce::String texteDe (const juce::MemoryBlock& octets)
{
    // Decodes the whole block as UTF-8 with its size given, so no terminating zero is needed.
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
    // Read as atoi reads: leading spaces and a plus sign are skipped and trailing text is ignored.
    // Unset or non-numeric text, and any result of 1024 or below, give 47860, while 70000 passes
    // through unchanged.
    for (const auto& c : cas)
        EXPECT_EQ (portDepuisTexte (c.texte), c.port) << (c.texte != nullptr ? c.texte : "(unset)");
}

TEST (PortReseau, LuUneFoisParProcessus)
{
    ASSERT_GT (essaisReseau::basePorts(), 1024);
    // The first call is expected to have read the reserved base from the environment.
    EXPECT_EQ (portReseau(), essaisReseau::basePorts());

    essaisReseau::definirPortEssai ("1025");
    // Changing the variable afterwards is expected to change nothing, since the port is read once
    // per process.
    EXPECT_EQ (portReseau(), essaisReseau::basePorts());
    // Restores the variable so it matches this process's block again.
    essaisReseau::definirPortEssai (std::to_string (essaisReseau::basePorts()));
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

    // Member order in the output follows the order given to creerObjet, and 1 << 40 stays an exact
    // integer.
    const auto octets = ecrireMessage (message);
    EXPECT_EQ (texteDe (octets),
               R"({"type": "essai", "entier": 361, "reel": 0.5, "entier64": 1099511627776, )"
               R"("vrai": true, "rien": null, "tableau": [1, 2.5, "x"], "objet": {"a": 1}, "vide": []})");
    // Plain ASCII content: byte for byte what JUCE's own writer gives on one line.
    EXPECT_EQ (texteDe (octets), juce::JSON::toString (message, true));
    // The last byte must be the closing brace, not a zero terminator.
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
    // Only the quote, the backslash and characters below 0x20 are escaped, using the short form
    // where JSON has one; DEL, the slash and multi-byte UTF-8 are expected back byte for byte.
    for (const auto& c : cas)
    {
        // Each input is written as a bare string; the second check reads it back inside an array,
        // since lireMessage returns only arrays and objects.
        const auto octets = ecrireMessage (juce::String::fromUTF8 (c.entree));
        EXPECT_EQ (std::string (static_cast<const char*> (octets.getData()), octets.getSize()), std::string (c.sortie));
        EXPECT_EQ (
            lireMessage (ecrireMessage (juce::Array<juce::var> { juce::String::fromUTF8 (c.entree) }))[0].toString(),
            juce::String::fromUTF8 (c.entree));
    }
}

TEST (EcrireMessage, UnSurrogatSeulRepartEnEchappementEtSeRelit)
{
    // JUCE's parser turns the escape into a surrogate code point, which has no strict UTF-8.
    const auto lu = juce::JSON::parse (R"(["\ud800 a \uDFFF", "\ud83c\udfb8"])");
    const auto octets = ecrireMessage (lu);
    EXPECT_EQ (texteDe (octets), R"(["\ud800 a \udfff", "\ud83c\udfb8"])");
    EXPECT_TRUE (lireMessage (octets).isArray());
}

TEST (EcrireMessage, ValeursNonFiniesEtAbsentesDeviennentNull)
{
    const auto message =
        creerObjet ({ { "nan", std::nan ("") }, { "inf", HUGE_VAL }, { "absent", juce::var::undefined() } });
    // NaN, infinity and undefined have no JSON form, and each is expected as null.
    EXPECT_EQ (texteDe (ecrireMessage (message)), R"({"nan": null, "inf": null, "absent": null})");
    // A void var alone gives the four bytes of null.
    EXPECT_EQ (ecrireMessage (juce::var()).getSize(), 4u);
}

TEST (LireMessage, ObjetsEtTableauxLusToutLeResteEstVide)
{
    const auto objet = lireMessage (blocDe (R"(  {"parametre":"drive" , "type" : "regler", "brut": 30} )"));
    EXPECT_EQ (objet["type"].toString(), "regler");
    EXPECT_EQ ((double) objet["brut"], 30.0);
    EXPECT_TRUE (lireMessage (blocDe ("[1, 2]")).isArray());

    // Only an object or an array is accepted: empty text, bare scalars, unquoted keys, unfinished
    // objects and invalid UTF-8 all give void.
    for (const std::string texte :
         { "", "null", "5", "\"regler\"", "{type: regler}", "{\"type\": \"regler\"", "\xff\xfe" })
        EXPECT_TRUE (lireMessage (blocDe (texte)).isVoid()) << texte;
}

TEST (LireMessage, UneImbricationProfondeEstRefuseeAvantQueLAnalyseurNyDescende)
{
    const std::string profond (200000, '[');
    // With 200000 open brackets, rejection is expected without the parser recursing that deep.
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
    // An empty name is kept in its place, as the null Identifier.
    const auto objet = creerObjet ({ { "z", 1 }, { "a", 2 }, { "", 3 }, { "m", 4 } });
    const auto& membres = objet.getDynamicObject()->getProperties();
    ASSERT_EQ (membres.size(), 4);
    EXPECT_EQ (membres.getName (0).toString(), "z");
    EXPECT_EQ (membres.getName (1).toString(), "a");
    EXPECT_EQ (membres.getName (2), juce::Identifier());
    EXPECT_EQ (membres.getName (3).toString(), "m");
    // The value stays tied to its empty name at index 2.
    EXPECT_EQ ((int) membres.getValueAt (2), 3);
}

//==============================================================================
namespace
{
double relu (const juce::String& nombre)
{
    // Wrapped in an array because lireMessage rejects a bare number.
    const auto message = lireMessage (blocDe (("[" + nombre + "]").toStdString()));
    EXPECT_TRUE (message.isArray()) << nombre;
    // JUCE's parser must also see a double, so a real with an integral value needs its ".0" or an
    // exponent.
    EXPECT_TRUE (juce::JSON::parse ("[" + nombre + "]")[0].isDouble()) << nombre << ": JUCE's own parser";
    return (double) message[0];
}
} // namespace

TEST (EcrireMessage, LesReelsSontEcritsAvecAuPlusQuinzeDecimales)
{
    const struct
    {
        double nombre;
        const char* texte;
    } cas[] = {
        { 0.5, "0.5" },
        { 2.0, "2.0" },
        { -12.0, "-12.0" },
        { 0.0, "0.0" },
        { -0.0, "-0.0" },
        { 1.234, "1.234" },
        { (double) 0.65f, "0.649999976158142" }, // JUCE writes 0.6499999761581421
        { (double) (1.0f / 3.0f), "0.333333343267441" },
        { 1.0 / 3.0, "0.333333333333333" },
        { 0.000001, "0.000001" },
        { 1.6e-15, "0.000000000000002" },
        { 4e-16, "0.0" },
        { -1e-300, "-0.0" },
        { 123456.789, "123456.789" },
        { 1e7, "10000000.0" },
        { 1234567890123456.7, "1234567890123456.8" },
        { 1e16 + 2, "10000000000000002.0" },
        { 1e17, "1e17" },
        { 1.2345678901234567e20, "12345678901234567e4" },
        { -1e300, "-1e300" },
        { std::numeric_limits<double>::max(), "17976931348623157e292" },
    };
    for (const auto& c : cas)
    {
        // 0.65f widened is 0.64999997615814208984375, and fifteen decimals round it to
        // 0.649999976158142. 4e-16 rounds to zero at the fifteenth decimal, and -1e-300 keeps its
        // sign. From 1e17 on, the digits are written as an integer mantissa with an exponent, such
        // as 12345678901234567e4, whose decimalesDe is 0 - 4, clamped to 0.
        const auto texte = texteDe (ecrireMessage (c.nombre));
        EXPECT_EQ (texte, c.texte);
        EXPECT_LE (decimalesDe (texte), 15) << texte;
    }
}

TEST (EcrireMessage, UnReelSeRelitALIdentiqueQuandQuinzeDecimalesSuffisent)
{
    // Numbers of every kind the protocol carries (normalised floats, values in units) and
    // any finite double at all.
    juce::Random aleatoire (20261216);
    // A fixed seed keeps the 30000 cases the same on each run, and the four kinds cycle with i.
    for (int i = 0; i < 30000; ++i)
    {
        double nombre = 0.0;
        switch (i % 4)
        {
            case 0: nombre = (double) aleatoire.nextFloat(); break;
            case 1: nombre = (aleatoire.nextDouble() - 0.5) * 200.0; break;
            case 2: nombre = std::round (aleatoire.nextDouble() * 1.0e6) / 1000.0; break;
            default:
            {
                // Random 64 bits reinterpreted as a double cover every exponent; NaN and infinity
                // are skipped by continuing the loop.
                const auto bits = (juce::uint64) aleatoire.nextInt64();
                std::memcpy (&nombre, &bits, sizeof (nombre));
                if (! std::isfinite (nombre))
                    continue;
            }
        }

        const auto texte = texteDe (ecrireMessage (nombre));
        ASSERT_LE (decimalesDe (texte), 15) << texte;
        const double lu = relu (texte);

        char quinze[400];
        std::snprintf (quinze, sizeof (quinze), "%.15f", nombre);
        // Exact equality is required when %.15f already gives back the same double, or at 1e17 and
        // above, where the exponent form keeps every digit. Otherwise the allowed error is half
        // the fifteenth decimal plus one part in 1e16 of the value.
        if (std::abs (nombre) >= 1.0e17 || std::strtod (quinze, nullptr) == nombre)
            ASSERT_EQ (lu, nombre) << texte;
        else
            ASSERT_LE (std::abs (lu - nombre), 0.5e-15 + std::abs (nombre) * 1.0e-16) << texte;
    }
}

TEST (LireMessage, LesEntiersTropLongsPourJuceSontLusCommeDesReelsSatures)
{
    // JUCE's parser adds an integer's digits up in 64 bits without a check: from 19 digits on,
    // the number is read as the double it stands for, infinity beyond double's range.
    const std::string quatreCents (400, '9');
    const auto infini = std::numeric_limits<double>::infinity();
    const struct
    {
        std::string texte;
        double valeur;
    } cas[] = {
        { "1234567890123456789", 1234567890123456789.0 },
        { "-1234567890123456789", -1234567890123456789.0 },
        { "- 99999999999999999999", -1.0e20 },
        { "9223372036854775808", 9223372036854775808.0 },
        { quatreCents, infini },
        { "-" + quatreCents, -infini },
        { quatreCents + ".5e-300", 1.0e100 },
        { "1" + std::string (400, '0') + "e-400", 1.0 },
        { "1" + std::string (30, '0') + "e-999", 0.0 },
        { "12345678901234567890.5e-10", 1234567890.123456789 },
        { "1234567890123456789E2", 123456789012345678900.0 },
    };
    // Traced cases: 400 nines is about 1e400, beyond double's range, so infinity; adding .5e-300
    // brings it to about 1e100; a 1 with 30 zeros times 1e-999 is 1e-969, below the smallest
    // double, so 0.
    for (const auto& c : cas)
    {
        // The number sits between two members, so the check on fin also shows that parsing resumes
        // after it.
        const auto message = lireMessage (blocDe ("{\"type\": \"regler\", \"brut\": " + c.texte + ", \"fin\": 1}"));
        ASSERT_TRUE (message.isObject()) << c.texte;
        EXPECT_TRUE (message["brut"].isDouble()) << c.texte;
        EXPECT_EQ ((double) message["brut"], c.valeur) << c.texte;
        EXPECT_EQ ((int) message["fin"], 1);
    }

    // What JUCE reads safely stays as it reads it.
    const auto court = lireMessage (blocDe ("[999999999999999999, 000000000000000000000042, "
                                            "0.12345678901234567890123, \"12345678901234567890123\"]"));
    ASSERT_TRUE (court.isArray());
    // Eighteen digits still fit JUCE's 64-bit sum and stay an int64, and the leading zeros of the
    // next number still read as 42.
    EXPECT_TRUE (court[0].isInt64());
    EXPECT_EQ ((juce::int64) court[0], 999999999999999999LL);
    EXPECT_EQ ((int) court[1], 42);
    EXPECT_EQ ((double) court[2], 0.12345678901234567890123);
    // Digits inside a string are left as text.
    EXPECT_EQ (court[3].toString(), "12345678901234567890123");

    // Still refused: exponents JUCE adds up in an int.
    EXPECT_TRUE (lireMessage (blocDe ("[12345678901234567890e1234567890]")).isVoid());
}
