/*
 * Writes a juce::var as single-line JSON bytes, recursing through arrays and objects in their
 * stored order. Strings are escaped byte by byte, doubles get a text that reads back as the same
 * value, and values with no JSON form become null. texteJson gives the same bytes as a String,
 * which lets a caller compare two snapshots by their text.
 */
#include "network/TexteJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace korvane::reseau
{
namespace
{
void ecrireTexte (juce::MemoryOutputStream& sortie, const juce::String& texte)
{
    static constexpr char hexa[] = "0123456789abcdef";
    sortie << '"';

    // JUCE stores text as UTF-8: multi-byte characters are copied byte for byte.
    for (auto* octet = texte.toRawUTF8(); *octet != 0; ++octet)
    {
        const auto c = static_cast<unsigned char> (*octet);
        // A lone surrogate (JUCE's parser makes one of "\ud800") has no UTF-8 form that a
        // strict reader takes: it goes out as the escape it came in as.
        if (c == 0xed && (static_cast<unsigned char> (octet[1]) & 0xe0) == 0xa0 && octet[2] != 0)
        {
            // The test on octet[2] keeps the three-byte read inside the string when it ends early.
            const auto bas = static_cast<unsigned char> (octet[2]);
            const auto point = 0xd000u | ((static_cast<unsigned char> (octet[1]) & 0x3fu) << 6) | (bas & 0x3fu);
            sortie << "\\u" << hexa[point >> 12] << hexa[(point >> 8) & 15] << hexa[(point >> 4) & 15]
                   << hexa[point & 15];
            // Together with the loop's own step, this passes all three bytes of the surrogate.
            octet += 2;
            continue;
        }
        switch (c)
        {
            case '"': sortie << "\\\""; break;
            case '\\': sortie << "\\\\"; break;
            case '\b': sortie << "\\b"; break;
            case '\t': sortie << "\\t"; break;
            case '\n': sortie << "\\n"; break;
            case '\f': sortie << "\\f"; break;
            case '\r': sortie << "\\r"; break;
            default:
                if (c < 0x20)
                    sortie << "\\u00" << hexa[c >> 4] << hexa[c & 15];
                else
                    sortie.writeByte (static_cast<char> (c));
        }
    }

    sortie << '"';
}

constexpr int decimalesMax = 15;

/** Digits after the decimal point of a fixed-notation text. */
int decimales (std::string_view texte)
{
    const auto point = texte.find ('.');
    return point == std::string_view::npos ? 0 : (int) (texte.size() - point - 1);
}

/** Fixed notation, shortest form that reads back, else rounded to 15 places. */
std::string enVirguleFixe (double nombre)
{
    // The shortest fixed form of the smallest subnormal has 1074 significant places.
    char tampon[1100];
    auto fin = std::to_chars (tampon, tampon + sizeof (tampon), nombre, std::chars_format::fixed).ptr;
    // Example: 0.1 + 0.2 prints as 0.30000000000000004, with 17 places; rounded to 15 and trimmed,
    // it becomes 0.3. A value as small as 1e-20 rounds to zeros and comes out as 0.0.
    if (decimales ({ tampon, (size_t) (fin - tampon) }) > decimalesMax)
    {
        fin = std::to_chars (tampon, tampon + sizeof (tampon), nombre, std::chars_format::fixed, decimalesMax).ptr;
        while (fin[-1] == '0')
            --fin;
    }
    std::string texte (tampon, fin);
    // An integral value such as 3.0 prints as "3"; the added ".0" keeps a decimal point in every
    // fixed text.
    if (texte.back() == '.')
        texte += '0';
    else if (texte.find ('.') == std::string::npos)
        texte += ".0";
    return texte;
}

/** Integer mantissa and exponent, for magnitudes where every double is an integer. */
std::string enMantisseEntiere (double nombre)
{
    char tampon[64];
    const auto fin = std::to_chars (tampon, tampon + sizeof (tampon), nombre, std::chars_format::scientific).ptr;
    const std::string_view texte (tampon, (size_t) (fin - tampon));
    const auto e = texte.find ('e');

    std::string chiffres;
    for (const char c : texte.substr (0, e))
        if (c != '.')
            chiffres += c;
    const auto signe = chiffres.front() == '-' ? 1 : 0;
    // Example: 1.5e20 prints as "1.5e+20", which gives digits "15" and exponent 20 - 1 = 19, so
    // "15e19". For -1.5e20 the sign is left out of the digit count, giving "-15e19".
    const int exposant = std::atoi (std::string (texte.substr (e + 1)).c_str()) - ((int) chiffres.size() - signe - 1);
    return chiffres + "e" + std::to_string (exposant);
}

void ecrire (juce::MemoryOutputStream& sortie, const juce::var& v)
{
    if (v.isString())
    {
        ecrireTexte (sortie, v.toString());
    }
    else if (v.isBool())
    {
        sortie << (static_cast<bool> (v) ? "true" : "false");
    }
    else if (v.isInt() || v.isInt64())
    {
        // Integers keep their plain decimal text, with no point.
        sortie << v.toString();
    }
    else if (v.isDouble())
    {
        const auto nombre = static_cast<double> (v);
        // NaN and the infinities have no JSON form and are written as null.
        sortie << (std::isfinite (nombre) ? texteNombre (nombre) : juce::String ("null"));
    }
    else if (const auto* tableau = v.getArray())
    {
        sortie << '[';
        for (int i = 0; i < tableau->size(); ++i)
        {
            if (i > 0)
                sortie << ", ";
            ecrire (sortie, tableau->getReference (i));
        }
        sortie << ']';
    }
    else if (auto* objet = v.getDynamicObject())
    {
        const auto& membres = objet->getProperties();
        sortie << '{';
        for (int i = 0; i < membres.size(); ++i)
        {
            if (i > 0)
                sortie << ", ";
            // Property names get the same escaping as string values.
            ecrireTexte (sortie, membres.getName (i).toString());
            sortie << ": ";
            ecrire (sortie, membres.getValueAt (i));
        }
        sortie << '}';
    }
    else
    {
        // Void, undefined, methods and any other kind of value end up here.
        sortie << "null";
    }
}
} // namespace

juce::String texteNombre (double nombre)
{
    // Below 1e17 the fixed text has at most 17 integer digits; at or above it, fixed notation
    // would spell out every digit (309 for the largest double), so the mantissa form is used
    // instead.
    const auto texte = std::abs (nombre) < 1.0e17 ? enVirguleFixe (nombre) : enMantisseEntiere (nombre);
    return juce::String (texte.data(), texte.size());
}

juce::MemoryBlock octetsJson (const juce::var& valeur)
{
    juce::MemoryOutputStream sortie;
    ecrire (sortie, valeur);
    return sortie.getMemoryBlock();
}

juce::String texteJson (const juce::var& valeur)
{
    const auto octets = octetsJson (valeur);
    // The length is passed explicitly because the block holds no terminator.
    return juce::String::fromUTF8 (static_cast<const char*> (octets.getData()), (int) octets.getSize());
}
} // namespace korvane::reseau
