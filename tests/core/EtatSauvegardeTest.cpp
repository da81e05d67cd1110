/*
 * Tests the state chunk: a four-byte "VC2!" tag, a little-endian length, the UTF-8 XML and a
 * closing zero byte. Exact round trips must give back the same bytes, malformed chunks must be
 * refused, and the chunk's moteur attribute, and whether it has a drive child, pick the sound
 * version. The helpers sauver, morceau and charger wrap getStateInformation, build a chunk by hand
 * from XML text, and call setStateInformation. Each test loads such a chunk into a fresh processor
 * and reads the result back through valeur, versionMoteur or another save.
 */
#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"
#include "support/AccesEssaisMagnetophone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvane;

using namespace essaiProcesseur;

namespace
{
// Returns the block by value, so a test can keep several saves and compare them with ==.
juce::MemoryBlock sauver (SorvettaProcessor& p)
{
    juce::MemoryBlock bloc;
    p.getStateInformation (bloc);
    return bloc;
}

// Builds a chunk in the same layout DispositionDuBloc checks, from any text, including text that
// is not XML. For "<a/>" the block is 4 + 4 + 4 + 1 = 13 bytes, and its length field holds 4.
juce::MemoryBlock morceau (const juce::String& xml)
{
    juce::MemoryBlock bloc;
    // false starts writing at the start of the block instead of appending; the flush further down
    // sets the block's size to the bytes written.
    juce::MemoryOutputStream sortie (bloc, false);
    sortie.write ("VC2!", 4);
    // The length is the count of UTF-8 bytes, not characters, and it excludes the closing zero
    // byte.
    sortie.writeInt ((int) xml.getNumBytesAsUTF8());
    sortie.write (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
    sortie.writeByte (0);
    sortie.flush();
    return bloc;
}

void charger (SorvettaProcessor& p, const juce::MemoryBlock& bloc)
{
    p.setStateInformation (bloc.getData(), (int) bloc.getSize());
}
} // namespace

// The length field at offset 4 must equal the total size minus 9: four tag bytes, four length
// bytes and the final zero. The text starts at offset 8.
TEST (EtatSauvegarde, DispositionDuBloc)
{
    SorvettaProcessor p;
    const auto bloc = sauver (p);
    const auto* octets = static_cast<const uint8_t*> (bloc.getData());
    ASSERT_GT (bloc.getSize(), 9u);
    EXPECT_EQ (juce::String ((const char*) octets, 4), "VC2!");
    // littleEndianInt reads the field the same way whatever the machine's byte order.
    const uint32_t longueur = juce::ByteOrder::littleEndianInt (octets + 4);
    EXPECT_EQ (longueur, bloc.getSize() - 9);
    EXPECT_EQ (octets[bloc.getSize() - 1], 0);

    const auto texte = juce::String::fromUTF8 ((const char*) octets + 8, (int) longueur);
    EXPECT_TRUE (texte.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SORVETTA moteur=\"2\">"));
    // No CR or LF anywhere: the declaration, a single space and the root all sit on one line.
    EXPECT_FALSE (texte.containsAnyOf ("\r\n"));
    const auto xml = juce::parseXML (texte);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 13);
    for (const auto* enfant : xml->getChildIterator())
        EXPECT_EQ (enfant->getTagName(), "PARAM");
    EXPECT_TRUE (texte.contains ("<PARAM id=\"grain\" value=\"30.0\"/>"));
}

TEST (EtatSauvegarde, SauverPuisChargerRendToutSansMigration)
{
    SorvettaProcessor source;
    regler (source, "grain", 80.0f); // would migrate the drive to +12 dB
    regler (source, "drive", -4.5f);
    regler (source, "ecoute", 1.0f);
    regler (source, "lien", 0.0f);
    const auto bloc = sauver (source);

    SorvettaProcessor cible;
    charger (cible, bloc);
    for (auto* id : { "grain", "drive", "ecoute", "lien", "output", "bande" })
        EXPECT_EQ (valeur (cible, id), valeur (source, id)) << id;
    EXPECT_EQ (cible.versionMoteur(), 2);
    EXPECT_EQ (sauver (cible), bloc);
}

// Only drive is present in the chunk, so this also shows that a load does not reset missing
// parameters to their defaults.
TEST (EtatSauvegarde, LaBaliseRacineEnMinusculesEstAcceptee)
{
    SorvettaProcessor p;
    regler (p, "grain", 77.0f);
    charger (p, morceau ("<sorvetta moteur=\"2\"><PARAM id=\"drive\" value=\"5.0\"/></sorvetta>"));
    EXPECT_EQ (valeur (p, "drive"), 5.0f);
    EXPECT_EQ (valeur (p, "grain"), 77.0f); // no child: keeps its value
}

// Each malformed block is loaded over a processor with drive at 1. The drive value, the version
// and the whole saved state must all stay as they were before the load.
TEST (EtatSauvegarde, LesBlocsMalformesSontIgnores)
{
    SorvettaProcessor source;
    regler (source, "drive", 6.0f);
    const auto bon = sauver (source);

    auto premierOctet = bon;
    // A changed first byte breaks the "VC2!" tag.
    static_cast<char*> (premierOctet.getData())[0] = 'W';
    auto longueurNegative = bon;
    // Byte 7 is the top byte of the little-endian length, so setting its high bit makes the int
    // negative.
    static_cast<uint8_t*> (longueurNegative.getData())[7] |= 0x80;
    // Well-formed XML, but the root is neither SORVETTA nor sorvetta.
    auto autreRacine = morceau ("<AUTRE moteur=\"1\"><PARAM id=\"drive\" value=\"5.0\"/></AUTRE>");
    auto pasDuXml = morceau ("pas du xml");
    // Only the tag and the length are left: no text and no closing zero.
    juce::MemoryBlock huitOctets (bon.getData(), 8);

    for (const auto* bloc : { &premierOctet, &longueurNegative, &autreRacine, &pasDuXml, &huitOctets })
    {
        SorvettaProcessor p;
        regler (p, "drive", 1.0f);
        // Comparing the whole save, not just drive, catches a change to any parameter or to the
        // version.
        const auto avant = sauver (p);
        charger (p, *bloc);
        EXPECT_EQ (valeur (p, "drive"), 1.0f);
        EXPECT_EQ (p.versionMoteur(), 2);
        EXPECT_EQ (sauver (p), avant);
    }
}

// Byte 5 is the second byte of the length, so setting it to 0x7f adds 0x7f00 = 32512 to a length
// already past the block's end. The load must still read the XML up to the end of the data, and
// drive becomes 7.
TEST (EtatSauvegarde, UneLongueurAuDelaDesDonneesEstCoupeeAuxDonnees)
{
    auto bloc = morceau ("<SORVETTA moteur=\"2\"><PARAM id=\"drive\" value=\"7.0\"/></SORVETTA>");
    static_cast<uint8_t*> (bloc.getData())[5] = 0x7f;
    SorvettaProcessor p;
    charger (p, bloc);
    EXPECT_EQ (valeur (p, "drive"), 7.0f);
}

// A chunk with neither moteur nor a drive child opens in version 1, with drive derived from grain.
// The four cases lie on drive = 0.3 × grain − 12 dB (50 gives 3, 0 gives −12, 30 gives −3, 100
// gives 18). The version is checked both through versionMoteur and through the tree's moteur
// property.
TEST (EtatSauvegarde, LesAnciensBlocsTirentLeDriveDeLaPolarisationEtGardentLAncienSon)
{
    struct Cas
    {
        float biais, drive;
    };
    for (auto c : { Cas { 50, 3.0f }, Cas { 0, -12.0f }, Cas { 30, -3.0f }, Cas { 100, 18.0f } })
    {
        SCOPED_TRACE (c.biais);
        SorvettaProcessor p;
        charger (p, morceau ("<SORVETTA><PARAM id=\"grain\" value=\"" + juce::String (c.biais) + "\"/></SORVETTA>"));
        EXPECT_EQ (valeur (p, "grain"), c.biais);
        EXPECT_NEAR (valeur (p, "drive"), c.drive, 1e-5);
        EXPECT_EQ (p.versionMoteur(), 1);
        EXPECT_EQ ((int) p.parametres.state.getProperty ("moteur"), 1);
    }

    // A "drive" child, even at its default, stops the migration.
    SorvettaProcessor p;
    // By the same line, grain 90 would give a drive of 15 dB, so a drive of 0 after the load shows
    // that no migration ran.
    charger (
        p,
        morceau (
            "<SORVETTA moteur=\"2\"><PARAM id=\"grain\" value=\"90\"/><PARAM id=\"drive\" value=\"0\"/></SORVETTA>"));
    EXPECT_EQ (valeur (p, "drive"), 0.0f);
}

// Only a leading number of 1 selects version 1; " +1" and "1x" read as 1. Other numbers (7, -1)
// and non-numbers fall back to 2. Every chunk has a drive child, so migration cannot affect the
// version.
TEST (EtatSauvegarde, AttributDeVersionDuSon)
{
    struct Cas
    {
        const char* texte;
        int version;
    };
    for (auto c : { Cas { "2", 2 }, Cas { "1", 1 }, Cas { "7", 2 }, Cas { "abc", 2 }, Cas { " +1", 1 }, Cas { "1x", 1 },
                    Cas { "-1", 2 } })
    {
        SCOPED_TRACE (c.texte);
        SorvettaProcessor p;
        charger (p, morceau (juce::String ("<SORVETTA moteur=\"") + c.texte
                             + "\"><PARAM id=\"drive\" value=\"0\"/></SORVETTA>"));
        EXPECT_EQ (p.versionMoteur(), c.version);
        EXPECT_EQ ((int) p.parametres.state.getProperty ("moteur"), c.version);
    }
}

// Once prepared and past one block, loading a chunk of the other version must restart the tape
// engine (premierBloc true again). The reported latency must still be the tape engine's.
TEST (EtatSauvegarde, RestaurerUneAutreVersionUneFoisPrepareRedemarreLesMoteurs)
{
    SorvettaProcessor p;
    preparer (p, 48000, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // Makes sure premierBloc was cleared by processing, so the true seen after the load comes from
    // the load.
    ASSERT_FALSE (AccesEssaisMagnetophone::etat (AccesEssaisProcesseur::magnetophone (p)).premierBloc);

    charger (p, morceau ("<SORVETTA moteur=\"1\"><PARAM id=\"drive\" value=\"0\"/></SORVETTA>"));
    EXPECT_EQ (p.versionMoteur(), 1);
    EXPECT_TRUE (AccesEssaisMagnetophone::etat (AccesEssaisProcesseur::magnetophone (p)).premierBloc);
    EXPECT_EQ (p.getLatencySamples(), p.latenceMagnetophone());
}

// A NaN from a host's parameter change is saved as the value the engines read (0), so the
// project reopens as it played; a NaN in the chunk would be refused on loading, and the
// parameter would keep whatever it held before.
TEST (EtatSauvegarde, UneValeurNonFinieVenueDeLHoteEstSauveeCommeLesMoteursLaLisent)
{
    SorvettaProcessor p;
    regler (p, "output", 6.0f);
    regler (p, "grain", 70.0f);
    // The NaN reaches the raw value unchanged, as the next line asserts.
    p.parametres.getParameter ("output")->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE (std::isnan (valeur (p, "output")));

    SorvettaProcessor relu;
    // relu starts at 6, so a refused value would leave 6 behind and fail the check against 0.
    regler (relu, "output", 6.0f);
    charger (relu, sauver (p));
    EXPECT_EQ (valeur (relu, "output"), 0.0f);
    EXPECT_EQ (valeur (relu, "grain"), 70.0f);
}
