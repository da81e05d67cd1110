#include "core/LectureEtat.h"
#include "commun/TexteExterieur.h"

#include <cstring>
#include <set>

namespace korvane::etat
{
namespace
{
constexpr juce::uint32 magieChunk = 0x21324356; // "VC2!", JUCE's XML-in-binary magic

bool estChiffre (char c, bool hexa) noexcept
{
    return (c >= '0' && c <= '9') || (hexa && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

/** A "&#...;" reference starting at the '#': true when it names a character (not zero, not
    a surrogate, at most U+10FFFF) in a form the reader takes whole. */
bool referenceValide (const char* o, size_t reste) noexcept
{
    size_t i = 1;
    const bool hexa = i < reste && (o[i] == 'x' || o[i] == 'X');
    if (hexa)
        ++i;

    long valeur = 0;
    size_t chiffres = 0;
    for (; i < reste && estChiffre (o[i], hexa); ++i)
    {
        if (++chiffres > 7)
            return false;
        valeur = valeur * (hexa ? 16 : 10) + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) o[i]);
    }
    return chiffres > 0 && i < reste && o[i] == ';' && valeur > 0 && valeur <= 0x10FFFF
           && ! (valeur >= 0xD800 && valeur <= 0xDFFF);
}

/** One of amp; quot; apos; lt; gt; (in any case, as the reader compares them). */
bool entiteConnue (const char* o, size_t reste) noexcept
{
    for (const char* nom : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        const size_t n = std::strlen (nom);
        if (reste >= n
            && juce::CharPointer_ASCII (nom).compareIgnoreCaseUpTo (juce::CharPointer_UTF8 (o), (int) n) == 0)
            return true;
    }
    return false;
}

/** The reader keeps every attribute, repeated names included; JUCE's getters read the first
    of a name and its value tree would save the last. Only the first of each name is kept. */
void garderPremiersAttributs (juce::XmlElement& element)
{
    const int n = element.getNumAttributes();
    std::set<juce::String> vus;
    juce::StringArray noms, valeurs;
    for (int i = 0; i < n; ++i)
        if (vus.insert (element.getAttributeName (i)).second)
        {
            noms.add (element.getAttributeName (i));
            valeurs.add (element.getAttributeValue (i));
        }
    if (noms.size() != n)
    {
        element.removeAllAttributes();
        for (int i = 0; i < noms.size(); ++i)
            element.setAttribute (noms[i], valeurs[i]);
    }

    for (auto* enfant : element.getChildIterator())
        garderPremiersAttributs (*enfant);
}
} // namespace

bool texteXmlAcceptable (const char* octets, size_t taille) noexcept
{
    if (taille > tailleMaxTexte || ! texte::exposantsBornes (octets, taille))
        return false;

    // Every element the reader descends into starts at a '<' of the text (without a document
    // type no entity expands into markup), so this count bounds the nesting depth too.
    int balises = 0;
    static constexpr char typeDocument[] = "<!DOCTYPE";
    for (size_t i = 0; i < taille; ++i)
    {
        if (octets[i] == '<')
        {
            if (++balises > balisesMax)
                return false;
            if (taille - i >= sizeof (typeDocument) - 1
                && std::memcmp (octets + i, typeDocument, sizeof (typeDocument) - 1) == 0)
                return false;
        }
        else if (octets[i] == '&')
        {
            // The reader hands an entity it does not know back as its own name and parses that
            // as markup when it starts with '<': only the five XML entities and character
            // references, all a saved state ever holds, are let through.
            if (i + 1 < taille && octets[i + 1] == '#')
            {
                if (! referenceValide (octets + i + 1, taille - i - 1))
                    return false;
            }
            else if (! entiteConnue (octets + i + 1, taille - i - 1))
                return false;
        }
    }
    return true;
}

std::unique_ptr<juce::XmlElement> xmlDepuisChunk (const void* donnees, int taille)
{
    if (donnees == nullptr || taille <= 8)
        return nullptr;

    const auto* octets = static_cast<const char*> (donnees);
    if (juce::ByteOrder::littleEndianInt (octets) != magieChunk)
        return nullptr;

    const auto longueur = (int) juce::ByteOrder::littleEndianInt (octets + 4);
    if (longueur <= 0)
        return nullptr;

    const auto texte = texte::texteExterieur (octets + 8, (size_t) juce::jmin (taille - 8, longueur), tailleMaxTexte);
    if (! texte.has_value())
        return nullptr;

    const auto* utf8 = texte->toRawUTF8();
    if (! texteXmlAcceptable (utf8, std::strlen (utf8)))
        return nullptr;
    auto xml = juce::parseXML (*texte);
    if (xml != nullptr)
        garderPremiersAttributs (*xml);
    return xml;
}
} // namespace korvane::etat
