#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <initializer_list>
#include <utility>

/** The wire protocol shared by the members (every plug-in instance) and the leader:
    loopback TCP on ports P..P+5, JUCE interprocess frames, one JSON object per frame. */
namespace korvane::reseau
{
/** Frame magic number: "KORV" read most significant byte first; 56 52 4F 4B on the wire. */
constexpr juce::uint32 magieReseau = 0x4B4F5256;

/** Number of consecutive ports a leader may listen on, from the base port up. */
constexpr int nombrePorts = 6;

/** Base port used when KORVANE_PORT_ESSAI gives none. */
constexpr int portParDefaut = 47860;

/** The base port that an override text gives, read the way atoi reads it: leading blanks
    and a sign accepted, reading stops at the first non-digit. Null (unset), no digits or a
    value of 1024 or less give portParDefaut; anything above 1024 is used as it is. */
int portDepuisTexte (const char* texte);

/** The base port of this process, from KORVANE_PORT_ESSAI, read on the first call only. */
int portReseau();

/** The UTF-8 bytes of the value's single-line JSON text, without terminator. */
juce::MemoryBlock ecrireMessage (const juce::var& message);

/** Longest track name a member holds and sends, in bytes of UTF-8: a VST3 host's name has at
    most 128 UTF-16 units, which take at most 384. */
constexpr size_t tailleMaxPiste = 384;

/** True when the protocol's reader takes these bytes back as an object (lireMessage): what a
    member sends, so that it never sends a frame a leader must refuse. */
bool trameLisible (const juce::MemoryBlock& octets);

/** The JSON object or array a frame's payload holds, or void when it is not valid JSON
    (or nests deeper than any message of the protocol, which the parser would recurse into). */
juce::var lireMessage (const juce::MemoryBlock& charge);

/** A new object with the given members, in the given order. */
juce::var creerObjet (std::initializer_list<std::pair<const char*, juce::var>> membres);
} // namespace korvane::reseau
