/*
 * Draws the header logo, the badge and the printed name using the shared fonts and theme colours.
 * dessinerEntete puts a badge through dessinerBadge and then writes the upper-cased name to its
 * right. With a null Graphics it only returns its width, so callers can lay out before they draw.
 * Sizes scale from one value: taille for the header, one 64th of the zone's smaller side for the
 * badge, and hauteur for the name.
 */
#include "editor/Marque.h"

#include "editor/Polices.h"
#include "editor/Theme.h"

#include <algorithm>

namespace korvane::dessin
{
using theme::blanc;

float dessinerEntete (juce::Graphics* g, juce::Point<float> origine, float taille, juce::Colour couleur)
{
    const float s = taille;
    // The badge is a 1.9·s square and the text starts 0.6·s past it. With taille 14, the side is
    // 26.6 and the text begins 35 units right of the origin.
    const float cote = 1.9f * s;
    const auto police = policeFuturaGras (1.5f * s, 0.1f);
    const juce::String nom = juce::String (KORVANE_NOM).toUpperCase();
    const float largeur = police.getStringWidthFloat (nom);
    const float xTexte = origine.x + cote + 0.6f * s;

    if (g != nullptr)
    {
        dessinerBadge (*g, { origine.x, origine.y - 0.95f * s, cote, cote }, 0.6f);
        g->setColour (couleur);
        g->setFont (police);
        g->drawText (nom, juce::Rectangle<float> (xTexte, origine.y - 1.1f * s, largeur + 4.0f, 2.2f * s),
                     juce::Justification::centredLeft, false);
    }
    // The width runs from the left edge to the end of the text and leaves out the 4 units of slack
    // in the drawing rectangle. It depends only on the font, so it is the same whether or not g is
    // null.
    return xTexte + largeur - origine.x;
}

void dessinerBadge (juce::Graphics& g, juce::Rectangle<float> zone, float brillance)
{
    // u is one 64th of the smaller side, so the mark is laid out on a 64-unit grid and stays
    // square. A 128×64 zone gives u = 1 and a 64-unit square centred in it.
    const float u = std::min (zone.getWidth(), zone.getHeight()) / 64.0f;
    const auto c = zone.getCentre();
    const float S = 64.0f * u;
    const juce::Rectangle<float> q (c.x - S / 2.0f, c.y - S / 2.0f, S, S);
    const float coin = 14.0f * u;

    g.setColour (juce::Colour (0xff0a0a0a));
    g.fillRoundedRectangle (q, coin);

    // A brillance of 0 skips the sheen and the rim. The sheen's gradient fades to transparent
    // white halfway down the badge.
    if (brillance > 0.0f)
    {
        g.setGradientFill ({ blanc.withAlpha (0.12f * brillance), 0.0f, q.getY(), juce::Colour (0x00ffffff), 0.0f,
                             q.getY() + S / 2.0f, false });
        g.fillRoundedRectangle (q, coin);
        g.setColour (blanc.withAlpha (0.24f * brillance));
        // The rim is inset by 0.4 so its stroke sits on the fill, and its size is clamped at 0 for
        // tiny badges.
        const float bord = std::max (0.0f, S - 0.8f);
        g.drawRoundedRectangle (q.getX() + 0.4f, q.getY() + 0.4f, bord, bord, coin, std::max (0.6f, 1.2f * u));
    }

    g.setColour (blanc);
    juce::Path pic;
    pic.startNewSubPath (c.x - 15.54f * u, c.y + 14.8f * u);
    pic.lineTo (c.x, c.y - 14.8f * u);
    pic.lineTo (c.x + 15.54f * u, c.y + 14.8f * u);
    g.strokePath (pic, juce::PathStrokeType (6.66f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    const float diametre = 8.14f * u;
    g.fillEllipse (c.x - diametre / 2.0f, c.y + 6.66f * u - diametre / 2.0f, diametre, diametre);
}

void dessinerMarque (juce::Graphics& g, juce::Point<float> centre, float hauteur, juce::Colour couleur)
{
    const float h = hauteur;
    g.setColour (couleur);
    g.setFont (policeFuturaGras (h, 0.32f));
    g.drawText ("KORVANE", juce::Rectangle<float> (centre.x - 6.0f * h, centre.y - 0.8f * h, 12.0f * h, 1.6f * h),
                juce::Justification::centred, false);
}
} // namespace korvane::dessin
