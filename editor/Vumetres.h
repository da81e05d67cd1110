#pragma once

#include "editor/ConstantesPanneau.h"

#include <juce_graphics/juce_graphics.h>

namespace korvane::dessin
{
/** The VU meters of the front panel: the 24 small faces of the bridge and the big one
    in the lower face. One geometry record and four drawings (face with its scale,
    needle, glass) serve both sizes; all lengths are design units. */
struct GeometrieVu
{
    juce::Rectangle<float> cadre;  // the face
    juce::Point<float> pivot;      // the needle's pivot, below the face
    float rayonEchelle = 0.0f;     // scale arc, inner end of the ticks
    float longueurAiguille = 0.0f; // from the pivot
    float demiAngle = 0.0f;        // radians: −demiAngle at the bottom, +demiAngle at +3 dB
};

GeometrieVu geometrieGrandVu();
GeometrieVu geometriePetitVu (int indice);

/** Normalised needle deflection of a level in VU dB: linear in amplitude, 1 at +3 dB,
    overshooting to 1.03 at most. */
float deflexionVu (float db);

/** Needle angle in radians, clockwise from 12 o'clock. */
float angleVu (float db, float demiAngle);

void dessinerCadranVu (juce::Graphics& g, const GeometrieVu& m, bool grand);
void dessinerEchelleVu (juce::Graphics& g, const GeometrieVu& m, bool grand);
void dessinerAiguille (juce::Graphics& g, const GeometrieVu& m, float db, float largeur);
void dessinerVitre (juce::Graphics& g, juce::Rectangle<float> r);

/** A small meter's needle under its glass: still on the facade's meters, live on meters 1
    and 2 of the animated layer, and alike on both. */
void dessinerAiguillePetitVu (juce::Graphics& g, const GeometrieVu& m, float db);

/** What lies over the big VU's needle: its pivot cap, then the glass. */
void dessinerDessusGrandVu (juce::Graphics& g);

/** The big VU's live needle with what lies over it. */
void dessinerGrandVu (juce::Graphics& g, float db);
} // namespace korvane::dessin
