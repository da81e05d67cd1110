/*
 * Tests the font helpers: heights are held between 0.1 and 10000, typeface names and styles are
 * set, the bold flag is set, and extra kerning is kept or dropped.
 */
#include "editor/Polices.h"

#include <gtest/gtest.h>

using namespace korvane::dessin;

TEST (Polices, HauteurBorneeCommeLesOptionsDePolice)
{
    // Zero and negative heights rise to 0.1, and 20000 falls to 10000. A height inside the range,
    // such as 17.5, passes unchanged.
    EXPECT_FLOAT_EQ (policeFutura (0.0f, 0.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (policeFutura (20000.0f, 0.0f).getHeight(), 10000.0f);
    EXPECT_FLOAT_EQ (policeDefaut (-4.0f, 0.1f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (policeSimple (17.5f, juce::Font::plain).getHeight(), 17.5f);
}

TEST (Polices, FacesStylesEtCrenage)
{
    const auto futura = policeFutura (12.0f, 0.2f);
    EXPECT_EQ (futura.getTypefaceName(), "Futura");
    EXPECT_EQ (futura.getTypefaceStyle(), "Regular");
    EXPECT_FLOAT_EQ (futura.getExtraKerningFactor(), 0.2f);
    EXPECT_EQ (policeFuturaGras (12.0f, 0.0f).getTypefaceStyle(), "Bold");

    // policeDefaut uses the platform's default sans-serif face, always bold here, and keeps the
    // kerning it is given.
    const auto defaut = policeDefaut (14.0f, 0.12f);
    EXPECT_EQ (defaut.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (defaut.isBold());
    EXPECT_FLOAT_EQ (defaut.getExtraKerningFactor(), 0.12f);

    EXPECT_FALSE (policeSimple (14.0f, juce::Font::plain).isBold());
    // policeSimple takes a style but no kerning argument, so its kerning stays 0 even when bold.
    EXPECT_FLOAT_EQ (policeSimple (14.0f, juce::Font::bold).getExtraKerningFactor(), 0.0f);
    EXPECT_EQ (policeMono (10.0f, juce::Font::plain).getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
}
