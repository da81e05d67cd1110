#include "editor/Bobines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane::dessin;

namespace
{
juce::Point<float> aAngle (float rayon, float angle)
{
    return { rayon * std::sin (angle), -rayon * std::cos (angle) };
}

TEST (Bobines, LeMetalExclutFenetresEtMoyeu)
{
    const float R = 196.0f;
    const float pi = juce::MathConstants<float>::pi;
    const auto metal = cheminMetalBobine (R);
    const auto fenetres = fenetresBobine (R);

    struct Cas
    {
        float rayon;
        float angle;
        bool surMetal;
        bool dansFenetre;
    };
    const Cas cas[] = {
        { 0.5f * R, 0.0f, false, true }, // a window straight up at angle 0
        { 0.5f * R, 2.0f * pi / 3.0f, false, true },
        { 0.5f * R, pi / 3.0f, true, false }, // between the windows: metal
        { 0.5f * R, pi, true, false },
        { 0.2f * R, 0.0f, false, false }, // hub hole
        { 0.2f * R, pi / 3.0f, false, false },
        { 0.95f * R, 0.0f, true, false },       // outer rim above the window
        { 0.35f * R, 0.0f, true, false },       // below the window's inner edge
        { 1.02f * R, pi / 3.0f, false, false }, // outside the reel
    };
    for (const auto& c : cas)
    {
        const auto p = aAngle (c.rayon, c.angle);
        EXPECT_EQ (metal.contains (p), c.surMetal) << c.rayon << " @ " << c.angle;
        EXPECT_EQ (fenetres.contains (p), c.dansFenetre) << c.rayon << " @ " << c.angle;
    }
}

TEST (Bobines, FenetresEntreLesRayonsAttendus)
{
    const auto zone = fenetresBobine (196.0f).getBounds();
    // the top window's outer edge at 173.46 units, rounded corners pull it slightly in
    EXPECT_NEAR (zone.getY(), -173.46f, 0.5f);
    EXPECT_LE (zone.getWidth(), 2.0f * 173.46f);
}

TEST (Bobines, LeDrapeauNeChangeQueLesCouleurs)
{
    EXPECT_EQ (couleurBaseBobine (false), juce::Colour (0xffdfe2e5));
    EXPECT_EQ (couleurTeinteBobine (false), juce::Colour (0xff6b6f75));
    EXPECT_EQ (couleurBaseBobine (true), juce::Colour (0xfff1d488));
    EXPECT_EQ (couleurTeinteBobine (true), juce::Colour (0xff8a5d16));
    // the back flange colours derive from the tint as the table gives them
    EXPECT_EQ (couleurTeinteBobine (false).darker (0.75f), juce::Colour (0xff3d3f42));
    EXPECT_EQ (couleurTeinteBobine (false).darker (0.35f), juce::Colour (0xff4f5256));
    EXPECT_EQ (couleurTeinteBobine (true).darker (0.75f), juce::Colour (0xff4e350c));
    EXPECT_EQ (couleurTeinteBobine (true).darker (0.35f), juce::Colour (0xff664410));
}
} // namespace
