// Frame payloads that once crashed the host's message thread or reached undefined behaviour
// in JUCE's JSON parser, replayed through the decoding every frame goes through.
#include "network/ControleCharge.h"
#include "network/Protocole.h"
#include "support/EntreesHostiles.h"

#include <gtest/gtest.h>

using korvane::reseau::lireMessage;

namespace
{
// Goes through essaiHexa::de so that cases written as plain text come out in the same hex form as
// the raw byte sequences, such as "c19b", that the cases join to them.
std::string hexa (const std::string& texte)
{
    return essaiHexa::de (texte);
}

// One hostile payload: the name of the case, its bytes, and the outcome that lireMessage must
// give.
struct CasCharge
{
    const char* nom;
    // The bytes are written as hex digits and turned back by essaiHexa::octets, so that invalid
    // UTF-8 and zero bytes can sit in a case.
    std::string hexa;
    bool lu; // parsed as an object or array, or refused (void)
};

// The bounds come in pairs. A payload of "[" followed by tailleMaxCharge - 2 nines and "]" is
// exactly tailleMaxCharge bytes and is read, while one more nine is refused. Thirty-two brackets
// are read and thirty-three are refused. The same digits or brackets inside a string are read. A
// long integer with no comma after a string is refused as bad syntax, not because of its length.
std::vector<CasCharge> casHostiles()
{
    return {
        // Overlong forms of '[' and '{' that JUCE's decoder reads as brackets.
        { "overlong brackets under the size cap", essaiHexa::repete ("c19b", 100000), false },
        { "overlong braces", essaiHexa::repete ("c1bb", 1000), false },
        { "overlong quote", hexa ("{\"type\": ") + "c0a2" + hexa ("regler\"}"), false },
        { "truncated sequence at the end", hexa ("{\"type\": \"a\"}") + "e282", false },
        { "surrogate in a string", hexa ("{\"type\": \"") + "eda080" + hexa ("\"}"), false },
        { "continuation bytes past the end", hexa ("[\"") + essaiHexa::repete ("c3", 31), false },
        // Integers JUCE accumulates in 64 bits without a check: read as doubles instead.
        { "twenty digits", hexa ("{\"type\": \"regler\", \"parametre\": \"drive\", \"brut\": 99999999999999999999}"),
          true },
        { "twenty digits negative", hexa ("[-99999999999999999999]"), true },
        { "nineteen digits", hexa ("[1234567890123456789, 9223372036854775808]"), true },
        { "four hundred digits", hexa ("[" + std::string (400, '9') + "]"), true },
        { "long integer with fraction and exponent", hexa ("[" + std::string (300, '1') + ".25e-299]"), true },
        { "long integer with a ten-digit exponent", hexa ("[" + std::string (30, '1') + "e1000000000]"), false },
        { "long integers up to the size cap",
          hexa ("[" + std::string (korvane::reseau::tailleMaxCharge - 2, '9') + "]"), true },
        { "one byte past the size cap", hexa ("[" + std::string (korvane::reseau::tailleMaxCharge - 1, '9') + "]"),
          false },
        { "long integer right after a string", hexa ("[\"a\"12345678901234567890]"), false },
        { "long integer after a point", hexa ("[0.12345678901234567890123, 5.]"), true },
        { "minus before a letter", hexa ("[-x]"), false },
        { "minus before a non-ASCII digit", hexa ("[- ") + "efbc99" + hexa ("]"), false },
        // Found by fuzzing: an exponent JUCE's number reader accumulates in an int.
        { "exponent of thirteen digits",
          "7b2274797065223a20227069737465222c20227069737465223a2022426173736520c3a96c222c202278223a205b312c202d322e356534313437393734313435383230747221560000f060000075652c203131313131313531363131202265223a20225c752d332c20747275652c2066612d",
          false },
        { "ten-digit exponent after a sign", hexa ("[1e-2147483649]"), false },
        { "exponent-like text in a string", hexa ("{\"id\": \"9e5894439012ef8b752c4bc290db4d11\"}"), true },
        { "nine-digit exponent", hexa ("[1e999999999, 1E-000000001]"), true },
        { "eighteen digits", hexa ("[999999999999999999, -999999999999999999]"), true },
        { "long fraction", hexa ("[0.30000000000000000000000000000000004]"), true },
        { "exponent", hexa ("[1e-5, 2E+300, 1e400]"), true },
        { "digits inside a string", hexa ("[\"99999999999999999999999999999\"]"), true },
        { "deep nesting", hexa (std::string (33, '[') + std::string (33, ']')), false },
        { "nesting at the bound", hexa (std::string (32, '[') + std::string (32, ']')), true },
        { "beyond the size cap", hexa ("[\"" + std::string (korvane::reseau::tailleMaxCharge, 'a') + "\"]"), false },
        { "zero byte ends the text", hexa ("[1]") + "00" + essaiHexa::repete ("c19b", 100), true },
        { "lone surrogate escapes", hexa ("[\"\\ud800\\udfff\"]"), true },
        { "non-ASCII text", hexa ("{\"type\": \"piste\", \"piste\": \"Basse \xc3\xa9lectrique \xf0\x9f\x8e\xb8\"}"),
          true },
    };
}

// Each entry of casHostiles() becomes one instance of the test below.
class ChargeHostile : public ::testing::TestWithParam<CasCharge>
{
};
} // namespace

// lu must match exactly whether the result is an object or an array, so a payload that should be
// refused fails the test if it comes back as any container.
TEST_P (ChargeHostile, DecodeeOuRefuseeSansDommage)
{
    const auto message = lireMessage (essaiHexa::octets (GetParam().hexa));
    EXPECT_EQ (message.isObject() || message.isArray(), GetParam().lu);
    // A refused payload must come back as void, not as a scalar. A string or number would pass the
    // object-or-array check above.
    if (! GetParam().lu)
    {
        EXPECT_TRUE (message.isVoid());
    }
    else
    {
        // What was read, written back, reads again.
        EXPECT_FALSE (lireMessage (korvane::reseau::ecrireMessage (message)).isVoid());
    }
}

// The English case names contain spaces, so essaiHexa::nomDeCas derives a name that gtest accepts
// from each one.
INSTANTIATE_TEST_SUITE_P (LireMessage, ChargeHostile, ::testing::ValuesIn (casHostiles()),
                          [] (const auto& cas) { return essaiHexa::nomDeCas (cas.param.nom); });

// Payloads that are not hostile must keep their values after decoding, so the hardening changes
// nothing for real traffic.
TEST (LireMessage, LesMessagesOrdinairesSeLisentCommeAvant)
{
    const auto regler =
        lireMessage (essaiHexa::octets (hexa (R"({"type": "regler", "parametre": "output", "brut": -12.5})")));
    EXPECT_EQ (regler["parametre"].toString(), "output");
    EXPECT_EQ ((double) regler["brut"], -12.5);

    // 4294967297 is 2^32 + 1. If it were cut to 32 bits it would read as 1, so the exact int64
    // value shows that integers wider than int survive.
    const auto grand = lireMessage (essaiHexa::octets (hexa ("[4294967297, -7]")));
    EXPECT_EQ ((juce::int64) grand[0], 4294967297LL);
    EXPECT_EQ ((int) grand[1], -7);
}
