/*
 * Draws the VU meters: their geometry, the mapping from a level in dB to a needle angle, the dial
 * face and scale, the needle, and the glass laid over it. Every drawing step takes a
 * `GeometrieVu`, so the large meter and the small ones share one code path and differ only in
 * numbers. The face and scale go down first, the needle next, and the glass last, so that the
 * reflections and shading cover the needle.
 */
#include "editor/Vumetres.h"

#include "editor/ConstantesPanneau.h"
#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/Theme.h"

#include <algorithm>
#include <cmath>

namespace korvane::dessin
{
using theme::blanc;
using theme::noir;

namespace
{
const juce::Colour encreCadran { 0xff1c1712 };
const juce::Colour rougeCadran { 0xffc0221a };
} // namespace

GeometrieVu geometrieGrandVu()
{
    GeometrieVu m;
    m.cadre = rectGrandVu;
    m.pivot = pivotGrandVu();
    m.rayonEchelle = 104.0f;
    m.longueurAiguille = 124.0f;
    m.demiAngle = 0.74f;
    return m;
}

GeometrieVu geometriePetitVu (int indice)
{
    GeometrieVu m;
    m.cadre = rectPetitVu (indice);
    // The pivot sits 20.9 units below the frame, outside the face. `dessinerAiguille` clips to the
    // face, so only the upper part of the needle shows.
    m.pivot = { m.cadre.getCentreX(), m.cadre.getBottom() + 20.9f };
    m.rayonEchelle = 39.9f;
    m.longueurAiguille = 47.12f;
    m.demiAngle = 0.62f;
    return m;
}

// The dB value is first limited to −60..4, then turned into an amplitude scaled so that +3 dB
// gives about 1.0. For example, 0 dB gives 1/1.41254 ≈ 0.708, and +4 dB gives ≈ 1.12, which is
// clamped to 1.03 so the needle can overshoot slightly. −60 dB gives ≈ 0.0007, close to the rest
// position.
float deflexionVu (float db)
{
    const float limite = std::clamp (db, -60.0f, 4.0f);
    return std::clamp (std::pow (10.0f, limite / 20.0f) / 1.41254f, 0.0f, 1.03f);
}

// Deflection 0 maps to −demiAngle and deflection 1 maps to +demiAngle. On the large meter
// (half-angle 0.74), 0 dB gives 1.48 × 0.708 − 0.74 ≈ 0.31.
float angleVu (float db, float demiAngle)
{
    return 2.0f * demiAngle * deflexionVu (db) - demiAngle;
}

void dessinerCadranVu (juce::Graphics& g, const GeometrieVu& m, bool grand)
{
    const auto r = m.cadre;
    const float d = grand ? 3.0f : 2.5f;

    g.setColour (juce::Colour (0xff050505));
    // The bezel is the face enlarged by d on every side. `std::max` keeps the width and height
    // from going negative when the frame is empty.
    g.fillRoundedRectangle (r.getX() - d, r.getY() - d, std::max (r.getWidth() + 2.0f * d, 0.0f),
                            std::max (r.getHeight() + 2.0f * d, 0.0f), 3.0f);

    // warm paper, brightest a little above the middle
    const float k = grand ? 0.45f : 0.36f;
    // The radial gradient is centred at mid-width and k of the height down, and reaches its outer
    // colour at 1.1 widths across and at the bottom edge. The colour stop at 0.55 sets the middle
    // tone.
    juce::ColourGradient papier (juce::Colour (grand ? 0xffffcf7du : 0xfffff5dcu), r.getX() + 0.5f * r.getWidth(),
                                 r.getY() + k * r.getHeight(), juce::Colour (grand ? 0xffe0670fu : 0xffd2853au),
                                 r.getX() + 1.1f * r.getWidth(), r.getBottom(), true);
    papier.addColour (0.55, juce::Colour (grand ? 0xfffba443u : 0xfff8d68fu));
    g.setGradientFill (papier);
    g.fillRoundedRectangle (r, 2.0f);

    dessinerEchelleVu (g, m, grand);
}

void dessinerEchelleVu (juce::Graphics& g, const GeometrieVu& m, bool grand)
{
    const auto p = m.pivot;
    const float r = m.rayonEchelle;
    const auto theta = [&m] (float v) { return angleVu (v, m.demiAngle); };

    juce::Path arcNoir;
    // The ink arc spans −25 dB to 0 dB and the red band spans 0 dB to +3 dB, both on the scale
    // radius. The angles come from `angleVu`, so the scale and the needle always agree.
    arcNoir.addCentredArc (p.x, p.y, r, r, 0.0f, theta (-25.0f), theta (0.0f), true);
    g.setColour (encreCadran);
    g.strokePath (arcNoir, juce::PathStrokeType (grand ? 1.3f : 0.9f));

    juce::Path zoneRouge;
    zoneRouge.addCentredArc (p.x, p.y, r, r, 0.0f, theta (0.0f), theta (3.0f), true);
    g.setColour (rougeCadran);
    g.strokePath (zoneRouge, juce::PathStrokeType (grand ? 5.0f : 2.6f));

    const auto chiffres = policeSimple (12.5f, juce::Font::bold);
    for (const float v : { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f })
    {
        const bool majeure = v == -20.0f || v == -10.0f || v == -5.0f || v == 0.0f || v == 3.0f;
        // The small meters draw only the five major ticks, with no numbers or signs.
        if (! grand && ! majeure)
            continue;

        const auto couleur = v > 0.0f ? rougeCadran : encreCadran;
        const auto u = directionAngle (theta (v));
        const float t = grand ? (majeure ? 11.0f : 7.0f) : 4.5f;
        g.setColour (couleur);
        g.drawLine ({ p + u * r, p + u * (r + t) }, grand ? 1.4f : 0.9f);

        if (grand)
        {
            g.setFont (chiffres);
            const auto centre = p + u * (r + 20.0f);
            // Only the magnitude is printed, so −3 and +3 both read "3". The single minus and plus
            // signs drawn below tell the two sides apart.
            g.drawText (juce::String ((int) std::abs (v)), juce::Rectangle<float> (24.0f, 14.0f).withCentre (centre),
                        juce::Justification::centred, false);
        }
    }

    if (grand)
    {
        const auto signes = policeSimple (16.0f, juce::Font::bold);
        g.setFont (signes);
        // The minus sign is set just beyond the left end of the arc and the plus sign just beyond
        // the red end, each nudged down and outward by a fixed offset.
        const float thetaMoins = theta (-25.0f) - 0.02f;
        g.setColour (encreCadran);
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")),
                    juce::Rectangle<float> (16.0f, 16.0f)
                        .withCentre (p + directionAngle (thetaMoins) * (r + 8.0f) + juce::Point<float> (-6.0f, 10.0f)),
                    juce::Justification::centred, false);
        g.setColour (rougeCadran);
        g.drawText ("+",
                    juce::Rectangle<float> (16.0f, 16.0f)
                        .withCentre (p + directionAngle (theta (3.0f)) * (r + 8.0f) + juce::Point<float> (8.0f, 10.0f)),
                    juce::Justification::centred, false);
    }
}

void dessinerAiguille (juce::Graphics& g, const GeometrieVu& m, float db, float largeur)
{
    // The saved state undoes the clip to the face when the function returns, so later drawing is
    // not cut.
    juce::Graphics::ScopedSaveState etat (g);
    juce::Path face;
    face.addRoundedRectangle (m.cadre, 2.0f);
    g.reduceClipRegion (face);

    const auto p = m.pivot;
    const auto pointe = p + directionAngle (angleVu (db, m.demiAngle)) * m.longueurAiguille;
    // The shadow offset grows with the needle width. It is drawn before the needle so the needle
    // stays on top.
    const juce::Point<float> decalage (1.6f * largeur, 2.2f * largeur);

    g.setColour (noir.withAlpha (0.16f));
    g.drawLine ({ p + decalage, pointe + decalage }, largeur);
    g.setColour (juce::Colour (0xff15110d));
    g.drawLine ({ p, pointe }, largeur);
}

void dessinerVitre (juce::Graphics& g, juce::Rectangle<float> r)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const auto transparentNoir = juce::Colour (0x00000000);
    const auto transparentBlanc = juce::Colour (0x00ffffff);

    // Three dark gradients shade the glass: the top 30% of the height, and 10% of the width at
    // each side edge.
    g.setGradientFill ({ noir.withAlpha (0.42f), 0.0f, y, transparentNoir, 0.0f, y + 0.3f * h, false });
    g.fillRect (r);
    g.setGradientFill ({ noir.withAlpha (0.22f), x, 0.0f, transparentNoir, x + 0.1f * w, 0.0f, false });
    g.fillRect (r);
    g.setGradientFill ({ noir.withAlpha (0.22f), x + w, 0.0f, transparentNoir, x + w - 0.1f * w, 0.0f, false });
    g.fillRect (r);

    // fixed in user space, so the glints run on across every glass of the panel
    juce::ColourGradient reflets (transparentBlanc, 0.0f, 0.0f, transparentBlanc, 1000.0f, 360.0f, false);
    reflets.addColour (0.16, transparentBlanc);
    reflets.addColour (0.21, blanc.withAlpha (0.14f));
    reflets.addColour (0.27, transparentBlanc);
    reflets.addColour (0.52, transparentBlanc);
    reflets.addColour (0.56, blanc.withAlpha (0.09f));
    reflets.addColour (0.61, transparentBlanc);
    reflets.addColour (0.67, transparentBlanc);
    reflets.addColour (0.71, blanc.withAlpha (0.1f));
    reflets.addColour (0.76, transparentBlanc);
    g.setGradientFill (reflets);
    g.fillRect (r);

    juce::Path reflet;
    reflet.startNewSubPath (x, y);
    reflet.lineTo (x + w, y);
    reflet.lineTo (x + w, y + 0.18f * h);
    // The highlight covers the top edge and curves down to 48% of the height in the middle, fading
    // out over that same depth.
    reflet.quadraticTo (x + 0.5f * w, y + 0.48f * h, x, y + 0.3f * h);
    reflet.closeSubPath();
    g.setGradientFill ({ blanc.withAlpha (0.3f), x, y, transparentBlanc, x, y + 0.48f * h, false });
    g.fillPath (reflet);

    g.setColour (noir.withAlpha (0.25f));
    g.drawRoundedRectangle (r, 2.0f, 0.8f);
}

void dessinerAiguillePetitVu (juce::Graphics& g, const GeometrieVu& m, float db)
{
    dessinerAiguille (g, m, db, 0.9f);
    dessinerVitre (g, m.cadre);
}

void dessinerDessusGrandVu (juce::Graphics& g)
{
    // the cap over the face's lower edge, lit from the upper left, cut by the face
    const auto c = centreCapuchonGrandVu();
    const juce::Point<float> lumiere (rectGrandVu.getCentreX(), rectGrandVu.getBottom());
    // The light point is the middle of the face's bottom edge. The gradient runs 8 units up-left
    // to 8 units down-right of it.
    g.setGradientFill ({ theme::blancCasse, lumiere - juce::Point<float> (8.0f, 8.0f), grisFonce,
                         lumiere + juce::Point<float> (8.0f, 8.0f), false });
    {
        juce::Graphics::ScopedSaveState etat (g);
        // Clipping to the face leaves visible only the part of the 18-unit cap that lies inside
        // the face.
        g.reduceClipRegion (rectGrandVu.toNearestInt());
        g.fillEllipse (c.x - 9.0f, c.y - 9.0f, 18.0f, 18.0f);
    }
    dessinerVitre (g, rectGrandVu);
}

void dessinerGrandVu (juce::Graphics& g, float db)
{
    // The needle is drawn before the cap and glass so that both cover its pivot end.
    dessinerAiguille (g, geometrieGrandVu(), db, 1.5f);
    dessinerDessusGrandVu (g);
}
} // namespace korvane::dessin
