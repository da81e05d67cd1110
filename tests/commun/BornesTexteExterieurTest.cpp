// The checks on outside text, each at its own edge and one step past it.
#include "commun/TexteExterieur.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace korvane::texte;

namespace
{
TEST (TexteExterieur, TailleMaxAccepteeUnOctetDePlusRefuse)
{
    const std::string a (100, 'a');
    EXPECT_EQ (texteExterieur (a.data(), a.size(), 100), juce::String (a));
    EXPECT_FALSE (texteExterieur (a.data(), a.size(), 99).has_value());
    // the limit counts the bytes up to the first zero, not those after it
    const std::string avecZero = a + std::string (1, '\0') + "zzz";
    EXPECT_EQ (texteExterieur (avecZero.data(), avecZero.size(), 100), juce::String (a));
    // a multi-byte character exactly at the limit
    const std::string e = std::string (98, 'a') + "\xc3\xa9";
    EXPECT_TRUE (texteExterieur (e.data(), e.size(), 100).has_value());
    EXPECT_FALSE (texteExterieur (e.data(), e.size(), 99).has_value());
}

TEST (TexteExterieur, Utf8StrictAuxBornesDeChaqueOctetDeTete)
{
    const std::pair<const char*, bool> cas[] = {
        { "\x7f", true },
        { "\x80", false },
        { "\xc1\xbf", false }, // overlong two-byte form
        { "\xc2\x80", true },
        { "\xdf\xbf", true },
        { "\xe0\x9f\xbf", false }, // overlong three-byte form
        { "\xe0\xa0\x80", true },
        { "\xed\x9f\xbf", true },  // U+D7FF
        { "\xed\xa0\x80", false }, // U+D800
        { "\xee\x80\x80", true },  // U+E000
        { "\xef\xbf\xbf", true },
        { "\xf0\x8f\xbf\xbf", false }, // overlong four-byte form
        { "\xf0\x90\x80\x80", true },
        { "\xf4\x8f\xbf\xbf", true },  // U+10FFFF
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\xf5\x80\x80\x80", false },
        { "\xc3", false },         // cut short at the end
        { "\xe2\x82", false },     // cut short at the end
        { "\xe2\x82\x41", false }, // third byte no continuation
        { "\xf0\x90\x80\x41", false },
    };
    for (const auto& [octets, valide] : cas)
        EXPECT_EQ (estUtf8Strict (octets, std::strlen (octets)), valide)
            << juce::String::toHexString (octets, (int) std::strlen (octets));
    EXPECT_FALSE (estUtf8Strict ("a\0b", 3));
}

TEST (TexteExterieur, ExposantsDeNeufChiffresAcceptesDixRefuses)
{
    const std::pair<const char*, bool> cas[] = {
        { "1e123456789", true },
        { "1e1234567890", false },
        { "1E-123456789", true },
        { "1E-1234567890", false },
        { "1e+123456789", true },
        { "1e+1234567890", false },
        { "e", true },
        { "1e", true },
        // a run of ten digits elsewhere is no exponent
        { "1234567890", true },
    };
    for (const auto& [texte, borne] : cas)
        EXPECT_EQ (exposantsBornes (texte, std::strlen (texte)), borne) << texte;
    // the length given is the end: what lies beyond is not read
    EXPECT_TRUE (exposantsBornes ("1e1234567890", 11));
}

TEST (TexteExterieur, EntierDecimalSatureAuxBornesDUnInt)
{
    const std::pair<const char*, int> cas[] = {
        { "2147483647", INT_MAX },
        { "2147483648", INT_MAX },
        { "99999999999999999999", INT_MAX },
        { "-2147483648", INT_MIN },
        { "-2147483649", INT_MIN },
        { "-99999999999999999999", INT_MIN },
        { "-2147483647", -INT_MAX },
        { "0", 0 },
        { "-0", 0 },
        { "+1", 1 },
        { "", 0 },
        { "-", 0 },
    };
    for (const auto& [texte, valeur] : cas)
        EXPECT_EQ (entierDecimal (texte), valeur) << texte;
}

TEST (TexteHote, CoupeALaTailleMaxAUnCaractereEntier)
{
    const juce::String a (std::string (10, 'a'));
    EXPECT_EQ (texteHote (a, 10), a);
    EXPECT_EQ (texteHote (a, 9), a.substring (0, 9));
    // a two-byte character whose last byte would lie one past the limit goes whole
    const auto e = juce::String (std::string (9, 'a')) + juce::String::fromUTF8 ("\xc3\xa9");
    EXPECT_EQ (texteHote (e, 11), e);
    EXPECT_EQ (texteHote (e, 10), e.substring (0, 9));
    EXPECT_EQ (texteHote (e, 0), juce::String());
}
} // namespace
