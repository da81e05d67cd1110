#include "network/ControleCharge.h"
#include "network/TexteJson.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace korvane::reseau
{
namespace
{
/** From 19 digits on, an integer can go past int64, which JUCE adds digits up in. */
constexpr size_t chiffresSignificatifsMax = 18;

bool estChiffre (char c) noexcept
{
    return c >= '0' && c <= '9';
}
bool estBlanc (char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

/** Walks the bytes as JUCE's parser reads them. False when they are not acceptable;
    otherwise surEntierLong has been given the position of the first digit of every integer
    run too long for the parser. */
template <typename Rappel>
bool parcourir (const char* octets, size_t taille, Rappel&& surEntierLong) noexcept
{
    if (taille > tailleMaxCharge)
        return false;

    int profondeur = 0;
    char guillemet = 0;
    bool echappe = false;
    size_t chiffres = 0, significatifs = 0;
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
                significatifs = 0;
                avantChiffres = i > 0 ? octets[i - 1] : '\0';
                // An exponent's digits, after 'e' or 'e' and a sign: JUCE adds them up in an int.
                const bool signe = (avantChiffres == '+' || avantChiffres == '-') && i > 1;
                const char lettre = signe ? octets[i - 2] : avantChiffres;
                exposant = lettre == 'e' || lettre == 'E';
            }
            if (exposant && chiffres > 9)
                return false;
            if (significatifs > 0 || c != '0')
                if (++significatifs == chiffresSignificatifsMax + 1 && ! exposant && avantChiffres != '.')
                    surEntierLong (i + 1 - chiffres);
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
/** The power of ten of a number's first significant digit, for a number too large or too
    small for a double (its exponent has at most 9 digits: the text is acceptable). */
long long grandeurDecimale (const char* debut, const char* fin) noexcept
{
    long long avantLePoint = 0;
    bool significatif = false;
    const char* c = debut;
    for (; c < fin && estChiffre (*c); ++c)
        if ((significatif = significatif || *c != '0'))
            ++avantLePoint;
    while (c < fin && *c != 'e' && *c != 'E')
        ++c;

    long long exposant = 0;
    if (c < fin)
    {
        ++c;
        const bool negatif = c < fin && *c == '-';
        if (c < fin && (*c == '-' || *c == '+'))
            ++c;
        for (; c < fin && estChiffre (*c); ++c)
            exposant = exposant * 10 + (*c - '0');
        if (negatif)
            exposant = -exposant;
    }
    return avantLePoint - 1 + exposant;
}
} // namespace

std::optional<juce::String> chargeLisible (const char* octets, size_t taille)
{
    std::vector<size_t> entiersLongs;
    if (! parcourir (octets, taille, [&entiersLongs] (size_t debut) { entiersLongs.push_back (debut); }))
        return std::nullopt;
    if (entiersLongs.empty())
        return juce::String::fromUTF8 (octets, (int) taille);

    juce::MemoryOutputStream texte;
    size_t position = 0;
    for (const auto debut : entiersLongs)
    {
        // The whole number from its first digit (fraction and exponent included), read
        // exactly; the sign before it stays where it is.
        double valeur = 0.0;
        const auto lu = std::from_chars (octets + debut, octets + taille, valeur);
        const auto fin = (size_t) (lu.ptr - octets);
        juce::String remplacement;
        if (lu.ec == std::errc::result_out_of_range)
            remplacement = grandeurDecimale (octets + debut, lu.ptr) > 0 ? "1e999" : "0.0";
        else
            remplacement = std::isfinite (valeur) ? texteNombre (valeur) : juce::String ("1e999");
        texte.write (octets + position, debut - position);
        texte << remplacement;
        position = fin;
    }
    texte.write (octets + position, taille - position);
    return texte.toUTF8();
}
} // namespace korvane::reseau
