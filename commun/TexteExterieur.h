#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/** Reading text that comes from outside the process (a saved project, a network frame).
    JUCE's text iterators trust their input: they skip continuation bytes without looking at
    them and can walk past the end of a malformed buffer. Outside text is checked here first. */
namespace korvane::texte
{
/** True when the bytes are UTF-8 in its strict form: no overlong encoding, no surrogate, no
    code point above U+10FFFF, no sequence cut short. A zero byte is not accepted. */
bool estUtf8Strict (const char* octets, size_t taille) noexcept;

/** The text the bytes hold up to their first zero byte (or their end), when that part is at
    most tailleMax bytes of strict UTF-8; nothing otherwise. */
std::optional<juce::String> texteExterieur (const char* octets, size_t taille, size_t tailleMax);

/** A text a host hands over (a track name) as strict UTF-8 of at most tailleMax bytes, cut
    at a character. JUCE builds its strings from a host's UTF-16 without checking it: a lone
    surrogate stays one (three bytes UTF-8 forbids), and a low surrogate followed by another
    unit is joined with it into a code point above U+10FFFF. Each lone surrogate becomes one
    U+FFFD, each such joined pair two (one per unit), and any byte that is not part of a
    sequence JUCE writes one. */
juce::String texteHote (const juce::String& texte, size_t tailleMax);

/** True when no decimal exponent in the text ('e' or 'E', a sign, digits) has more than 9
    digits. JUCE's number reader, which every number of a chunk or frame goes through
    (strings holding numbers included), accumulates the exponent in an int without a check. */
bool exposantsBornes (const char* octets, size_t taille) noexcept;

/** A decimal integer read the way atoi reads it (leading blanks and one sign accepted, the
    leading digits taken, 0 without any), saturated to int's range instead of wrapping. */
int entierDecimal (const char* texte) noexcept;
} // namespace korvane::texte
