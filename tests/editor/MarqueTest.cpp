/*
 * Checks the brand drawing helpers. Measuring the header with a null Graphics must give the same
 * width as drawing it, namely the badge plus the gap plus the uppercase name. The badge must be
 * drawn as a square centred in a wider rectangle.
 */
#include "editor/Marque.h"
#include "editor/Polices.h"

#include <gtest/gtest.h>

using namespace korvane::dessin;

namespace
{
TEST (Marque, EnteteMesureLaMemeLargeurQuIlDessineOuNon)
{
    juce::Image image (juce::Image::ARGB, 300, 60, true);
    juce::Graphics g (image);
    // A null Graphics makes dessinerEntete only measure and return the width.
    const float mesuree = dessinerEntete (nullptr, { 10.0f, 30.0f }, 14.0f, juce::Colours::white);
    const float dessinee = dessinerEntete (&g, { 10.0f, 30.0f }, 14.0f, juce::Colours::white);
    EXPECT_FLOAT_EQ (mesuree, dessinee);
    // badge 26.6 and a gap of 8.4 before the name
    const float nom = policeFuturaGras (21.0f, 0.1f).getStringWidthFloat (juce::String (KORVANE_NOM).toUpperCase());
    EXPECT_NEAR (mesuree, 35.0f + nom, 1.0e-3f);
}

TEST (Marque, BadgeCarreEtCentreDansSonRectangle)
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        dessinerBadge (g, { 0.0f, 0.0f, 40.0f, 20.0f }, 0.0f);
    }
    // a 20 × 20 badge in the middle: columns 10 to 29 painted, the sides left clear
    EXPECT_EQ (image.getPixelAt (5, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (34, 10).getAlpha(), 0);
    // Columns 12 and 27 lie two pixels inside the badge edges, so edge anti-aliasing cannot make
    // them partly transparent.
    EXPECT_EQ (image.getPixelAt (12, 10).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (27, 10).getAlpha(), 255);
}
} // namespace
