#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

/** A saved state as the plug-in understands it, and nothing more. A chunk is read into this
    model and the parameter state is rebuilt from it, so nothing else a chunk holds (unknown
    attributes or children, comments, repeated children) reaches JUCE's value tree or a later
    save, and a save has one layout and a bounded size whatever was loaded before. */
namespace korvane::etat
{
/** What a chunk says, by the loading rules of the saved state. */
struct EtatLu
{
    /** The root's "moteur" attribute read as a decimal integer, when the root has one. */
    std::optional<int> moteur;

    /** A child of the root, of any tag, has the input drive's id: the chunk is not older than
        the input drive, which is then not derived from the bias. */
    bool connaitLeDrive = false;

    /** Values of PARAM children for the ids asked for. A child without a value, or whose value
        is not a finite float, sets nothing; of several children with one id the last that sets
        a value wins, as when JUCE applied the children in order. */
    std::map<juce::String, float> valeurs;
};

/** The chunk's model, or nothing for a chunk that is malformed, fails the text checks of
    xmlDepuisChunk, or whose root tag is not typeRacine (compared without regard to case). */
std::optional<EtatLu> lireEtat (const void* donnees, int taille, const juce::String& typeRacine,
                                const juce::StringArray& idsConnus);

/** The state tree a save holds: a root of the given type with the integer property "moteur",
    and one PARAM child (id, then value) per entry, in the order given. */
juce::ValueTree arbreCanonique (const juce::Identifier& type, int moteur,
                                const std::vector<std::pair<juce::String, float>>& valeurs);
} // namespace korvane::etat
