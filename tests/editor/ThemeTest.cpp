#include "editor/Theme.h"

#include <gtest/gtest.h>

using namespace korvane::theme;

namespace
{
/** Restores the process-wide palette the other tests expect. */
struct ThemeTest : ::testing::Test
{
    void TearDown() override { paletteCourante = &paletteSombre; }
};
} // namespace

TEST_F (ThemeTest, PalettesDansLOrdreDesEmplacements)
{
    EXPECT_EQ (paletteSombre.fond.getARGB(), 0xff0a0a0au);
    EXPECT_EQ (paletteSombre.texteDiscret.getARGB(), 0x8ce8e4dcu);
    EXPECT_EQ (paletteSombre.titre, blanc);
    EXPECT_EQ (paletteSombre.message.getARGB(), 0xe6fde047u);
    EXPECT_EQ (paletteSombre.bulleContour.getARGB(), 0x00000000u);
    EXPECT_EQ (paletteClaire.fond.getARGB(), 0xfff4f3f8u);
    EXPECT_EQ (paletteClaire.message.getARGB(), 0xff8c5a07u);
    EXPECT_EQ (paletteClaire.bulleFond.getARGB(), 0xffffffffu);
    EXPECT_EQ (paletteClaire.bulleTexte.getARGB(), 0xff17151fu);
    EXPECT_EQ (paletteClaire.bulleContour.getARGB(), 0xffc6c3d3u);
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
