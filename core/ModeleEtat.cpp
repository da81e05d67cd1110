/*
 * Turns a saved-state chunk into an EtatLu model and builds the canonical tree that a save writes.
 * lireEtat takes the XML from xmlDepuisChunk and refuses a root tag other than the one asked for.
 * It then keeps only the finite values of PARAM children whose id is known. arbreCanonique writes
 * a fresh root holding moteur and one PARAM child per entry, so nothing else a load contained
 * reaches a later save.
 */
#include "core/ModeleEtat.h"
#include "core/LectureEtat.h"
#include "commun/ParametreDrive.h"
#include "commun/TexteExterieur.h"

#include <cmath>
#include <limits>

namespace korvane::etat
{
namespace
{
const juce::Identifier typeParametre ("PARAM"), idPropriete ("id"), valeurPropriete ("value"),
    moteurPropriete ("moteur");

/** The value as JUCE's value tree would hand it to a float parameter, when that is finite. */
std::optional<float> valeurFinie (const juce::String& texte)
{
    const double v = texte.getDoubleValue();
    // A finite double above float's maximum would become infinite in the cast, so it is refused
    // just as nan and inf are.
    if (! std::isfinite (v) || std::abs (v) > (double) std::numeric_limits<float>::max())
        return std::nullopt;
    return (float) v;
}
} // namespace

std::optional<EtatLu> lireEtat (const void* donnees, int taille, const juce::String& typeRacine,
                                const juce::StringArray& idsConnus)
{
    const auto xml = xmlDepuisChunk (donnees, taille);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (typeRacine))
        return std::nullopt;

    EtatLu lu;
    if (xml->hasAttribute (moteurPropriete))
        lu.moteur = texte::entierDecimal (xml->getStringAttribute (moteurPropriete).toRawUTF8());

    for (const auto* enfant : xml->getChildIterator())
    {
        const auto id = enfant->getStringAttribute (idPropriete);
        // This is tested before the PARAM filter, so a child of any tag, or with an id not asked
        // for, still marks the chunk as knowing the drive.
        lu.connaitLeDrive = lu.connaitLeDrive || id == parametres::idDrive;
        // Tags compared exactly, as the value tree compares its types.
        if (enfant->getTagName() != typeParametre.toString() || ! enfant->hasAttribute (valeurPropriete)
            || ! idsConnus.contains (id))
            continue;
        // Assigning by id lets a later child with the same id replace an earlier value, while a
        // child with an invalid value leaves the earlier one in place.
        if (const auto v = valeurFinie (enfant->getStringAttribute (valeurPropriete)))
            lu.valeurs[id] = *v;
    }
    return lu;
}

juce::ValueTree arbreCanonique (const juce::Identifier& type, int moteur,
                                const std::vector<std::pair<juce::String, float>>& valeurs)
{
    juce::ValueTree arbre (type);
    arbre.setProperty (moteurPropriete, moteur, nullptr);
    for (const auto& [id, valeur] : valeurs)
    {
        juce::ValueTree enfant (typeParametre);
        enfant.setProperty (idPropriete, id, nullptr);
        enfant.setProperty (valeurPropriete, valeur, nullptr);
        arbre.appendChild (enfant, nullptr);
    }
    return arbre;
}
} // namespace korvane::etat
