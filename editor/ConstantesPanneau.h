#pragma once

#include <juce_graphics/juce_graphics.h>

/** The front panel's geometry, in design units: every place the still panel, its moving
    layer, the compositor, the timer's repaints and the children's bounds share is written
    here once, and what depends on it is worked out from it. */
namespace korvane::dessin
{
//==============================================================================
// The reels
inline const juce::Point<float> centresBobines[] { { 255.0f, 338.0f }, { 745.0f, 338.0f } };
inline constexpr float rayonBobine = 196.0f;

/** A reel's square as the timer repaints it: the flange and two units for its antialiasing. */
inline juce::Rectangle<float> zoneRepeinteBobine (int reel)
{
    const auto c = centresBobines[reel];
    constexpr float r = rayonBobine + 2.0f;
    return { c.x - r, c.y - r, 2.0f * r, 2.0f * r };
}

//==============================================================================
// The meter bridge: two rows of twelve small meters
inline constexpr int petitsVuParRangee = 12;
inline constexpr int nombrePetitsVu = 2 * petitsVuParRangee;
/** The first meters of the bridge follow the channels, left then right; the others rest. */
inline constexpr int petitsVuVivants = 2;
inline const juce::Point<float> originePontVu { 43.5f, 13.0f };
/** From one meter to the next of its row, and from one row to the next. */
inline const juce::Point<float> pasPontVu { 77.0f, 51.0f };
inline const juce::Point<float> taillePetitVu { 66.0f, 38.0f };

/** The face of the bridge's meter `indice` (0 to 23, the upper row first). */
inline juce::Rectangle<float> rectPetitVu (int indice)
{
    // NOLINTNEXTLINE(bugprone-integer-division): the row is the whole quotient
    const auto colonne = (float) (indice % petitsVuParRangee), rangee = (float) (indice / petitsVuParRangee);
    return { originePontVu.x + pasPontVu.x * colonne, originePontVu.y + pasPontVu.y * rangee, taillePetitVu.x,
             taillePetitVu.y };
}

/** A live meter of the bridge (below petitsVuVivants) with what its needle may reach: the
    glass and the antialiasing of the needle's shadow. */
inline juce::Rectangle<float> zonePetitVuVivant (int indice)
{
    return rectPetitVu (indice).expanded (4.0f);
}
/** All of them, as the timer repaints them: one area. */
inline juce::Rectangle<float> zonePetitsVuVivants()
{
    auto zone = rectPetitVu (0);
    for (int i = 1; i < petitsVuVivants; ++i)
        zone = zone.getUnion (rectPetitVu (i));
    return zone.expanded (4.0f);
}

//==============================================================================
// The big VU of the lower face
inline const juce::Rectangle<float> rectGrandVu { 400.0f, 754.0f, 200.0f, 100.0f };
/** Its needle's pivot, below the face, and its pivot cap, over the face's lower edge. */
inline juce::Point<float> pivotGrandVu()
{
    return { rectGrandVu.getCentreX(), rectGrandVu.getBottom() + 40.0f };
}
inline juce::Point<float> centreCapuchonGrandVu()
{
    return { rectGrandVu.getCentreX(), rectGrandVu.getBottom() + 2.0f };
}
/** The bezel around its face. */
inline juce::Rectangle<float> lunetteGrandVu()
{
    return rectGrandVu.expanded (14.0f);
}
/** What the timer repaints for it: the face, the glass's rim and its antialiasing. */
inline juce::Rectangle<float> zoneGrandVu()
{
    return rectGrandVu.expanded (2.0f);
}

//==============================================================================
// The counter and its lamps
inline const juce::Rectangle<float> rectCompteur { 436.0f, 152.0f, 128.0f, 38.0f };
inline const juce::Point<float> centresVoyants[] {
    { 446.0f, 214.0f }, { 482.0f, 214.0f }, { 518.0f, 214.0f }, { 554.0f, 214.0f }
};
/** The counter and its lamps, as the timer repaints them and the moving layer draws them:
    a lit lamp's glow (3.2 times its radius of 5.5 about y = 214) reaches y = 231.6, and its
    last antialiased row a pixel lower, which at the smallest window is 2 units more. */
inline const juce::Rectangle<float> zoneCompteurEtVoyants { 420.0f, 146.0f, 160.0f, 90.0f };

//==============================================================================
// The children: their bounds, so also where they take the mouse
inline const juce::Rectangle<float> rectBande { 655.0f, 730.0f, 160.0f, 150.0f };
inline const juce::Rectangle<float> rectCal { 815.0f, 730.0f, 160.0f, 150.0f };
inline const juce::Rectangle<float> rectEntree { 655.0f, 893.0f, 160.0f, 150.0f };
inline const juce::Rectangle<float> rectSortie { 815.0f, 893.0f, 160.0f, 150.0f };
inline const juce::Rectangle<float> rectVitesse { 420.0f, 893.0f, 160.0f, 150.0f };
inline const juce::Rectangle<float> rectEcoute { 36.0f, 892.0f, 300.0f, 110.0f };
inline const juce::Rectangle<float> rectOnglet { 40.0f, 700.0f, 128.0f, 28.0f };
inline const juce::Rectangle<float> rectTiroir { 30.0f, 476.0f, 940.0f, 240.0f };

/** Where most metal gradients end. */
inline const juce::Colour grisFonce { 0xff5c5b58 };
} // namespace korvane::dessin
