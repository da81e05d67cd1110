#include "network/ControleCharge.h"

namespace korvane::reseau
{
namespace
{
bool estChiffre (char c) noexcept
{
    return c >= '0' && c <= '9';
}
bool estBlanc (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

bool chargeAcceptable (const char* octets, size_t taille) noexcept
{
    if (taille > tailleMaxCharge)
        return false;

    int profondeur = 0;
    char guillemet = 0;
    bool echappe = false;
    size_t chiffres = 0;
    char avantChiffres = 0;
    bool exposant = false;

    for (size_t i = 0; i < taille; ++i)
    {
        const char c = octets[i];
        if (guillemet != 0)
        {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == guillemet)
                guillemet = 0;
            continue;
        }

        if (estChiffre (c))
        {
            if (chiffres++ == 0)
            {
                avantChiffres = i > 0 ? octets[i - 1] : 0;
                // An exponent's digits, after 'e' or 'e' and a sign: JUCE adds them up in an int.
                const bool signe = (avantChiffres == '+' || avantChiffres == '-') && i > 1;
                const char lettre = signe ? octets[i - 2] : avantChiffres;
                exposant = lettre == 'e' || lettre == 'E';
            }
            if ((chiffres > 18 && avantChiffres != '.') || (exposant && chiffres > 9))
                return false;
            continue;
        }
        chiffres = 0;

        if (c == '"' || c == '\'')
        {
            guillemet = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++profondeur > imbricationMax)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --profondeur;
        }
        else if (c == '-')
        {
            // The parser skips blanks after a minus and takes whatever follows as the first digit.
            size_t j = i + 1;
            while (j < taille && estBlanc (octets[j]))
                ++j;
            if (j == taille || ! estChiffre (octets[j]))
                return false;
        }
    }
    return true;
}
} // namespace korvane::reseau
