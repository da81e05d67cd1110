/*
 * Draws one tape reel about the origin, every length a multiple of its radius R. The window
 * sectors and the even-odd metal face are built once and shared, so the window edges
 * dessinerBobine darkens are the holes the metal leaves. The body is layered in paint order:
 * window shading, tinted metal, texture, rims, screws, badge and hub. The spoke slots and the
 * flange with its tape pack are drawn separately at a given centre. The droite flag picks only the
 * two colour pairs.
 */
#include "editor/Bobines.h"

#include "editor/ConstantesPanneau.h"
#include "editor/Marque.h"
#include "editor/Primitives.h"
#include "editor/Theme.h"

#include <algorithm>

namespace korvane::dessin
{
using theme::blanc;
using theme::blancCasse;
using theme::noir;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// p runs from the base colour at 0 to the tint at 1; the body gradient uses p between 0.3 and
// 0.55.
juce::Colour melange (bool droite, float p)
{
    return couleurBaseBobine (droite).interpolatedWith (couleurTeinteBobine (droite), p);
}
} // namespace

juce::Path fenetresBobine (float rayon)
{
    juce::Path fenetres;
    for (int k = 0; k < 3; ++k)
    {
        // Sector centres at 0, 2π/3 and 4π/3, each spanning b ± 0.7 rad.
        const float b = (float) k * 2.0f * pi / 3.0f;
        juce::Path secteur;
        // The bounding square of side 1.77R centred on the origin gives an outer radius of 0.885R;
        // an inner proportion of 0.47 puts the inner edge near 0.416R, clear of the 0.3R hub hole.
        secteur.addPieSegment (-0.885f * rayon, -0.885f * rayon, 1.77f * rayon, 1.77f * rayon, b - 0.7f, b + 0.7f,
                               0.47f);
        fenetres.addPath (secteur.createPathWithRoundedCorners (0.07f * rayon));
    }
    return fenetres;
}

juce::Path cheminMetalBobine (float rayon)
{
    juce::Path metal;
    metal.addEllipse (rectCercle ({}, rayon));
    // Even-odd filling makes the windows and the hub disc, each lying inside the outer disc, into
    // holes.
    metal.setUsingNonZeroWinding (false);
    metal.addPath (fenetresBobine (rayon));
    metal.addEllipse (rectCercle ({}, 0.3f * rayon));
    return metal;
}

juce::Colour couleurBaseBobine (bool droite)
{
    return juce::Colour (droite ? 0xfff1d488u : 0xffdfe2e5u);
}

juce::Colour couleurTeinteBobine (bool droite)
{
    return juce::Colour (droite ? 0xff8a5d16u : 0xff6b6f75u);
}

void dessinerBobine (juce::Graphics& g, float rayon, bool droite, const juce::Image& texture, float facteur)
{
    const float R = rayon;
    const auto fenetres = fenetresBobine (R);
    const auto metal = cheminMetalBobine (R);

    {
        // only the inner halves of the strokes show: they darken the pack at the window edges
        juce::Graphics::ScopedSaveState etat (g);
        // Clipped to the windows, each stroke shows only its inner half: the 16-unit stroke
        // darkens 8 units inside each window edge.
        g.reduceClipRegion (fenetres);
        g.setColour (noir.withAlpha (0.16f));
        g.strokePath (fenetres, juce::PathStrokeType (16.0f));
        g.setColour (noir.withAlpha (0.2f));
        g.strokePath (fenetres, juce::PathStrokeType (6.0f));
    }

    // A radial gradient from the centre out to R, with a middle stop added at 0.8.
    juce::ColourGradient teinte (melange (droite, 0.3f), 0.0f, 0.0f, melange (droite, 0.55f), R, 0.0f, true);
    teinte.addColour (0.8, melange (droite, 0.38f));
    g.setGradientFill (teinte);
    g.fillPath (metal);

    if (texture.isValid())
    {
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (metal);
        if (! g.isClipEmpty())
        {
            g.setOpacity (1.0f);
            const float w = (float) texture.getWidth();
            // The texture is centred by half its width on both axes; scaling by 1/facteur maps its
            // pixels back to design units.
            g.drawImageTransformed (texture,
                                    juce::AffineTransform::translation (-w / 2.0f, -w / 2.0f).scaled (1.0f / facteur));
        }
    }

    g.setColour (noir.withAlpha (0.5f));
    g.strokePath (metal, juce::PathStrokeType (1.1f));
    g.setColour (blanc.withAlpha (0.45f));
    // A light ring 2 units inside the rim, then the dark outline on the rim itself.
    g.drawEllipse (rectCercle ({}, R - 2.0f), 1.2f);
    g.setColour (noir.withAlpha (0.45f));
    g.drawEllipse (rectCercle ({}, R), 1.0f);

    // Screw radius: at R = 100, v = 2.2 units, with a 2.8-unit shadow.
    const float v = 0.022f * R;
    for (int k = 0; k < 3; ++k)
    {
        // π/3 past each window centre, so the screws sit midway on the metal arms, at 0.4R and
        // 0.86R: six screws.
        const float theta = pi / 3.0f + (float) k * 2.0f * pi / 3.0f;
        const auto u = directionAngle (theta);
        for (const float distance : { 0.4f * R, 0.86f * R })
        {
            const auto p = u * distance;
            g.setColour (noir.withAlpha (0.35f));
            g.fillEllipse (rectCercle (p, v + 0.6f));
            g.setColour (juce::Colour (0xffb9b8b5));
            g.fillEllipse (rectCercle (p, v));
            g.setColour (noir.withAlpha (0.55f));
            // The screw slot runs along the radius, 1.56v long and never thinner than 0.8.
            g.drawLine ({ p + u * (0.78f * v), p - u * (0.78f * v) }, std::max (0.26f * v, 0.8f));
        }
    }

    {
        juce::Graphics::ScopedSaveState etat (g);
        // Turned by π/3, the badge lands on the same arm as the first pair of screws, spanning
        // 0.53R to 0.73R between them.
        g.addTransform (juce::AffineTransform::rotation (pi / 3.0f));
        // The shadow square is 1.6 units larger and offset by (-0.2, +0.2); the max keeps its side
        // from going negative at tiny radii.
        const float cote = std::max (0.2f * R + 1.6f, 0.0f);
        g.setColour (noir.withAlpha (droite ? 0.3f : 0.35f));
        g.fillRoundedRectangle (-0.1f * R - 0.2f, -0.73f * R + 0.2f, cote, cote, 0.2f * R * 14.0f / 64.0f);
        dessinerBadge (g, { -0.1f * R, -0.73f * R, 0.2f * R, 0.2f * R }, 1.0f);
    }

    g.setColour (noir.withAlpha (0.45f));
    // A dark disc 0.013R wider than the hub cap outlines it.
    g.fillEllipse (rectCercle ({}, 0.298f * R));
    g.setGradientFill ({ blancCasse.interpolatedWith (juce::Colour (0xffb9b8b5), 0.4f), 0.0f, 0.0f, grisFonce,
                         0.285f * R, 0.0f, true });
    g.fillEllipse (rectCercle ({}, 0.285f * R));

    g.setColour (noir.withAlpha (0.35f));
    // Sixty ticks, one every 6°, from 0.255R to 0.282R.
    for (int j = 0; j < 60; ++j)
    {
        const auto u = directionAngle ((float) j * 2.0f * pi / 60.0f);
        g.drawLine ({ u * (0.255f * R), u * (0.282f * R) }, 0.6f);
    }

    g.setColour (grisFonce);
    for (int k = 0; k < 3; ++k)
    {
        juce::Path cle;
        // Each key straddles the hub cap's edge at 0.285R, from 0.2525R to 0.3275R above the
        // centre.
        cle.addRoundedRectangle (-0.025f * R, -0.3275f * R, 0.05f * R, 0.075f * R, 0.012f * R);
        g.fillPath (cle, juce::AffineTransform::rotation ((float) k * 2.0f * pi / 3.0f));
    }
}

void dessinerRayons (juce::Graphics& g, juce::Point<float> centre, float rayon, float angle)
{
    const float R = rayon;
    juce::Path fente;
    // Unlike the body, the slots are placed at centre; at angle 0 they line up with the screws and
    // the badge.
    fente.addRoundedRectangle (-0.0225f * R, -0.195f * R, 0.045f * R, 0.13f * R, 0.02f * R);
    g.setColour (juce::Colour (0xff26241f));
    for (int k = 0; k < 3; ++k)
        g.fillPath (
            fente,
            juce::AffineTransform::rotation (angle + pi / 3.0f + (float) k * 2.0f * pi / 3.0f).translated (centre));
}

void dessinerFlasque (juce::Graphics& g, juce::Point<float> centre, float rayon, bool droite,
                      const juce::Image& bobinage)
{
    const auto teinte = couleurTeinteBobine (droite);
    g.setGradientFill (
        { teinte.darker (0.75f), centre.x, centre.y, teinte.darker (0.35f), centre.x + rayon, centre.y, true });
    g.fillEllipse (rectCercle (centre, 0.985f * rayon));

    g.setOpacity (1.0f);
    if (! bobinage.isValid() || g.isClipEmpty())
        return;
    const float w = (float) bobinage.getWidth();
    // The pack image holds 3 pixels per design unit.
    g.drawImageTransformed (
        bobinage, juce::AffineTransform::translation (-w / 2.0f, -w / 2.0f).scaled (1.0f / 3.0f).translated (centre));
}
} // namespace korvane::dessin
