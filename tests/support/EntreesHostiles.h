#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Regression tables of hostile inputs keep them as hex text: the bytes that matter are
// mostly not printable.
namespace essaiHexa
{
/** The bytes a text of hex digit pairs stands for; blanks between pairs are allowed. */
inline juce::MemoryBlock octets (const std::string& hexa)
{
    juce::MemoryBlock bloc (hexa.size() / 2);
    auto* sortie = static_cast<char*> (bloc.getData());
    size_t n = 0;
    int haut = -1;
    for (const char c : hexa)
    {
        const int v = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c);
        if (v < 0)
            continue;
        if (haut < 0)
            haut = v;
        else
        {
            sortie[n++] = (char) (haut * 16 + v);
            haut = -1;
        }
    }
    bloc.setSize (n);
    return bloc;
}

/** The hex text of some bytes, repeated. */
inline std::string repete (const std::string& hexa, int fois)
{
    std::string r;
    r.reserve (hexa.size() * (size_t) fois);
    for (int i = 0; i < fois; ++i)
        r += hexa;
    return r;
}

/** A test name made of a case's description: letters and digits, the rest as '_'. */
inline std::string nomDeCas (const char* description)
{
    std::string nom;
    for (const char* c = description; *c != 0; ++c)
        nom += juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) (unsigned char) *c) ? *c : '_';
    return nom;
}

/** The hex text of a string's bytes. */
inline std::string de (const std::string& texte)
{
    static constexpr char chiffres[] = "0123456789abcdef";
    std::string r;
    for (const char signe : texte)
    {
        const auto c = static_cast<unsigned char> (signe);
        r += chiffres[c >> 4];
        r += chiffres[c & 15];
    }
    return r;
}
} // namespace essaiHexa
