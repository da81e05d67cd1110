// Saved-state chunks that once crashed, hung or poisoned the host, and what became of them.
#include "support/EntreesHostiles.h"
#include "support/AccesEssaisProcesseur.h"
#include "ProcesseurEssai.h"
#include "core/LectureEtat.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace essaiProcesseur;

namespace
{
/** A chunk around an XML text, in JUCE's layout (length field = text length). */
std::string chunk (const std::string& xml)
{
    // The length counts the XML text's bytes and is stored little-endian. For example, a 22-byte
    // text gives the bytes 16 00 00 00. The trailing zero byte is not part of the count.
    const auto n = (juce::uint32) xml.size();
    const unsigned char longueur[4] = { (unsigned char) n, (unsigned char) (n >> 8), (unsigned char) (n >> 16),
                                        (unsigned char) (n >> 24) };
    // The result is hex text, like the hand-written cases it sits beside in casHostiles; the final
    // "00" is one zero byte after the XML.
    return essaiHexa::de ("VC2!") + essaiHexa::de (std::string ((const char*) longueur, 4)) + essaiHexa::de (xml)
           + "00";
}

// A count of zero or less gives an empty string.
std::string repete (const std::string& s, int fois)
{
    std::string r;
    for (int i = 0; i < fois; ++i)
        r += s;
    return r;
}

// The whole block is returned, so comparisons are byte for byte, header included.
juce::MemoryBlock sauver (SorvettaProcessor& p)
{
    juce::MemoryBlock bloc;
    p.getStateInformation (bloc);
    return bloc;
}

void charger (SorvettaProcessor& p, const juce::MemoryBlock& bloc)
{
    p.setStateInformation (bloc.getData(), (int) bloc.getSize());
}

/** Settings away from the defaults, so that a chunk that resets anything shows. */
void reglerAutrement (SorvettaProcessor& p)
{
    // Drive 7.5 and grain 64 are what the named tests below expect a rejected value to leave; with
    // grain 64 a migrated drive would be 7.2 rather than 7.5.
    regler (p, "drive", 7.5f);
    regler (p, "grain", 64.0f);
    regler (p, "ecoute", 1.0f);
    regler (p, "output", -3.0f);
    // Engine 1 is what an ignored chunk or a failed load must leave, so a chunk asking for 2 that
    // still gets through shows up.
    p.reglerMoteur (1);
}

void verifierFinis (SorvettaProcessor& p)
{
    // Only RangedAudioParameter has a paramID, so other parameters are skipped. Both the value
    // read by id and the normalised value must be finite.
    for (auto* parametre : p.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (parametre))
        {
            EXPECT_TRUE (std::isfinite (valeur (p, r->paramID.toRawUTF8()))) << r->paramID;
            EXPECT_TRUE (std::isfinite (r->getValue())) << r->paramID;
        }
}

/** A save as the state defines it: root "SORVETTA" with "moteur" 1 or 2 only, one PARAM
    (id, value) per parameter in id order, nothing more; so its size is bounded too. */
void verifierDisposition (const juce::MemoryBlock& bloc)
{
    // Eight header bytes and one trailing zero byte frame the text, so a save of 9 bytes or fewer
    // holds no XML at all.
    ASSERT_LT (bloc.getSize(), 1100u);
    ASSERT_GT (bloc.getSize(), 9u);
    const auto* octets = static_cast<const char*> (bloc.getData());
    // This skips the four-byte tag and the four-byte length, and drops the final zero byte.
    const auto texte = juce::String::fromUTF8 (octets + 8, (int) bloc.getSize() - 9);
    // The fixed prefix checks the declaration and the root name, and requires "moteur" to be the
    // first attribute.
    ASSERT_TRUE (texte.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SORVETTA moteur=\"")) << texte;
    const auto xml = juce::parseXML (texte);
    ASSERT_NE (xml, nullptr);
    // Exactly one root attribute is allowed, so any foreign attribute carried in by a loaded chunk
    // fails here.
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_TRUE (xml->getStringAttribute ("moteur") == "1" || xml->getStringAttribute ("moteur") == "2");
    // The ids are in sorted order, which is the order the children must appear in.
    const char* ids[] = { "bande", "bruit",  "cal",      "drive",  "ecoute",  "grain",  "ips",
                          "lien",  "output", "pleurage", "sortie", "souffle", "vitesse" };
    // ASSERT rather than EXPECT, because the loop below indexes ids by position and would read
    // past the array if there were more than 13 children.
    ASSERT_EQ (xml->getNumChildElements(), 13) << texte;
    int i = 0;
    for (const auto* enfant : xml->getChildIterator())
    {
        EXPECT_EQ (enfant->getTagName(), "PARAM");
        // The value's text is not checked here, because verifierFinis already covers the values.
        EXPECT_EQ (enfant->getNumAttributes(), 2);
        EXPECT_EQ (enfant->getAttributeName (0), "id");
        EXPECT_EQ (enfant->getAttributeValue (0), ids[i++]);
        EXPECT_EQ (enfant->getAttributeName (1), "value");
        EXPECT_EQ (enfant->getFirstChildElement(), nullptr);
    }
}

void verifierMemesReglages (SorvettaProcessor& p, SorvettaProcessor& attendu)
{
    // Values are compared with exact equality, so a save followed by a load must not round any
    // value.
    for (auto* parametre : attendu.getParameters())
    {
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (parametre))
        {
            EXPECT_EQ (valeur (p, r->paramID.toRawUTF8()), valeur (attendu, r->paramID.toRawUTF8())) << r->paramID;
        }
    }
    EXPECT_EQ (p.versionMoteur(), attendu.versionMoteur());
    // The engine version and the value tree's "moteur" property must agree with the expected
    // instance.
    EXPECT_EQ ((int) p.parametres.state.getProperty ("moteur"), attendu.versionMoteur());
}

enum class Issue
{
    // The chunk must leave the saved state unchanged, byte for byte.
    ignore,
    // xmlDepuisChunk must return an element for the chunk; what the load then sets is checked by
    // the named tests further down.
    accepte
};

struct CasChunk
{
    // nom becomes the test's name through nomDeCas; hexa holds the chunk's bytes as hex text.
    const char* nom;
    std::string hexa;
    Issue issue;
};

std::vector<CasChunk> casHostiles()
{
    return {
        // Invalid UTF-8 walked JUCE's reader past the end of the buffer.
        { "continuation bytes run past the end",
          "564332212e0000003c534f5256455454413e3c2f53" + essaiHexa::repete ("c3", 32) + "3e00", Issue::ignore },
        { "sequence cut by the end of the text", chunk ("<SORVETTA moteur=\"2\"/>\xe2\x82"), Issue::ignore },
        { "lead byte in an attribute", chunk ("<SORVETTA moteur=\"\xf8\"/>"), Issue::ignore },
        { "surrogate", chunk ("<SORVETTA moteur=\"\xed\xa0\x80\"/>"), Issue::ignore },
        { "overlong value text", chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"\xc0\xb1\"/></SORVETTA>"),
          Issue::ignore },
        { "overlong '<'", chunk ("<SORVETTA>\xc0\xbcN></SORVETTA>"), Issue::ignore },
        // A processing instruction inside an element's text sent the reader round for ever.
        { "processing instruction before text", "56433221100000003c534f5256455454413e3c3f783f3e7400", Issue::ignore },
        { "processing instruction inside a whole state",
          chunk ("<SORVETTA moteur=\"2\"> <?x?>t<PARAM id=\"drive\" value=\"2.0\"/></SORVETTA>"), Issue::accepte },
        { "unterminated processing instruction", chunk ("<SORVETTA>a<?x"), Issue::ignore },
        // Deep or huge documents exhausted the stack or took seconds.
        { "10,000 nested children",
          chunk ("<SORVETTA>" + repete ("<N>", 10000) + repete ("</N>", 10000) + "</SORVETTA>"), Issue::ignore },
        { "a million unclosed children", chunk ("<SORVETTA>" + repete ("<N>", 1000000)), Issue::ignore },
        { "100,000 attributes",
          [] {
        // The attributes are named a0 to a99999, so no two share a name, and each value is empty.
        std::string xml = "<SORVETTA";
        for (int i = 0; i < 100000; ++i)
            xml += " a" + std::to_string (i) + "=\"\"";
        return chunk (xml + "/>");
         }(),
          Issue::ignore },
        { "document type with self-expanding entity",
          chunk ("<!DOCTYPE S [<!ENTITY e \"<N>&e;</N>\">]><SORVETTA>&e;</SORVETTA>"), Issue::ignore },
        { "character reference to nothing", chunk ("<SORVETTA moteur=\"&#x7fffffff;\"/>"), Issue::ignore },
        { "character reference to zero", chunk ("<SORVETTA moteur=\"&#0;\"/>"), Issue::ignore },
        { "character reference to a surrogate", chunk ("<SORVETTA moteur=\"&#55296;\"/>"), Issue::ignore },
        { "unfinished character reference", chunk ("<SORVETTA moteur=\"&#x31\"/>"), Issue::ignore },
        { "character reference to '1'", chunk ("<SORVETTA moteur=\"&#x31;\"/>"), Issue::accepte },
        // Non-finite values were stored into the parameters.
        { "NaN drive", chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"nan\"/></SORVETTA>"),
          Issue::accepte },
        { "infinite switches",
          chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"lien\" value=\"inf\"/><PARAM id=\"bruit\" "
                 "value=\"-inf\"/><PARAM id=\"output\" value=\"1e39\"/></SORVETTA>"),
          Issue::accepte },
        { "NaN bias without a drive", chunk ("<SORVETTA><PARAM id=\"grain\" value=\"NaN\"/></SORVETTA>"),
          Issue::accepte },
        { "value beyond float range", chunk ("<SORVETTA><PARAM id=\"grain\" value=\"1e300\"/></SORVETTA>"),
          Issue::accepte },
        { "non-PARAM child named drive", chunk ("<SORVETTA moteur=\"2\"><X id=\"drive\" value=\"20\"/></SORVETTA>"),
          Issue::accepte },
        // Found by fuzzing: a repeated attribute name, read first by JUCE's getters and saved
        // last by its value tree, made save, load and save differ.
        { "repeated value attribute, non-finite last",
          "56433221eb0100003c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d38223f3e203c534f525645545441206d6f746575723d2231223e3c504152414d2069643d22677261696e222076616c75653d226e616e222f3e3c504152414d2069643d2276697465737365222076616c75653d222d31653330222f3e3c504152414d2069643d22706c657572616765222076616c75653d226e61222076616c75653d222d31653330222f3e3c504152414d2069643d226f7574707574222076616c75653d226e616e222f3e3c504152414d2069643d2262616e6465222076616c75653d222d31653330222f3e3c504152414d2069643d2263616c222076616c75653d226e616e222f3e3c504152414d2069643d22697073222076616c75653d222d31653330222f3e3c504152414d2069643d2265636f757465222076616c75653d226e616e222f3e3c504152414d2069643d226c69656e222076616c75653d222d31653330222f3e3c504152414d2069643d226272756974222076616c75653d226e616e222f3e3c2f534f5256455454413e00",
          Issue::accepte },
        { "repeated value attribute, non-finite first",
          "56433221eb0100003c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d38223f3e203c534f525645545441206d6f746575723d2231223e3c504152414d2069643d22677261696e222076616c75653d226e616e222f3e3c504152414d2069643d2276697465737365222076616c75653d222d316576616c75653d2276616c75653d226e616e222f3e3c504152414d2069643d226c69656e222076616c75653d222d31653330222f3e3c504152414d2069643d226272756974222076616c75653d226e616e222f3e3c2f534f5256455454413e00",
          Issue::accepte },
        { "repeated value attribute",
          chunk ("<SORVETTA moteur=\"2\" moteur=\"1\"><PARAM id=\"drive\" value=\"2\" "
                 "value=\"nan\" id=\"grain\"/></SORVETTA>"),
          Issue::accepte },
        { "exponent JUCE's number reader overflows on",
          chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" "
                 "value=\"1e4147974145820\"/></SORVETTA>"),
          Issue::ignore },
        // Found by fuzzing: an unknown entity's name re-parsed as markup, read past its end.
        { "unknown entity parsed as markup",
          "564332218d0500003c534f523e0a3c212d2d2078202d2d3e3c736f727665747461206d6f746575723d22202b31223e27612026616d703b7461206d6f746575723d22202b31223e27612026616d703b2026237834313b263c693e3f202026237834313b263c693e3f204f2f3c56455454413e00",
          Issue::ignore },
        { "unknown entity", chunk ("<SORVETTA moteur=\"&x;\"/>"), Issue::ignore },
        { "the five entities in any case", chunk ("<SORVETTA a=\"&amp;&QUOT;&Apos;&lt;&gt;\" moteur=\"2\"/>"),
          Issue::accepte },
        { "number of many digits", chunk ("<SORVETTA moteur=\"" + repete ("9", 400) + "\"/>"), Issue::accepte },
        // JUCE's value tree turns an attribute named "base64:..." into a block of the size its
        // text announces: thrown out of setStateInformation, or saved back as megabytes.
        { "base64 attribute of the root",
          "56433221250000003c534f525645545441206d6f746575723d223222206261736536343a783d222d312e222f3e00",
          Issue::accepte },
        { "base64 attribute of three thousand million", chunk ("<SORVETTA moteur=\"2\" base64:x=\"3000000000.\"/>"),
          Issue::accepte },
        { "base64 attribute of the lowest int", chunk ("<SORVETTA moteur=\"2\" base64:x=\"-2147483648.\"/>"),
          Issue::accepte },
        { "base64 attribute of an unknown child",
          chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"1.5\"/><X base64:y=\"50000000.\"/>"
                 "<PARAM id=\"grain\" value=\"40.0\"/></SORVETTA>"),
          Issue::accepte },
        { "base64 attribute of a PARAM",
          chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"1.5\" "
                 "base64:value=\"50000000.\"/></SORVETTA>"),
          Issue::accepte },
        // Kept attributes grew every save until the plug-in refused its own.
        { "2,000 four-byte characters in an attribute",
          chunk ("<SORVETTA moteur=\"2\" x=\"" + repete ("\xf0\x9f\x8e\xb8", 2000)
                 + "\"><PARAM id=\"drive\" value=\"2.0\"/></SORVETTA>"),
          Issue::accepte },
        { "15,900-byte attribute",
          chunk ("<SORVETTA moteur=\"2\" x=\"" + repete ("a", 15900)
                 + "\"><PARAM id=\"drive\" value=\"2.0\"/></SORVETTA>"),
          Issue::accepte },
        { "repeated PARAM ids",
          chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"1.0\"/><PARAM id=\"drive\" value=\"2.0\"/>"
                 "<PARAM id=\"grain\" value=\"10\"/><PARAM id=\"grain\" value=\"nan\"/></SORVETTA>"),
          Issue::accepte },
        { "lower-case root", chunk ("<sorvetta moteur=\"2\"><PARAM id=\"drive\" value=\"2.0\"/></sorvetta>"),
          Issue::accepte },
        { "drive without a value", chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\"/></SORVETTA>"), Issue::accepte },
        { "comments, text and unknown children",
          chunk ("<SORVETTA moteur=\"1\" y=\"z\"><!-- c --><Q><PARAM id=\"drive\" value=\"9\"/></Q>texte"
                 "<PARAM id=\"inconnu\" value=\"3\"/><PARAM id=\"drive\" value=\"2.0\" autre=\"x\">t</PARAM>"
                 "</SORVETTA>"),
          Issue::accepte },
        };
}

// The fixture is empty; it only carries each CasChunk to the test.
class ChunkHostile : public ::testing::TestWithParam<CasChunk>
{
};
} // namespace

TEST_P (ChunkHostile, SeChargeViteEtLaisseDesParametresFinis)
{
    SorvettaProcessor p;
    // The instance is moved away from its defaults and prepared before the load, so a chunk that
    // resets anything, or leaves the processor unprepared, changes the save.
    reglerAutrement (p);
    preparer (p, 48000.0, 256);
    const auto avant = sauver (p);

    // The hex text becomes the raw bytes handed to setStateInformation.
    const auto bloc = essaiHexa::octets (GetParam().hexa);
    charger (p, bloc);

    if (GetParam().issue == Issue::ignore)
    {
        // An ignored chunk must leave the bytes identical, and engine 1 from reglerAutrement in
        // place.
        EXPECT_EQ (sauver (p), avant);
        EXPECT_EQ (p.versionMoteur(), 1);
    }
    else
    {
        // The chunk is parsed again on its own, so the case's label is checked against the reader
        // and not only against what the load did.
        EXPECT_NE (korvane::etat::xmlDepuisChunk (bloc.getData(), (int) bloc.getSize()), nullptr);
    }
    // Both outcomes must leave every parameter finite.
    verifierFinis (p);

    // The save holds the state's own layout and nothing else, and a new instance loads it to
    // the same settings.
    const auto apres = sauver (p);
    verifierDisposition (apres);
    SorvettaProcessor autre;
    charger (autre, apres);
    verifierMemesReglages (autre, p);
    // Saving the reloaded instance must reproduce the bytes exactly, so nothing in the save drifts
    // over repeated rounds.
    EXPECT_EQ (sauver (autre), apres);
}

// nomDeCas turns each label into a name GoogleTest accepts, since parameter names may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P (EtatSauvegarde, ChunkHostile, ::testing::ValuesIn (casHostiles()),
                          [] (const auto& cas) { return essaiHexa::nomDeCas (cas.param.nom); });

TEST (EtatSauvegarde, NonFiniteValuesCountAsAbsent)
{
    SorvettaProcessor p;
    reglerAutrement (p);
    charger (p,
             essaiHexa::octets (chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"nan\"/><PARAM id=\"lien\" "
                                       "value=\"inf\"/><PARAM id=\"sortie\" value=\"2.5\"/></SORVETTA>")));
    // The drive PARAM, though non-finite, marks the chunk as one that knows the drive, so no
    // migration runs: the drive stays 7.5 rather than 0.3 × 64 − 12 = 7.2.
    EXPECT_FLOAT_EQ (valeur (p, "drive"), 7.5f);
    // reglerAutrement never sets lien, so 1.0 is the value it already had; the infinite value is
    // skipped.
    EXPECT_FLOAT_EQ (valeur (p, "lien"), 1.0f);
    EXPECT_FLOAT_EQ (valeur (p, "sortie"), 2.5f);
    // The engine still comes from the root's attribute, even though some values in the chunk were
    // rejected.
    EXPECT_EQ (p.versionMoteur(), 2);
}

TEST (EtatSauvegarde, UnePolarisationNonFinieMigreLeDriveDepuisLaPolarisationGardee)
{
    SorvettaProcessor p;
    reglerAutrement (p); // bias 64: drive 0.3 * 64 - 12 = 7.2 dB
    // The chunk has no drive child, so migration runs, taking the kept bias of 64 because the NaN
    // bias is ignored.
    charger (p, essaiHexa::octets (chunk ("<SORVETTA><PARAM id=\"grain\" value=\"nan\"/></SORVETTA>")));
    EXPECT_FLOAT_EQ (valeur (p, "grain"), 64.0f);
    EXPECT_NEAR (valeur (p, "drive"), 7.2f, 1e-4f);
    // With no "moteur" attribute on the root, the engine is 1.
    EXPECT_EQ (p.versionMoteur(), 1);
}

TEST (EtatSauvegarde, OnlyParamChildrenSetParameters)
{
    SorvettaProcessor p;
    // A bias of 50 stands in for the 90 that the X child would give if non-PARAM children set
    // parameters.
    regler (p, "grain", 50.0f);
    regler (p, "drive", 4.0f);
    charger (p, essaiHexa::octets (chunk ("<SORVETTA moteur=\"2\"><X id=\"drive\" value=\"20\"/>"
                                          "<X id=\"grain\" value=\"90\"/></SORVETTA>")));
    EXPECT_FLOAT_EQ (valeur (p, "grain"), 50.0f);
    // Any child with the drive's id, PARAM or not, marks a chunk that knows the drive: no
    // migration (which would give +3 dB), and no PARAM to set it.
    EXPECT_FLOAT_EQ (valeur (p, "drive"), 4.0f);
}

TEST (EtatSauvegarde, LaVersionDuSonLitLEntierComplet)
{
    struct Cas
    {
        const char* texte;
        int moteur;
    };
    // Leading whitespace and a plus sign are accepted, and digits followed by junk count ("0001x"
    // gives 1). A space after the sign, a negative number, an empty or non-numeric text, and
    // numbers outside 32 bits all give 2. For example, 4294967297 is 2^32 + 1 and -4294967295 is
    // −(2^32 − 1); both would wrap to 1 in 32 bits.
    const Cas cas[] = { { "1", 1 },   { " \t+1", 1 },      { "-1", 2 },          { "0001x", 1 },
                        { "+ 1", 2 }, { "4294967297", 2 }, { "-4294967295", 2 }, { "99999999999999999999999", 2 },
                        { "", 2 },    { "un", 2 } };
    for (const auto& c : cas)
    {
        SorvettaProcessor p;
        // Each instance starts on the other engine, so the expected version can only come from the
        // load.
        p.reglerMoteur (c.moteur == 1 ? 2 : 1);
        charger (p, essaiHexa::octets (chunk (std::string ("<SORVETTA moteur=\"") + c.texte + "\"/>")));
        EXPECT_EQ (p.versionMoteur(), c.moteur) << '"' << c.texte << '"';
    }
}

TEST (EtatSauvegarde, UnAttributRepeteLitLePremier)
{
    SorvettaProcessor p;
    p.reglerMoteur (1);
    charger (p, essaiHexa::octets (chunk ("<SORVETTA moteur=\"2\" moteur=\"1\"><PARAM id=\"drive\" value=\"2\" "
                                          "value=\"nan\"/></SORVETTA>")));
    // The first "moteur", which is "2", counts, not the repeated "1".
    EXPECT_EQ (p.versionMoteur(), 2);
    // The first value attribute, "2", counts as well, so the later "nan" is never seen.
    EXPECT_FLOAT_EQ (valeur (p, "drive"), 2.0f);
    juce::MemoryBlock bloc;
    p.getStateInformation (bloc);
    // The offsets 8 and 9 skip the header and the trailing zero; the dropped "nan" must not come
    // back in the save.
    EXPECT_FALSE (juce::String::fromUTF8 ((const char*) bloc.getData() + 8, (int) bloc.getSize() - 9).contains ("nan"));
}

TEST (EtatSauvegarde, RienDAutreQueLEtatNeRevientALaSauvegarde)
{
    SorvettaProcessor p;
    // The chunk combines a lower-case root, base64 attributes, a 15,000-byte attribute, a comment,
    // an unknown child, a child nested inside a PARAM and an unknown id; of all these, only the
    // drive's value may take effect.
    charger (p, essaiHexa::octets (chunk ("<sorvetta moteur=\"2\" base64:x=\"-1.\" y=\"" + repete ("a", 15000)
                                          + "\"><!-- note --><X base64:y=\"50000000.\" id=\"z\"/>"
                                            "<PARAM id=\"drive\" value=\"2.5\" base64:v=\"9.\"><Y/></PARAM>"
                                            "<PARAM id=\"inconnu\" value=\"1\"/></sorvetta>")));
    EXPECT_FLOAT_EQ (valeur (p, "drive"), 2.5f);
    EXPECT_EQ (p.versionMoteur(), 2);
    const auto bloc = sauver (p);
    verifierDisposition (bloc);
    SorvettaProcessor neuf;
    regler (neuf, "drive", 2.5f);
    // The save must equal that of a fresh instance given only the drive, so nothing else from the
    // chunk reaches the bytes.
    EXPECT_EQ (bloc, sauver (neuf));
}

TEST (EtatSauvegarde, ParmiDesIdsRepetesLeDernierQuiDonneUneValeurGagne)
{
    SorvettaProcessor p;
    charger (p, essaiHexa::octets (chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"1.0\"/>"
                                          "<PARAM id=\"drive\" value=\"2.0\"/><PARAM id=\"grain\" value=\"10\"/>"
                                          "<PARAM id=\"grain\" value=\"nan\"/><PARAM id=\"grain\"/>"
                                          "<X id=\"grain\" value=\"70\"/></SORVETTA>")));
    // Of the two usable drive values, the later one, 2.0, wins.
    EXPECT_FLOAT_EQ (valeur (p, "drive"), 2.0f);
    // For grain, the NaN and the PARAM without a value are skipped and the X child is ignored,
    // which leaves 10 as the last usable value.
    EXPECT_FLOAT_EQ (valeur (p, "grain"), 10.0f);
}

TEST (EtatSauvegarde, UnDriveSansValeurGardeLeDriveActuelEtArreteLaMigration)
{
    SorvettaProcessor p;
    regler (p, "drive", 5.0f);
    regler (p, "grain", 90.0f); // migrated, the drive would become +15 dB
    charger (p, essaiHexa::octets (chunk ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\"/></SORVETTA>")));
    // The valueless drive PARAM counts as knowing the drive, so no migration runs, and having no
    // value it changes nothing.
    EXPECT_FLOAT_EQ (valeur (p, "drive"), 5.0f);
    EXPECT_FLOAT_EQ (valeur (p, "grain"), 90.0f);
}

namespace
{
/** A host whose parameter callback throws once, at the n-th change after it is armed. */
struct HoteQuiLance final : juce::AudioProcessorListener
{
    // restants counts the changes left until the throw; zero means disarmed.
    int restants = 0;
    // alance records whether the throw happened, so the test can tell a failed load from one that
    // finished first.
    bool alance = false;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        // The decrement only happens while the listener is armed, so after the throw restants
        // stays 0 and the listener never throws again.
        if (restants > 0 && --restants == 0)
        {
            alance = true;
            throw std::runtime_error ("host callback");
        }
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST (EtatSauvegarde, UnChargementQuiEchoueLaisseLEtatCommeIlEtait)
{
    // Every parameter changes and the drive is migrated, so that each change is a place to fail.
    const auto bloc = essaiHexa::octets (chunk (
        "<SORVETTA moteur=\"2\"><PARAM id=\"bande\" value=\"0\"/><PARAM id=\"bruit\" value=\"1\"/>"
        "<PARAM id=\"cal\" value=\"3\"/><PARAM id=\"ecoute\" value=\"0\"/><PARAM id=\"grain\" value=\"90\"/>"
        "<PARAM id=\"ips\" value=\"3\"/><PARAM id=\"lien\" value=\"0\"/><PARAM id=\"output\" value=\"6\"/>"
        "<PARAM id=\"pleurage\" value=\"40\"/><PARAM id=\"sortie\" value=\"3\"/><PARAM id=\"souffle\" value=\"9\"/>"
        "<PARAM id=\"vitesse\" value=\"1\"/></SORVETTA>"));
    // n runs from 1 to 19, so the throw lands on each change in turn; a value of n beyond the
    // load's number of changes never throws, and that pass is skipped.
    int echecs = 0;
    for (int n = 1; n < 20; ++n)
    {
        SCOPED_TRACE (n);
        SorvettaProcessor p;
        reglerAutrement (p);
        preparer (p, 48000.0, 256);
        const auto avant = sauver (p);
        HoteQuiLance hote;
        p.addListener (&hote);
        hote.restants = n;
        // The host's exception must not escape from setStateInformation.
        EXPECT_NO_THROW (charger (p, bloc));
        // hote is destroyed before p at the end of each pass, so p must not keep a pointer to it.
        p.removeListener (&hote);
        if (! hote.alance)
            continue;
        ++echecs;
        // After the failure, the saved bytes, the engine and the "moteur" property must all be
        // back as they were, and the processor must not be left suspended.
        EXPECT_EQ (sauver (p), avant);
        EXPECT_EQ (p.versionMoteur(), 1);
        EXPECT_EQ ((int) p.parametres.state.getProperty ("moteur"), 1);
        EXPECT_FALSE (p.isSuspended());
    }
    // Twelve PARAMs plus the migrated drive give at least 13 changes, so at least 13 values of n
    // must reach a throw.
    EXPECT_GE (echecs, 13);
}

TEST (EtatSauvegarde, UneSauvegardeRemplaceLeContenuDuBloc)
{
    SorvettaProcessor p;
    // The block starts with five bytes of its own; the save must replace them rather than add to
    // them, or the prefix check in verifierDisposition fails.
    juce::MemoryBlock bloc ("reste", 5);
    p.getStateInformation (bloc);
    verifierDisposition (bloc);
}
