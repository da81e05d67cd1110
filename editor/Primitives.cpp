/*
 * Implements the shared drawing pieces with JUCE paths, gradients and strokes. Each piece is sized
 * from a centre and a radius or scale, so it works at any user-space unit. The private helpers
 * (circle paths, rotation about a point, linear and diagonal gradients, lines) let each piece be
 * written as layered shadow, body, edge and highlight fills. rendreImage and dessinerImageDans let
 * a caller draw a piece once into an image and place it later, and tailleImage gives that image's
 * side. The knobs and the roller cast their shadows with dessinerDisqueDoux, and the ridged knob
 * and the roller take their caps from dessinerDisqueMetal.
 */
#include "editor/Primitives.h"

#include "editor/Theme.h"

#include <cmath>

namespace korvane::dessin
{
using namespace korvane::theme;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Path cercle (Point c, float r)
{
    juce::Path p;
    p.addEllipse (rectCercle (c, r));
    return p;
}

juce::AffineTransform tourneAutour (float angle, Point c)
{
    // The rotation comes first and the move to c second. A shape built around (0,0) therefore
    // turns about its own centre and then lands on c.
    return juce::AffineTransform::rotation (angle).translated (c);
}

void degradeLineaire (juce::Graphics& g, juce::Colour a, Point pa, juce::Colour b, Point pb)
{
    g.setGradientFill (juce::ColourGradient (a, pa, b, pb, false));
}

void trait (juce::Graphics& g, Point a, Point b, float epaisseur)
{
    g.drawLine (juce::Line<float> (a, b), epaisseur);
}

/** Gradient from a light colour at c − (k, k) to a dark one at c + (k, k). */
void degradeDiagonal (juce::Graphics& g, juce::Colour clair, juce::Colour fonce, Point c, float k)
{
    // With k = R the gradient runs corner to corner across the bounding square of a radius-R disc,
    // light at the upper left.
    degradeLineaire (g, clair, c - Point (k, k), fonce, c + Point (k, k));
}

const juce::Colour acierSombre { 0xff5c5b58 };
} // namespace

Point directionAngle (float angle) noexcept
{
    // Angle 0 gives (0, −1), which points up, and π/2 gives (1, 0), which points right. The angle
    // therefore turns clockwise on screen.
    return { std::sin (angle), -std::cos (angle) };
}

int tailleImage (float f, float r) noexcept
{
    // The side is the radius r plus 4 units of margin on each side, in pixels at f per unit,
    // rounded up, with a minimum of 2. For f = 2 and r = 30: (60 + 8)·2 = 136.
    return juce::jmax (2, (int) std::ceil ((2.0f * r + 8.0f) * f));
}

//==============================================================================
void dessinerLevier (juce::Graphics& g, Point c, float s, Point d)
{
    // n is d turned a quarter turn, so it points across the lever. d is not normalised, so the
    // lever's length and width both grow with |d|.
    const Point n (-d.y, d.x);
    const Point bout = c + d * (30.0f * s);

    juce::Path ecrou;
    for (int k = 0; k < 6; ++k)
    {
        // The six corners sit at 30°, 90°, … from 12 o'clock, at radius 15·s. The hexagon has a
        // flat top and bottom, with vertices at left and right.
        const auto p = c + directionAngle (pi / 6.0f + (float) k * pi / 3.0f) * (15.0f * s);
        if (k == 0)
            ecrou.startNewSubPath (p);
        else
            ecrou.lineTo (p);
    }
    ecrou.closeSubPath();

    juce::Path levier;
    // A trapezoid 6.4·s wide at the nut and 9.2·s wide at the tip when d has unit length.
    levier.startNewSubPath (c + n * (3.2f * s));
    levier.lineTo (bout + n * (4.6f * s));
    levier.lineTo (bout - n * (4.6f * s));
    levier.lineTo (c - n * (3.2f * s));
    levier.closeSubPath();

    // The lever is painted back to front: nut shadow, nut, nut outline, hub, lever shadow, lever,
    // ball. Each fill covers the ones before it.
    g.setColour (noir.withAlpha (0.4f));
    g.fillPath (ecrou, juce::AffineTransform::translation (1.5f * s, 2.5f * s));

    degradeDiagonal (g, blancCasse, acierSombre, c, 14.0f * s);
    g.fillPath (ecrou);

    g.setColour (noir.withAlpha (0.5f));
    // Stroke widths have floors, here 0.5, so outlines stay visible when s is small.
    g.strokePath (ecrou, juce::PathStrokeType (juce::jmax (0.7f * s, 0.5f)));

    degradeDiagonal (g, juce::Colour (0xff8c8a86), juce::Colour (0xff2f2e2c), c, 8.0f * s);
    g.fillEllipse (rectCercle (c, 8.5f * s));

    const Point ombre (2.0f * s, 3.5f * s);
    g.setColour (noir.withAlpha (0.35f));
    g.fillPath (levier, juce::AffineTransform::translation (ombre));
    g.fillEllipse (rectCercle (bout + ombre, 5.6f * s));

    degradeLineaire (g, blancCasse, c + n * (5.0f * s), acierSombre, c - n * (5.0f * s));
    g.fillPath (levier);

    // A radial gradient centred up and to the left of the ball, reaching steel at 5·s down-right,
    // gives the lit spot.
    g.setGradientFill (juce::ColourGradient (blanc, bout - Point (3.0f * s, 3.0f * s), acierSombre,
                                             bout + Point (5.0f * s, 5.0f * s), true));
    g.fillEllipse (rectCercle (bout, 5.6f * s));

    g.setColour (noir.withAlpha (0.45f));
    g.strokePath (cercle (bout, 5.6f * s), juce::PathStrokeType (juce::jmax (0.6f * s, 0.4f)));
}

void dessinerBoutonPointeur (juce::Graphics& g, Point c, float R, float a, float s)
{
    juce::Path brut;
    // The bar is built pointing up around (0,0). It is 0.34·R wide at the top and 0.62·R at the
    // bottom, and its top reaches 1.16·R, past the body's rim. tourneAutour turns it and places
    // it.
    brut.startNewSubPath (-0.17f * R, -1.16f * R);
    brut.lineTo (0.17f * R, -1.16f * R);
    brut.lineTo (0.31f * R, 0.94f * R);
    brut.lineTo (-0.31f * R, 0.94f * R);
    brut.closeSubPath();
    const auto barre = brut.createPathWithRoundedCorners (0.13f * R);

    dessinerDisqueDoux (g, c, R, 0.45f * R, 0.5f, { 0.1f * R, 0.2f * R });

    degradeLineaire (g, juce::Colour (0xff4a4744), { c.x - 0.5f * R, c.y - 0.8f * R }, juce::Colour (0xff0a0909),
                     { c.x + 0.6f * R, c.y + 0.8f * R });
    g.fillEllipse (rectCercle (c, R));

    g.setColour (blanc.withAlpha (0.16f));
    g.strokePath (cercle (c, R - 0.8f * s), juce::PathStrokeType (juce::jmax (0.8f * s, 0.6f)));

    g.setColour (noir.withAlpha (0.35f));
    // The shadow is the same bar turned by the same angle, then moved 2·s right and 3.5·s down.
    // The move comes after the rotation, so the shadow stays below-right at every angle.
    g.fillPath (barre, tourneAutour (a, c + Point (2.0f * s, 3.5f * s)));

    degradeDiagonal (g, juce::Colour (0xff57534f), juce::Colour (0xff0f0e0d), c, R);
    g.fillPath (barre, tourneAutour (a, c));

    g.setColour (blanc.withAlpha (0.18f));
    g.strokePath (barre, juce::PathStrokeType (juce::jmax (0.9f * s, 0.6f)), tourneAutour (a, c));

    const auto u = directionAngle (a);
    g.setColour (juce::Colour (0xfff5f1e8));
    // The light index line runs along the angle from 0.42·R to 1.08·R, on top of the bar.
    trait (g, c + u * (0.42f * R), c + u * (1.08f * R), juce::jmax (2.6f * s, 1.2f));

    degradeDiagonal (g, blancCasse, acierSombre, c, 0.2f * R);
    g.fillEllipse (rectCercle (c, 0.2f * R));
}

void dessinerBoutonStrie (juce::Graphics& g, Point c, float R, float a, float s)
{
    dessinerDisqueDoux (g, c, R, 0.45f * R, 0.5f, { 0.1f * R, 0.2f * R });

    degradeLineaire (g, juce::Colour (0xff403d3a), { c.x, c.y - R }, juce::Colour (0xff0b0a09), { c.x, c.y + R });
    g.fillEllipse (rectCercle (c, R));

    const auto largeurStrie = juce::jmax (0.9f * s, 0.6f);
    // The ridges are spaced from a, so they turn with the knob. alphaStrie gets each ridge's
    // absolute angle, so the lit side stays fixed while the ridges pass through it.
    for (int i = 0; i < 52; ++i)
    {
        const auto theta = a + (float) i * 2.0f * pi / 52.0f;
        const auto u = directionAngle (theta);
        g.setColour (blanc.withAlpha (alphaStrie (theta)));
        trait (g, c + u * (0.8f * R), c + u * (0.98f * R), largeurStrie);
    }

    g.setColour (noir.withAlpha (0.8f));
    g.strokePath (cercle (c, R), juce::PathStrokeType (juce::jmax (0.8f * s, 0.6f)));

    const auto u = directionAngle (a);
    g.setColour (juce::Colour (0xfff5f1e8));
    trait (g, c + u * (0.76f * R), c + u * (0.99f * R), juce::jmax (2.4f * s, 1.2f));

    // The metal cap covers the inner 0.7·R and leaves the ridge ring from 0.8·R and the outer
    // index visible. The dark line drawn afterwards repeats the index on the cap.
    dessinerDisqueMetal (g, c, 0.7f * R, 1.0f);

    g.setColour (juce::Colour (0xff2c2925));
    trait (g, c + u * (0.16f * R), c + u * (0.64f * R), juce::jmax (2.0f * s, 1.0f));
}

CouleursLed couleursLed (juce::Colour C, float allume)
{
    // For the unlit colour, each channel is multiplied by 0.3125 and the saturation by 0.6. For
    // the bright colour, each channel moves 37.5 % of the way to 255, so 0 becomes 95 and 200
    // becomes 220.
    const auto eteinte =
        juce::Colour ((juce::uint8) ((float) C.getRed() * 0.3125f), (juce::uint8) ((float) C.getGreen() * 0.3125f),
                      (juce::uint8) ((float) C.getBlue() * 0.3125f), C.getAlpha())
            .withMultipliedSaturation (0.6f);
    const auto eclaircir = [] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * 0.625f); };
    const auto vive =
        juce::Colour (eclaircir (C.getRed()), eclaircir (C.getGreen()), eclaircir (C.getBlue()), C.getAlpha());
    // The fields follow the struct's order. corps blends from the unlit colour towards C, and
    // lumiere from the unlit colour towards the bright one, as allume goes from 0 to 1.
    return { eteinte, eteinte.interpolatedWith (C, allume), vive, eteinte.interpolatedWith (vive, allume) };
}

float alphaStrie (float angle) noexcept
{
    // The value ranges from 0.04 to 0.18. It peaks where cos(angle + 0.8) = 1, at angle −0.8 rad,
    // which points up and to the left.
    return 0.04f + 0.14f * (0.5f + 0.5f * std::cos (angle + 0.8f));
}

void dessinerLed (juce::Graphics& g, Point c, float r, juce::Colour C, float allume)
{
    // The glow is skipped below 2 % lit. Otherwise it fades radially from 55 %·allume of C to
    // nothing at 3.2·r.
    if (allume > 0.02f)
    {
        g.setGradientFill (
            juce::ColourGradient (C.withAlpha (0.55f * allume), c, C.withAlpha (0.0f), { c.x + 3.2f * r, c.y }, true));
        g.fillEllipse (rectCercle (c, 3.2f * r));
    }

    const auto couleurs = couleursLed (C, allume);

    g.setGradientFill (juce::ColourGradient (couleurs.lumiere, { c.x - 0.3f * r, c.y - 0.4f * r }, couleurs.corps,
                                             { c.x + r, c.y + r }, true));
    g.fillEllipse (rectCercle (c, r));

    // The specular dot goes from 35 % to 65 % white as allume goes from 0 to 1.
    g.setColour (blanc.withAlpha (0.35f + 0.3f * allume));
    g.fillEllipse (rectCercle ({ c.x - 0.32f * r, c.y - 0.35f * r }, 0.28f * r));
}

//==============================================================================
juce::Image rendreImage (float f, float r, const std::function<void (juce::Graphics&)>& dessin)
{
    const auto cote = tailleImage (f, r);
    // The image starts cleared to transparent. The Graphics lives in its own scope, so it is
    // destroyed before the image is returned.
    auto image = juce::Image (juce::Image::ARGB, cote, cote, true);
    {
        juce::Graphics gi (image);
        // The transform scales by f, then moves the origin to the image centre. Drawings are
        // therefore made around (0,0) in units.
        gi.addTransform (juce::AffineTransform::scale (f).translated ((float) cote * 0.5f, (float) cote * 0.5f));
        dessin (gi);
    }
    return image;
}

void dessinerImageDans (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> zone)
{
    // Opacity is reset to 1 before the early return, so any earlier opacity is cleared even when
    // nothing is drawn.
    g.setOpacity (1.0f);
    if (! image.isValid() || g.isClipEmpty())
        return;

    // The scale maps the whole image onto the zone's size, then the translation moves it to the
    // zone's corner. A 136-pixel image placed in a 68-unit zone is scaled by 0.5.
    g.drawImageTransformed (image, juce::AffineTransform::scale (zone.getWidth() / (float) image.getWidth(),
                                                                 zone.getHeight() / (float) image.getHeight())
                                       .translated (zone.getPosition()));
}

//==============================================================================
void dessinerDisqueDoux (juce::Graphics& g, Point c, float r, float b, float alpha, Point o)
{
    const auto total = r + b;
    if (total <= 0.0f)
        return;

    const auto centre = c + o;
    // The radial gradient holds full alpha out to the fraction r / (r + b) of its radius and then
    // fades. With r = 10 and b = 5, the stop is at 2/3.
    juce::ColourGradient degrade (noir.withAlpha (alpha), centre, juce::Colours::transparentBlack,
                                  { centre.x + total, centre.y }, true);
    degrade.addColour (r / total, noir.withAlpha (alpha));
    g.setGradientFill (degrade);
    g.fillEllipse (rectCercle (centre, total));
}

void dessinerGalet (juce::Graphics& g, Point c, float R)
{
    dessinerDisqueDoux (g, c, R, 0.35f * R, 0.45f, { 0.12f * R, 0.22f * R });

    degradeDiagonal (g, blancCasse, acierSombre, c, R);
    g.fillEllipse (rectCercle (c, R));

    g.setColour (noir.withAlpha (0.6f));
    g.strokePath (cercle (c, R), juce::PathStrokeType (0.8f));

    dessinerDisqueMetal (g, c, 0.72f * R, 0.7f);
    dessinerVis (g, c, 0.22f * R, 0.5f);
}

void dessinerDisqueMetal (juce::Graphics& g, Point c, float R, float e)
{
    degradeDiagonal (g, juce::Colour (0xffefeeeb), juce::Colour (0xff8e8c88), c, R);
    g.fillEllipse (rectCercle (c, R));

    const auto disque = rectCercle (c, R);
    // The disc is split into 56 pie sectors, each widened by 0.01 rad so no hairline gap shows
    // between neighbours. o = cos(2·(mid − 0.65)) lights the two sectors around 0.65 rad and its
    // opposite and darkens the two quarters between them. The strength is o² times reflet.
    for (int i = 0; i < 56; ++i)
    {
        const auto a0 = (float) i * 2.0f * pi / 56.0f;
        const auto a1 = a0 + 2.0f * pi / 56.0f + 0.01f;
        const auto o = std::cos (2.0f * ((a0 + a1) * 0.5f - 0.65f));

        juce::Path secteur;
        secteur.addPieSegment (disque, a0, a1, 0.0f);
        g.setColour (o > 0.0f ? blanc.withAlpha (0.34f * e * o * o) : noir.withAlpha (0.13f * e * o * o));
        g.fillPath (secteur);
    }

    g.setColour (noir.withAlpha (0.04f));
    const auto pas = juce::jmax (0.07f * R, 0.8f);
    // Faint concentric rings are spaced every 7 % of R, but at least 0.8 units apart, from 0.14·R
    // up to R.
    for (auto rho = 0.14f * R; rho < R; rho += pas)
        g.strokePath (cercle (c, rho), juce::PathStrokeType (0.4f));

    const auto cote = juce::jmax (2.0f * R - 0.8f, 0.0f);
    juce::Path bord;
    // The rim is inset by 0.4 and stroked with a gradient that is bright at the upper left and
    // dark at the lower right.
    bord.addEllipse (c.x - R + 0.4f, c.y - R + 0.4f, cote, cote);
    degradeDiagonal (g, blanc.withAlpha (0.75f), noir.withAlpha (0.5f), c, R);
    g.strokePath (bord, juce::PathStrokeType (juce::jmax (0.05f * R, 0.8f)));
}

void dessinerVis (juce::Graphics& g, Point c, float r, float a)
{
    g.setColour (noir.withAlpha (0.35f));
    // The shadow is 0.6 larger and offset by (0.6, 0.9) in fixed units, not scaled with r.
    g.fillEllipse (rectCercle (c + Point (0.6f, 0.9f), r + 0.6f));

    degradeDiagonal (g, blancCasse, acierSombre, c, r);
    g.fillEllipse (rectCercle (c, r));

    const auto u = directionAngle (a);
    g.setColour (noir.withAlpha (0.55f));
    // The slot crosses the head through its centre and is 1.56·r long.
    trait (g, c + u * (0.78f * r), c - u * (0.78f * r), juce::jmax (0.26f * r, 0.8f));
}

void dessinerOmbrePortee (juce::Graphics& g, juce::Rectangle<float> z, float k, float b, float alpha, Point o)
{
    // Ten stacked rounded rectangles are drawn at alpha/10 each, growing from b/2 smaller to b/2
    // larger than the zone, with sizes and corners clamped at 0. The inner area is covered by all
    // ten layers and the outer band by fewer, so the shadow thins outward.
    g.setColour (noir.withAlpha (alpha / 10.0f));
    for (int i = 0; i < 10; ++i)
    {
        const auto e = ((float) i / 9.0f) * b - b * 0.5f;
        g.fillRoundedRectangle (z.getX() + o.x - e, z.getY() + o.y - e, juce::jmax (z.getWidth() + 2.0f * e, 0.0f),
                                juce::jmax (z.getHeight() + 2.0f * e, 0.0f), juce::jmax (k + e, 0.0f));
    }
}
} // namespace korvane::dessin
