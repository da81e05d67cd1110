#include "network/Protocole.h"
#include "network/TexteJson.h"

#include <cstdlib>
#include <limits>

namespace korvane::reseau
{
int portDepuisTexte (const char* texte)
{
    if (texte == nullptr)
        return portParDefaut;

    // atoi's reading, without its undefined behaviour on overflow.
    const char* c = texte;
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;

    const bool negatif = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;

    long long valeur = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        valeur = juce::jmin (valeur * 10 + (*c - '0'), (long long) std::numeric_limits<int>::max());

    if (negatif)
        valeur = -valeur;

    return valeur > 1024 ? (int) valeur : portParDefaut;
}

int portReseau()
{
    static const int port = portDepuisTexte (std::getenv ("KORVANE_PORT_ESSAI"));
    return port;
}

juce::MemoryBlock ecrireMessage (const juce::var& message)
{
    return octetsJson (message);
}

namespace
{
/** Deepest nesting of brackets outside quoted strings (both quote kinds, as JUCE's parser
    reads them), stopping once it passes the limit. */
bool imbricationAuPlus (const char* octets, size_t taille, int limite)
{
    int profondeur = 0;
    char guillemet = 0;
    bool echappe = false;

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
        }
        else if (c == '"' || c == '\'')
        {
            guillemet = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++profondeur > limite)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --profondeur;
        }
    }
    return true;
}
} // namespace

juce::var lireMessage (const juce::MemoryBlock& charge)
{
    const auto* octets = static_cast<const char*> (charge.getData());
    if (charge.getSize() == 0 || ! imbricationAuPlus (octets, charge.getSize(), 32))
        return {};

    juce::var resultat;
    if (juce::JSON::parse (juce::String::fromUTF8 (octets, (int) charge.getSize()), resultat).failed())
        return {};
    return resultat;
}

juce::var creerObjet (std::initializer_list<std::pair<const char*, juce::var>> membres)
{
    auto* objet = new juce::DynamicObject();
    juce::var resultat (objet);
    for (const auto& [nom, valeur] : membres)
        objet->setProperty (*nom != 0 ? juce::Identifier (nom) : juce::Identifier(), valeur);
    return resultat;
}
} // namespace korvane::reseau
