#include "editor/widgets/Tiroir.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::essais;
using Tiroir = SorvettaEditor::Tiroir;

namespace
{
struct TiroirTest : ::testing::Test
{
    SorvettaProcessor processeur;
    Tiroir tiroir { processeur };
};
} // namespace

TEST_F (TiroirTest, EnfantsAPleineEtADemiEchelle)
{
    tiroir.setBounds (0, 0, 940, 240);
    EXPECT_EQ (tiroir.molGrain.getBounds(), juce::Rectangle<int> (24, 58, 160, 150));
    EXPECT_EQ (tiroir.molPleurage.getBounds(), juce::Rectangle<int> (184, 58, 160, 150));
    EXPECT_EQ (tiroir.intBruit.getBounds(), juce::Rectangle<int> (372, 66, 110, 140));
    EXPECT_EQ (tiroir.intLien.getBounds(), juce::Rectangle<int> (488, 66, 110, 140));
    EXPECT_EQ (tiroir.boutonAuto->getBounds(), juce::Rectangle<int> (626, 70, 290, 52));
    EXPECT_EQ (tiroir.intSon.getBounds(), juce::Rectangle<int> (626, 144, 290, 70));

    tiroir.setBounds (0, 0, 470, 120);
    EXPECT_EQ (tiroir.molGrain.getBounds(), juce::Rectangle<int> (12, 29, 80, 75));
    EXPECT_EQ (tiroir.boutonAuto->getBounds(), juce::Rectangle<int> (313, 35, 145, 26));

    // The editor's opening size: container 580 wide; edges are rounded, not sizes.
    tiroir.setBounds (0, 0, 580, 148);
    const auto x = 580.0f / 940.0f;
    const auto l = juce::roundToInt (626 * x), r = juce::roundToInt (916 * x);
    EXPECT_EQ (tiroir.intSon.getX(), l);
    EXPECT_EQ (tiroir.intSon.getRight(), r);
}

TEST_F (TiroirTest, EtatDesControlesANeuf)
{
    EXPECT_FLOAT_EQ (tiroir.molGrain.valeur, 30.0f);
    EXPECT_FLOAT_EQ (tiroir.molPleurage.valeur, 0.0f);
    EXPECT_FALSE (tiroir.intBruit.etat);
    EXPECT_TRUE (tiroir.intLien.etat);
    EXPECT_FALSE (tiroir.intSon.etat);
    EXPECT_EQ (tiroir.intSon.attachement, nullptr);
    EXPECT_TRUE (tiroir.molGrain.surFonce);
    EXPECT_TRUE (tiroir.intSon.horizontal);
    EXPECT_FALSE (tiroir.intBruit.horizontal);
    EXPECT_EQ (tiroir.boutonAuto->libelle, "AUTO");

    automatiser (*processeur.parametres.getParameter ("grain"), 75.0f);
    EXPECT_FLOAT_EQ (tiroir.molGrain.valeur, 75.0f);
}

TEST_F (TiroirTest, ImagesADeuxTailles)
{
    for (auto [w, h] : { std::pair { 940, 240 }, { 470, 120 } })
    {
        tiroir.setBounds (0, 0, w, h);
        ecrirePng (peindre (tiroir, juce::Colour (0xffd4d1cb)), "tiroir-" + juce::String (w));
    }
}
