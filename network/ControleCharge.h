#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/** What a frame's payload must be before JUCE's JSON parser sees it. The parser recurses
    once per bracket and accumulates integers in 64 bits without a check; a peer is anyone
    on this computer, so the payload is bounded and its long integers rewritten first. */
namespace korvane::reseau
{
/** Far above any message of the protocol: a "bonjour" is about 3 KiB, nested 3 deep. The
    interprocess reader refuses a frame header announcing more (cmake/JucePrivee.cmake). */
constexpr size_t tailleMaxCharge = size_t { 64 } * 1024;
static_assert (tailleMaxCharge == 65536, "the frame header bound of cmake/JucePrivee.cmake");
constexpr int imbricationMax = 32;

/** The text JUCE's parser may be given for these bytes (strict UTF-8 already), or nothing
    when they are not acceptable: acceptable bytes nest at most imbricationMax brackets deep
    outside quoted strings, as JUCE's parser reads them (both quote kinds, backslash escapes),
    have at most 9 digits in any exponent, and a minus sign always followed by a digit.
    Strings are not looked into: an instance id is random hex, "e" and digits included.
    Integers of 19 significant digits or more (before any decimal point), which
    the parser would add up past 64 bits, are replaced by the double they stand for, written
    so that the parser reads it without adding digits up; beyond double's range "1e999",
    which it reads as infinity. */
std::optional<juce::String> chargeLisible (const char* octets, size_t taille);
} // namespace korvane::reseau
