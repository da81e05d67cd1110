#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The XML element a saved-state chunk holds, read as JUCE's getXmlFromBinary reads it,
    but only once its text has been checked to be something JUCE's XML reader finishes on,
    in bounded time and stack, without reading out of bounds. */
namespace korvane::etat
{
/** No chunk we ever wrote comes near these: a saved state is about 1 KiB and 14 elements. */
constexpr size_t tailleMaxTexte = size_t { 16 } * 1024;
constexpr int balisesMax = 128;

/** True when the text (strict UTF-8 already) is within the bounds above and holds none of
    what would make the reader recurse, loop or build invalid text: no document type (its
    entities can expand into more markup), no entity but the five of XML (the reader parses an
    unknown one's name as markup), no character reference to something that is not a character. */
bool texteXmlAcceptable (const char* octets, size_t taille) noexcept;

/** The chunk's root element, or null for a chunk that is malformed or fails the checks.
    An attribute name repeated within an element keeps its first value only. */
std::unique_ptr<juce::XmlElement> xmlDepuisChunk (const void* donnees, int taille);
} // namespace korvane::etat
