#pragma once

#include <juce_graphics/juce_graphics.h>

/** Positions on the front panel shared by its still image and its moving layer (design units). */
namespace korvane::dessin
{
inline const juce::Point<float> centresBobines[] { { 255.0f, 338.0f }, { 745.0f, 338.0f } };
inline constexpr float rayonBobine = 196.0f;
inline const juce::Rectangle<float> rectCompteur { 436.0f, 152.0f, 128.0f, 38.0f };
inline const juce::Rectangle<float> rectGrandVu { 400.0f, 754.0f, 200.0f, 100.0f };
inline const juce::Point<float> centresVoyants[] {
    { 446.0f, 214.0f }, { 482.0f, 214.0f }, { 518.0f, 214.0f }, { 554.0f, 214.0f }
};
/** The counter and its lamps, as the timer repaints them and the moving layer draws them:
    a lit lamp's glow (3.2 times its radius of 5.5 about y = 214) reaches y = 231.6, and its
    last antialiased row a pixel lower, which at the smallest window is 2 units more. */
inline const juce::Rectangle<float> zoneCompteurEtVoyants { 420.0f, 146.0f, 160.0f, 90.0f };
/** Where most metal gradients end. */
inline const juce::Colour grisFonce { 0xff5c5b58 };
} // namespace korvane::dessin
