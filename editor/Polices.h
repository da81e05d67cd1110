#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's fonts. Heights are in the caller's current units; each call makes a new
    font. "Futura" is asked for by name: when it is missing, the font library substitutes. */
namespace korvane::dessin
{
/** "Futura" Regular at a height, with extra kerning. */
juce::Font policeFutura (float hauteur, float crenage);

/** "Futura" Bold at a height, with extra kerning. */
juce::Font policeFuturaGras (float hauteur, float crenage);

/** The default typeface, bold, at a height, with extra kerning: the widgets' font. */
juce::Font policeDefaut (float hauteur, float crenage);

/** The default monospaced typeface with style flags, no extra kerning. */
juce::Font policeMono (float hauteur, int styles);

/** The default typeface with style flags, no extra kerning: the plain label font. */
juce::Font policeSimple (float hauteur, int styles);

/** The one place a font is built from a typeface, a style and a height, with the height
    limited to 0.1..10000. An empty typeface name means the default sans-serif face. */
juce::Font construirePolice (const juce::String& typeface, const juce::String& style, float hauteur);

/** The same from style flags (juce::Font::bold, italic, ...). */
juce::Font construirePolice (const juce::String& typeface, int styles, float hauteur);
} // namespace korvane::dessin
