/*
 * Builds every editor font through the two construirePolice overloads. They clamp the height and
 * replace an empty typeface name with the default sans-serif one. The named helpers only choose
 * the typeface, the style and the extra kerning.
 */
#include "editor/Polices.h"

namespace korvane::dessin
{
namespace
{
float hauteurLimitee (float h)
{
    // Zero, negative or huge heights are clamped into 0.1..10000, so a collapsed layout still gets
    // a usable font.
    return juce::jlimit (0.1f, 10000.0f, h);
}

const juce::String& nomOuDefaut (const juce::String& nom)
{
    return nom.isEmpty() ? juce::Font::getDefaultSansSerifFontName() : nom;
}
} // namespace

juce::Font construirePolice (const juce::String& typeface, const juce::String& style, float hauteur)
{
    return juce::Font (nomOuDefaut (typeface), style, hauteurLimitee (hauteur));
}

juce::Font construirePolice (const juce::String& typeface, int styles, float hauteur)
{
    return juce::Font (nomOuDefaut (typeface), hauteurLimitee (hauteur), styles);
}

juce::Font policeFutura (float hauteur, float crenage)
{
    return construirePolice ("Futura", "Regular", hauteur).withExtraKerningFactor (crenage);
}

juce::Font policeFuturaGras (float hauteur, float crenage)
{
    return construirePolice ("Futura", "Bold", hauteur).withExtraKerningFactor (crenage);
}

juce::Font policeDefaut (float hauteur, float crenage)
{
    // juce::Font::bold is an int flag, so this call goes through the flags overload with an empty
    // name, which means the default face.
    return construirePolice ({}, juce::Font::bold, hauteur).withExtraKerningFactor (crenage);
}

juce::Font policeMono (float hauteur, int styles)
{
    return construirePolice (juce::Font::getDefaultMonospacedFontName(), styles, hauteur);
}

juce::Font policeSimple (float hauteur, int styles)
{
    return construirePolice ({}, styles, hauteur);
}
} // namespace korvane::dessin
