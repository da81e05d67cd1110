#pragma once

#include "editor/pixels/PoseImages.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Drawing pieces shared by the widgets, the front panel and the animated layer.

    Every function takes the graphics context first and works in the caller's user space
    (the editor's design units, or f pixels per unit inside an image from rendreImage).
    Angles are radians clockwise from 12 o'clock. Each function leaves the last fill it set;
    those that clip or transform restore the context before returning. */
namespace korvane::dessin
{
using Point = juce::Point<float>;

/** Direction of an angle: (sin a, −cos a), y growing downwards. */
Point directionAngle (float angle) noexcept;

/** Side in pixels of an image holding a drawing of radius r plus 4 units on every side. */
int tailleImage (float facteur, float rayon) noexcept;

/** Colours of an LED for an amount lit: the unlit body, the body, the bright colour and
    the highlight at the top of the body. */
struct CouleursLed
{
    juce::Colour eteinte, corps, vive, lumiere;
};
CouleursLed couleursLed (juce::Colour couleur, float allume);

/** Brightness of a knob ridge at an absolute angle: the light stays at the upper left. */
float alphaStrie (float angle) noexcept;

/** Lever switch on its hexagon nut; the direction is scaled by the lever length as given. */
void dessinerLevier (juce::Graphics&, Point centre, float echelle, Point direction);

/** Stepped knob: dark body and a pointer bar turned by the angle. */
void dessinerBoutonPointeur (juce::Graphics&, Point centre, float rayon, float angle, float echelle);

/** Continuous knob: dark body, 52 ridges lit from the upper left, index line, metal cap. */
void dessinerBoutonStrie (juce::Graphics&, Point centre, float rayon, float angle, float echelle);

/** LED with glow, body and specular dot; `allume` from 0 (dark) to 1 (fully lit). */
void dessinerLed (juce::Graphics&, Point centre, float rayon, juce::Colour couleur, float allume);

/** Renders a drawing about the centre of a new square ARGB image, one unit = f pixels. */
juce::Image rendreImage (float facteur, float rayon, const std::function<void (juce::Graphics&)>& dessin);

/** The whole image stretched into a rectangle. */
void dessinerImageDans (juce::Graphics&, const juce::Image&, juce::Rectangle<float> zone);

/** Soft disc shadow: uniform to radius r, fading to nothing at r + flou. */
void dessinerDisqueDoux (juce::Graphics&, Point centre, float rayon, float flou, float alpha, Point decalage);

/** Tape guide roller. */
void dessinerGalet (juce::Graphics&, Point centre, float rayon);

/** Turned metal disc with an anisotropic sheen of strength `reflet`. */
void dessinerDisqueMetal (juce::Graphics&, Point centre, float rayon, float reflet);

/** Screw head with its slot at an angle. */
void dessinerVis (juce::Graphics&, Point centre, float rayon, float angleFente);

/** Soft shadow of a rounded rectangle, fading over a band of width `etalement`. */
void dessinerOmbrePortee (juce::Graphics&, juce::Rectangle<float> zone, float coin, float etalement, float alpha,
                          Point decalage);
} // namespace korvane::dessin
