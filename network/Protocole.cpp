/*
 * Reads and writes the protocol's frames and picks the base port. An incoming payload passes three
 * gates in order, texteExterieur, chargeLisible and JUCE's JSON parser, and lireMessage returns
 * void as soon as one of them refuses. trameLisible runs the same reader on outgoing bytes, so a
 * member checks what it sends exactly as a leader will read it.
 */
#include "network/Protocole.h"
#include "network/TexteJson.h"
#include "commun/TexteExterieur.h"
#include "network/ControleCharge.h"

#include <cstdlib>
#include <limits>

namespace korvane::reseau
{
int portDepuisTexte (const char* texte)
{
    if (texte == nullptr)
        return portParDefaut;

    const int valeur = texte::entierDecimal (texte);
    return valeur > 1024 ? (int) valeur : portParDefaut;
}

int portReseau()
{
    // Function-local static: the environment is read once, on the first call from any thread, and
    // later changes to the variable are not seen.
    static const int port = portDepuisTexte (std::getenv ("KORVANE_PORT_ESSAI"));
    return port;
}

juce::MemoryBlock ecrireMessage (const juce::var& message)
{
    return octetsJson (message);
}

juce::var lireMessage (const juce::MemoryBlock& charge)
{
    const auto contenu =
        texte::texteExterieur (static_cast<const char*> (charge.getData()), charge.getSize(), tailleMaxCharge);
    // Empty text is refused here rather than handed to the parser.
    if (! contenu.has_value() || contenu->isEmpty())
        return {};

    const auto lisible = chargeLisible (contenu->toRawUTF8(), contenu->getNumBytesAsUTF8());
    if (! lisible.has_value())
        return {};

    // Stays void when parsing fails, which callers test with isObject.
    juce::var resultat;
    if (juce::JSON::parse (*lisible, resultat).failed())
        return {};
    return resultat;
}

bool trameLisible (const juce::MemoryBlock& octets)
{
    return lireMessage (octets).isObject();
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
