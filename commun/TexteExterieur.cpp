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
        if (c >= 0xC2 && c <= 0xDF)
            longueur = 2;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            longueur = 3;
            if (c == 0xE0)
                bas = 0xA0;
            else if (c == 0xED)
                haut = 0x9F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            longueur = 4;
            if (c == 0xF0)
                bas = 0x90;
            else if (c == 0xF4)
                haut = 0x8F;
        }
        else
            return false;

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
    if (taille == 0)
        return juce::String();
    if (const auto* zero = static_cast<const char*> (std::memchr (octets, 0, taille)))
        taille = (size_t) (zero - octets);

    if (taille > tailleMax || ! estUtf8Strict (octets, taille))
        return std::nullopt;
    return juce::String::fromUTF8 (octets, (int) taille);
}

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
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;

    const bool negatif = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;

    constexpr long long plafond = (long long) std::numeric_limits<int>::max() + 1;
    long long valeur = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        valeur = juce::jmin (valeur * 10 + (*c - '0'), plafond);

    if (negatif)
        return (int) -valeur;
    return (int) juce::jmin (valeur, plafond - 1);
}
} // namespace korvane::texte
