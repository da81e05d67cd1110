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
/** Where most metal gradients end. */
inline const juce::Colour grisFonce { 0xff5c5b58 };
} // namespace korvane::dessin
