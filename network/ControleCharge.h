#pragma once

#include <cstddef>

/** What a frame's payload must be before JUCE's JSON parser sees it. The parser recurses
    once per bracket and accumulates integers in 64 bits without a check; a peer is anyone
    on this computer, so the payload is bounded first. */
namespace korvane::reseau
{
/** Far above any message of the protocol: a "bonjour" is about 3 KiB, nested 3 deep. */
constexpr size_t tailleMaxCharge = 64 * 1024;
constexpr int imbricationMax = 32;

/** True when the bytes (strict UTF-8 already) nest at most imbricationMax brackets deep
    outside quoted strings, as JUCE's parser reads them (both quote kinds, backslash escapes),
    and hold no number JUCE could overflow: at most 18 digits in a row outside strings except
    after a decimal point, at most 9 in an exponent, and a minus sign always followed by a
    digit. Strings are not looked into: an instance id is random hex, "e" and digits included. */
bool chargeAcceptable (const char* octets, size_t taille) noexcept;
} // namespace korvane::reseau
