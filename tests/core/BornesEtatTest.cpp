// The bounds a saved-state chunk is read within, each at its edge and one step past it.
#include "core/LectureEtat.h"
#include "core/ModeleEtat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace korvane::etat;

namespace
{
/** A chunk in JUCE's layout whose length field says `annonce` bytes, followed by `apres`
    bytes that are not part of it. */
std::string chunk (const std::string& xml, juce::uint32 annonce, const std::string& apres = "")
{
    // The four magic bytes of JUCE's binary XML layout come first, then a four-byte length field.
    std::string c = "VC2!";
    // The length field is written least significant byte first, so an announced 22 gives the bytes
    // 22, 0, 0, 0 and 0x80000000 sets only the top bit of the fourth byte.
    for (int k = 0; k < 4; ++k)
        c += (char) ((annonce >> (8 * k)) & 0xff);
    return c + xml + apres;
}

std::string chunk (const std::string& xml)
{
    // The length field announces exactly the XML's own bytes, with no trailing zero and nothing
    // after them.
    return chunk (xml, (juce::uint32) xml.size());
}

std::unique_ptr<juce::XmlElement> lire (const std::string& c, size_t taille)
{
    // The size can be smaller than the string, so a test can hand the reader only the header and
    // part of what follows.
    return xmlDepuisChunk (c.data(), (int) taille);
}

std::unique_ptr<juce::XmlElement> lire (const std::string& c)
{
    return lire (c, c.size());
}

/** An element `<r a="..."/>` of exactly n bytes. */
std::string elementDeTaille (size_t n)
{
    const std::string tete = "<r a=\"", queue = "\"/>";
    // n must be at least 9, the tag's own bytes; for 16384 the attribute value holds 16375 x's.
    return tete + std::string (n - tete.size() - queue.size(), 'x') + queue;
}

TEST (BornesEtat, UnEnTeteQuiAnnoncePlusQueLeChunkNeLitQueLeChunk)
{
    const std::string xml = "<SORVETTA moteur=\"2\"/>";
    // The bytes after the chunk are not UTF-8: read, they would refuse it.
    const std::string suite (64, '\xff');
    // The reader is given only 8 + xml.size() bytes, so every length field from exact up to
    // 0x7fffffff is cut to what was given, and the 0xff bytes beyond are never read.
    for (const juce::uint32 annonce : { (juce::uint32) xml.size(), (juce::uint32) xml.size() + 1, 1000u, 0x7fffffffu })
    {
        const auto c = chunk (xml, annonce, suite);
        const auto e = lire (c, 8 + xml.size());
        ASSERT_NE (e, nullptr) << "length field " << annonce;
        EXPECT_EQ (e->getIntAttribute ("moteur"), 2);
    }
    // Announcing fewer bytes cuts the text there.
    EXPECT_EQ (lire (chunk (xml, (juce::uint32) xml.size() - 1)), nullptr);
    // A length field of zero, or one read as negative, holds nothing.
    EXPECT_EQ (lire (chunk (xml, 0)), nullptr);
    // From 0x80000000 up, the field read as a signed 32-bit value is negative.
    EXPECT_EQ (lire (chunk (xml, 0x80000000u)), nullptr);
    EXPECT_EQ (lire (chunk (xml, 0xffffffffu)), nullptr);
}

TEST (BornesEtat, TexteDeSeizeKioAccepteUnOctetDePlusRefuse)
{
    // Pins the limit, so the two elements below sit exactly on it and one byte past it.
    ASSERT_EQ (tailleMaxTexte, (size_t) 16384);
    const auto limite = elementDeTaille (16384), auDela = elementDeTaille (16385);
    EXPECT_NE (lire (chunk (limite)), nullptr);
    EXPECT_EQ (lire (chunk (auDela)), nullptr);
    // the trailing zero JUCE writes is not counted
    EXPECT_NE (lire (chunk (limite + '\0')), nullptr);
    // The same texts checked directly, without a chunk header around them.
    EXPECT_TRUE (texteXmlAcceptable (limite.data(), limite.size()));
    EXPECT_FALSE (texteXmlAcceptable (auDela.data(), auDela.size()));
}

TEST (BornesEtat, CentVingtHuitBalisesAccepteesUneDePlusRefusee)
{
    const auto avec = [] (int balises) {
        std::string x = "<r>";
        // The root's opening and closing tags count as two, so avec (128) holds the root and 126
        // empty children.
        for (int i = 0; i < balises - 2; ++i)
            x += "<b/>";
        return x + "</r>";
    };
    EXPECT_NE (lire (chunk (avec (128))), nullptr);
    EXPECT_EQ (lire (chunk (avec (129))), nullptr);
}

TEST (BornesEtat, ReferencesDeCaractereAuxBornes)
{
    // Numeric references must name a nonzero character outside the surrogates and at most
    // U+10FFFF, with at most seven digits and a closing semicolon; named references are matched
    // without regard to case, and unknown names are refused.
    const std::pair<const char*, bool> cas[] = {
        { "&#1;", true },         { "&#0;", false },       { "&#x0;", false },
        { "&#xD7FF;", true },     { "&#xD800;", false },   { "&#xDFFF;", false },
        { "&#xE000;", true },     { "&#x10FFFF;", true },  { "&#x110000;", false },
        { "&#1114111;", true },   { "&#1114112;", false }, { "&#0000065;", true },
        { "&#00000065;", false }, { "&#x0000041;", true }, { "&#x00000041;", false },
        { "&#65", false },        { "&#;", false },        { "&#x;", false },
        { "&amp;", true },        { "&AMP;", true },       { "&gt;", true },
        { "&g;", false },         { "&", false },          { "&quot", false },
    };
    for (const auto& [reference, acceptee] : cas)
    {
        const auto xml = std::string ("<r a=\"") + reference + "\"/>";
        EXPECT_EQ (texteXmlAcceptable (xml.data(), xml.size()), acceptee) << reference;
    }
}

TEST (BornesEtat, ExposantDeNeufChiffresLuDixRefuse)
{
    // Nine exponent digits are read; ten refuse the whole chunk, not only the attribute.
    EXPECT_NE (lire (chunk ("<r a=\"1e123456789\"/>")), nullptr);
    EXPECT_EQ (lire (chunk ("<r a=\"1e1234567890\"/>")), nullptr);
}

TEST (BornesEtat, UnAttributRepeteAChaqueNiveauGardeLePremier)
{
    // Duplicates sit at three depths; each element keeps the first value and drops later ones, and
    // the other attributes keep their order.
    const auto e = lire (chunk ("<r a=\"1\" a=\"2\"><p a=\"3\" a=\"4\" b=\"5\"><q a=\"6\" a=\"7\"/></p></r>"));
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getNumAttributes(), 1);
    EXPECT_EQ (e->getStringAttribute ("a"), "1");
    const auto* p = e->getFirstChildElement();
    ASSERT_NE (p, nullptr);
    ASSERT_EQ (p->getNumAttributes(), 2);
    EXPECT_EQ (p->getAttributeName (0), "a");
    EXPECT_EQ (p->getAttributeValue (0), "3");
    EXPECT_EQ (p->getAttributeName (1), "b");
    const auto* q = p->getFirstChildElement();
    ASSERT_NE (q, nullptr);
    ASSERT_EQ (q->getNumAttributes(), 1);
    EXPECT_EQ (q->getAttributeValue (0), "6");
}

TEST (BornesEtat, UneValeurLueQuandElleTientDansUnFloatSinonAbsente)
{
    // FLT_MAX is 3.4028234663852886e38, so the first two cases sit exactly on the float range,
    // while 3.40283e38 lies just beyond it and is refused like infinities and NaN.
    const std::pair<const char*, bool> cas[] = {
        { "3.4028234663852886e38", true },
        { "-3.4028234663852886e38", true },
        { "3.40283e38", false },
        { "-3.40283e38", false },
        { "1e39", false },
        { "inf", false },
        { "-inf", false },
        { "nan", false },
        { "1.0e-45", true },
    };
    for (const auto& [texte, lue] : cas)
    {
        const auto xml = std::string ("<SORVETTA><PARAM id=\"drive\" value=\"") + texte + "\"/></SORVETTA>";
        const auto c = chunk (xml);
        const auto etat = lireEtat (c.data(), (int) c.size(), "SORVETTA", { "drive" });
        // An out-of-range value drops only that parameter: the state itself is still read.
        ASSERT_TRUE (etat.has_value()) << texte;
        EXPECT_EQ (etat->valeurs.count ("drive"), lue ? 1u : 0u) << texte;
        // Only the e38 cases are checked to land exactly on FLT_MAX; 1.0e-45 is a denormal that is
        // read as well.
        if (lue && std::string (texte).find ("e38") != std::string::npos)
        {
            EXPECT_EQ (std::abs (etat->valeurs.at ("drive")), FLT_MAX) << texte;
        }
    }
}
} // namespace
