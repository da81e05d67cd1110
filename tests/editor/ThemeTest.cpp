#include "editor/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korvane::theme;

namespace
{
/** Restores the process-wide palette the other tests expect. */
struct ThemeTest : ::testing::Test
{
    void TearDown() override { paletteCourante = &paletteSombre; }
};
} // namespace

namespace
{
/** Relative luminance of an opaque colour (sRGB). */
double luminance (juce::Colour c)
{
    const auto lineaire = [] (juce::uint8 v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire (c.getRed()) + 0.7152 * lineaire (c.getGreen()) + 0.0722 * lineaire (c.getBlue());
}

/** The contrast a reader sees between a text colour, laid with its alpha, and its ground. */
double contraste (juce::Colour texte, juce::Colour fond)
{
    const double a = luminance (fond.overlaidWith (texte)), b = luminance (fond);
    return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05);
}
} // namespace

TEST_F (ThemeTest, TextesLisiblesSurLeurFondDansLesDeuxThemes)
{
    // every text the window draws, on what it is drawn on, at least 4.5 to 1 in each theme
    struct Cas
    {
        const char* quoi;
        juce::Colour Palette::*texte;
        juce::Colour Palette::*fond;
    };
    const Cas cas[] {
        { "status hover text", &Palette::texte, &Palette::fond },
        { "subtitle and status hint", &Palette::texteDiscret, &Palette::fond },
        { "header logo word", &Palette::titre, &Palette::fond },
        { "auto-calibration message", &Palette::message, &Palette::fond },
        { "pill text", &Palette::texteSecondaire, &Palette::surface },
        { "hovered pill text", &Palette::texte, &Palette::contour },
    };
    for (const auto* palette : { &paletteSombre, &paletteClaire })
        for (const auto& c : cas)
            EXPECT_GE (contraste (palette->*c.texte, palette->*c.fond), 4.5)
                << c.quoi << (palette == &paletteSombre ? ", dark" : ", light");
    EXPECT_GE (contraste (paletteClaire.bulleTexte, paletteClaire.bulleFond), 4.5) << "light tooltips";

    // the dark theme is dark around the panel, the light one light
    EXPECT_LT (luminance (paletteSombre.fond), 0.05);
    EXPECT_GT (luminance (paletteClaire.fond), 0.7);
    EXPECT_EQ (paletteSombre.titre, blanc);
    EXPECT_EQ (paletteSombre.message, jauneVif.withAlpha ((juce::uint8) 0xe6));
    EXPECT_EQ (&paletteActive(), &paletteSombre);
}

TEST_F (ThemeTest, ClairNeChangeQueLesBullesEtSombreRemetTout)
{
    juce::LookAndFeel_V4 apparence;
    appliquerPalette (true, apparence);
    const auto fondSombre = apparence.findColour (juce::TooltipWindow::backgroundColourId);
    const auto fenetreSombre = apparence.findColour (juce::ResizableWindow::backgroundColourId);
    EXPECT_EQ (fenetreSombre.getARGB(), 0xff323e44u);
    EXPECT_NE (fondSombre, paletteSombre.bulleFond) << "slots 12 to 14 are not applied in the dark theme";

    appliquerPalette (false, apparence);
    EXPECT_EQ (&paletteActive(), &paletteClaire);
    EXPECT_EQ (apparence.findColour (juce::TooltipWindow::backgroundColourId), paletteClaire.bulleFond);
    EXPECT_EQ (apparence.findColour (juce::TooltipWindow::textColourId), paletteClaire.bulleTexte);
    EXPECT_EQ (apparence.findColour (juce::TooltipWindow::outlineColourId), paletteClaire.bulleContour);
    EXPECT_EQ (apparence.findColour (juce::ResizableWindow::backgroundColourId), fenetreSombre);

    appliquerPalette (true, apparence);
    EXPECT_EQ (&paletteActive(), &paletteSombre);
    EXPECT_EQ (apparence.findColour (juce::TooltipWindow::backgroundColourId), fondSombre);
}

TEST_F (ThemeTest, UnChangementEstSuiviUneSeuleFois)
{
    std::vector<bool> recus;
    Suivi suivi ([&] (bool sombre) { recus.push_back (sombre); });
    const auto depart = suivi.dernierSombre;
    EXPECT_EQ (depart, estSombre());
    EXPECT_TRUE (recus.empty()) << "construction does not call back";

    suivi.darkModeSettingChanged(); // the setting did not change
    EXPECT_TRUE (recus.empty());

    // The notification and the editor's poll both go through verifier: the second sees no change.
    suivi.verifier (! depart);
    suivi.verifier (! depart);
    ASSERT_EQ (recus.size(), 1u);
    EXPECT_EQ (recus[0], ! depart);

    suivi.verifier (depart);
    suivi.verifier (! depart);
    suivi.verifier (depart);
    EXPECT_EQ (recus, (std::vector<bool> { ! depart, depart, ! depart, depart }));

    suivi.rappel = nullptr;
    suivi.verifier (! depart);
    EXPECT_EQ (suivi.dernierSombre, ! depart);
}
