/*
 * Checks and converts text from outside the process before JUCE reads it: strict UTF-8 validation,
 * repair of host strings into strict UTF-8 cut to a byte limit, a bound on exponent digits, and a
 * saturating atoi.
 */
#include "commun/TexteExterieur.h"

#include <cstring>
#include <limits>

namespace korvane::texte
{
bool estUtf8Strict (const char* octets, size_t taille) noexcept
{
    const auto* o = reinterpret_cast<const unsigned char*> (octets);
    size_t i = 0;
    while (i < taille)
    {
        const unsigned c = o[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        // Lead byte: length of the sequence and the range its second byte must be in,
        // which is what rules out overlong forms, surrogates and values above U+10FFFF.
        size_t longueur = 0;
        unsigned bas = 0x80, haut = 0xBF;
        // 0xC0 and 0xC1 are refused because they can only start overlong two-byte forms.
        if (c >= 0xC2 && c <= 0xDF)
            longueur = 2;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            longueur = 3;
            // E0 80 80 would be an overlong U+0000, so E0 needs a second byte of at least A0. ED
            // is capped at 9F, which keeps out U+D800 to U+DFFF.
            if (c == 0xE0)
                bas = 0xA0;
            else if (c == 0xED)
                haut = 0x9F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            longueur = 4;
            // F0 needs at least 90 so the value reaches U+10000. F4 is capped at 8F so the value
            // stays at or below U+10FFFF.
            if (c == 0xF0)
                bas = 0x90;
            else if (c == 0xF4)
                haut = 0x8F;
        }
        else
            return false;

        // The remaining length is tested first, so a lead byte at the end is never followed by a
        // read past the buffer.
        if (taille - i < longueur || o[i + 1] < bas || o[i + 1] > haut)
            return false;
        for (size_t k = 2; k < longueur; ++k)
            if ((o[i + k] & 0xC0) != 0x80)
                return false;
        i += longueur;
    }
    return true;
}

std::optional<juce::String> texteExterieur (const char* octets, size_t taille, size_t tailleMax)
{
    // Empty input is a valid empty text, not a failure.
    if (taille == 0)
        return juce::String();
    if (const auto* zero = static_cast<const char*> (std::memchr (octets, 0, taille)))
        taille = (size_t) (zero - octets);

    // The size limit applies to the part before the zero byte, so a longer buffer padded with
    // zeros still passes.
    if (taille > tailleMax || ! estUtf8Strict (octets, taille))
        return std::nullopt;
    return juce::String::fromUTF8 (octets, (int) taille);
}

namespace
{
/** What one sequence of JUCE's UTF-8 writer stands for: its bytes, and either the code point
    to keep or how many U+FFFD replace it. */
struct Sequence
{
    // The number of input bytes consumed: 1 when the lead byte or a continuation byte is bad, so
    // the following bytes are read again as new sequences.
    size_t longueur = 1;
    juce::juce_wchar point = 0;
    int remplacements = 0;
};

/** JUCE writes a code point c of 2^16 or more as four bytes whatever its size, its lead byte
    0xF0 | (c >> 18): up to 0xF8 for what its UTF-16 reader builds (at most 0x20FFFF). */
Sequence lireSequence (const unsigned char* o, size_t reste) noexcept
{
    // A lead byte of 0xF8 gives 8 << 18 = 0x200000, which is above U+10FFFF and so gives two
    // replacements.
    const unsigned c = o[0];
    if (c < 0x80)
        return { 1, (juce::juce_wchar) c, 0 };

    size_t longueur = 0;
    juce::juce_wchar point = 0, minimum = 0;
    if (c >= 0xC0 && c <= 0xDF)
        longueur = 2, point = (juce::juce_wchar) (c & 0x1F), minimum = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        longueur = 3, point = (juce::juce_wchar) (c & 0x0F), minimum = 0x800;
    else if (c >= 0xF0 && c <= 0xF8)
        longueur = 4, point = (juce::juce_wchar) (c & 0x0F), minimum = 0x10000;
    else
        return { 1, 0, 1 };

    // A cut-short sequence replaces its lead byte alone, with one U+FFFD.
    if (reste < longueur)
        return { 1, 0, 1 };
    for (size_t k = 1; k < longueur; ++k)
    {
        if ((o[k] & 0xC0) != 0x80)
            return { 1, 0, 1 };
        point = (point << 6) | (o[k] & 0x3F);
    }

    if (point < minimum)
        return { longueur, 0, 1 };
    if (point >= 0xD800 && point <= 0xDFFF)
        return { longueur, 0, 1 };
    // Two U+FFFD, one for each UTF-16 unit that JUCE joined into this value.
    if (point > 0x10FFFF)
        return { longueur, 0, 2 };
    return { longueur, point, 0 };
}
} // namespace

juce::String texteHote (const juce::String& texte, size_t tailleMax)
{
    const auto* o = reinterpret_cast<const unsigned char*> (texte.toRawUTF8());
    const size_t taille = texte.getNumBytesAsUTF8();

    // At most three bytes out per byte in (one U+FFFD for one byte).
    juce::HeapBlock<char> sortie (juce::jmin (3 * taille, tailleMax) + 4, true);
    size_t ecrits = 0;
    const auto ecrire = [&] (juce::juce_wchar point) {
        const size_t besoin = juce::CharPointer_UTF8::getBytesRequiredFor (point);
        // A character that would pass tailleMax is not written, so the output ends on a whole
        // character.
        if (ecrits + besoin > tailleMax)
            return false;
        juce::CharPointer_UTF8 fin (sortie.get() + ecrits);
        fin.write (point);
        ecrits += besoin;
        return true;
    };

    for (size_t i = 0; i < taille;)
    {
        const auto s = lireSequence (o + i, taille - i);
        i += s.longueur;
        bool place = true;
        if (s.remplacements == 0)
            place = ecrire (s.point);
        for (int k = 0; k < s.remplacements && place; ++k)
            place = ecrire (0xFFFD);
        // Writing stops at the first character that does not fit, so a shorter character further
        // on cannot take its place.
        if (! place)
            break;
    }
    return juce::String::fromUTF8 (sortie.get(), (int) ecrits);
}

// Any 'e' or 'E' counts, even inside a word. "1e0000000001" fails because its exponent has ten
// digits, leading zeros included.
bool exposantsBornes (const char* octets, size_t taille) noexcept
{
    for (size_t i = 0; i < taille; ++i)
    {
        if (octets[i] != 'e' && octets[i] != 'E')
            continue;
        size_t j = i + 1;
        if (j < taille && (octets[j] == '+' || octets[j] == '-'))
            ++j;
        size_t chiffres = 0;
        for (; j < taille && octets[j] >= '0' && octets[j] <= '9'; ++j)
            if (++chiffres > 9)
                return false;
    }
    return true;
}

int entierDecimal (const char* texte) noexcept
{
    const char* c = texte;
    // The blanks skipped are space and '\t' through '\r', the same set isspace accepts in the C
    // locale.
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;

    const bool negatif = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;

    // The cap is 2147483648. Clamping at each step keeps valeur * 10 within long long, and it lets
    // "-2147483648" reach INT_MIN while a positive value stops at INT_MAX.
    constexpr long long plafond = (long long) std::numeric_limits<int>::max() + 1;
    long long valeur = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        valeur = juce::jmin (valeur * 10 + (*c - '0'), plafond);

    if (negatif)
        return (int) -valeur;
    return (int) juce::jmin (valeur, plafond - 1);
}
} // namespace korvane::texte
