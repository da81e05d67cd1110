/*
 * Paints the still front panel of the editor in a 1000 × 1060 space through a fixed sequence of
 * file-local helpers. dessinerFacade fills the rounded plate, clips to it, then calls the helpers,
 * so each layer covers the ones painted before it. Brushed, radial and plate textures come from
 * the editor's imageEnCache under small integer keys and are stretched into their areas. The
 * comments mark needles, glass and the live small meters' parts as left to the animated layer.
 */
#include "editor/SorvettaEditor.h"

#include "editor/Bobines.h"
#include "editor/ConstantesPanneau.h"
#include "editor/Marque.h"
#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/Textures.h"
#include "editor/Theme.h"
#include "editor/Vumetres.h"

#include <algorithm>

using namespace korvane::dessin;
using korvane::theme::ambreAccent;
using korvane::theme::blanc;
using korvane::theme::blancCasse;
using korvane::theme::brun;
using korvane::theme::creme;
using korvane::theme::encre;
using korvane::theme::noir;

namespace
{
using P = juce::Point<float>;
using R = juce::Rectangle<float>;

// Zero-alpha ends for fades: black for shadows, white for highlights.
const juce::Colour noirTransparent { 0x00000000 };
const juce::Colour blancTransparent { 0x00ffffff };

// A straight gradient from a at depuis to b at vers; the final false selects a linear rather than
// a radial gradient.
juce::ColourGradient lineaire (juce::Colour a, P depuis, juce::Colour b, P vers)
{
    return { a, depuis, b, vers, false };
}

void ligne (juce::Graphics& g, P depuis, P vers, float epaisseur)
{
    g.drawLine ({ depuis, vers }, epaisseur);
}

void texteCentre (juce::Graphics& g, const juce::String& texte, R zone)
{
    g.drawText (texte, zone, juce::Justification::centred, false);
}

void dessinerBrasTension (juce::Graphics& g, P pivot, P bout)
{
    // The shadow is the same line offset by (2, 4) and one unit wider, drawn first so the arm
    // covers it.
    const P ombre (2.0f, 4.0f);
    g.setColour (noir.withAlpha (0.3f));
    ligne (g, pivot + ombre, bout + ombre, 11.0f);
    // Shaded vertically around the pivot, lighter 6 above it and darker 6 below, whatever the
    // arm's direction.
    g.setGradientFill (lineaire (juce::Colour (0xff6a6865), pivot + P (0.0f, -6.0f), juce::Colour (0xff2c2b29),
                                 pivot + P (0.0f, 6.0f)));
    ligne (g, pivot, bout, 10.0f);
    dessinerDisqueDoux (g, pivot, 13.0f, 5.0f, 0.35f, { 1.5f, 3.0f });
    g.setGradientFill (lineaire (juce::Colour (0xff4c4a47), pivot - P (12.0f, 12.0f), juce::Colour (0xff1a1918),
                                 pivot + P (12.0f, 12.0f)));
    // The round boss at the pivot, radius 13, lit from top-left to bottom-right, then its central
    // screw.
    g.fillEllipse (rectCercle (pivot, 13.0f));
    dessinerVis (g, pivot, 4.5f, 0.4f);
}

/** A brushed texture of the key table, stretched into the area it was made for. */
void dessinerBrossee (juce::Graphics& g, SorvettaEditor& editeur, int cle, const R& zone, juce::uint32 a,
                      juce::uint32 b, int graine, float grain, float reflet)
{
    // Every call site in this file passes a different key, 1 to 5, one per brushed surface; the
    // builder gets the zone by reference and the other values by copy.
    dessinerImageDans (
        g,
        editeur.imageEnCache (
            cle, [&zone, a, b, graine, grain,
                  reflet] { return textureBrossee (zone, juce::Colour (a), juce::Colour (b), graine, grain, reflet); }),
        zone);
}

/** The meter bridge: band, well, rules and the 24 small meters. */
void dessinerPont (juce::Graphics& g, SorvettaEditor& editeur)
{
    // meter-bridge band, well and rules
    dessinerBrossee (g, editeur, 1, { 24.0f, 0.0f, 952.0f, 116.0f }, 0xff383633, 0xff151413, 5, 1.5f, 0.45f);
    // The recessed well inside the band is 10 narrower on each side (34 to 966) and starts 6 down,
    // with corners of radius 5.
    g.setColour (juce::Colour (0xff070606));
    g.fillRoundedRectangle (34.0f, 6.0f, 932.0f, 103.0f, 5.0f);
    g.setColour (noir.withAlpha (0.7f));
    // A dark line along the well's top edge and a faint light one along its bottom make it read as
    // an inset lip.
    g.fillRect (39.0f, 5.2f, 922.0f, 1.0f);
    g.setColour (blanc.withAlpha (0.13f));
    g.fillRect (39.0f, 109.0f, 922.0f, 1.0f);
    g.setColour (juce::Colour (0xff1b1a19));
    // A 3-unit bar across the well, from y 56 to 59.
    g.fillRect (34.0f, 56.0f, 932.0f, 3.0f);

    // the small meters; the live ones get needle and glass from the animated layer
    const auto policeNumero = policeSimple (10.5f, juce::Font::bold);
    // Each meter gets a warm radial glow reaching three quarters of its width from its centre, its
    // dial, its number counted from 1, and the brand mark 5 above its bottom edge.
    for (int i = 0; i < nombrePetitsVu; ++i)
    {
        const auto m = geometriePetitVu (i);
        const auto r = m.cadre;
        const auto c = r.getCentre();
        g.setGradientFill ({ juce::Colour (0xffffb04a).withAlpha (0.16f),
                             c,
                             noirTransparent,
                             { c.x + 0.75f * r.getWidth(), c.y },
                             true });
        g.fillRect (r.expanded (10.0f));
        dessinerCadranVu (g, m, false);
        g.setColour (juce::Colour (0xff3b2a14));
        g.setFont (policeNumero);
        g.drawText (juce::String (i + 1), r.reduced (4.0f, 2.0f), juce::Justification::topLeft, false);
        dessinerMarque (g, { c.x, r.getBottom() - 5.0f }, 4.6f, juce::Colour (0xff3b2a14).withAlpha (0.75f));
        // Meters from index petitsVuVivants on get a still needle at -60 painted here.
        if (i >= petitsVuVivants)
            dessinerAiguillePetitVu (g, m, -60.0f);
    }
}

/** The upper face under the bridge, with its edge, shadow and engraved line. */
void dessinerFaceHaute (juce::Graphics& g, SorvettaEditor& editeur)
{
    // A 4-unit bevel between the bridge and the upper face, light at y 115 fading to dark at 120;
    // it overlaps the bridge band's last unit, since the band ends at 116.
    g.setGradientFill (lineaire (blancCasse, { 0.0f, 115.0f }, grisFonce, { 0.0f, 120.0f }));
    g.fillRect (24.0f, 115.0f, 952.0f, 4.0f);
    dessinerBrossee (g, editeur, 2, { 24.0f, 119.0f, 952.0f, 597.0f }, 0xffdddbd7, 0xffaeaba6, 11, 1.0f, 1.0f);
    // The bridge's shadow: 0.42 black fading out over the face's first 16 units.
    g.setGradientFill (lineaire (noir.withAlpha (0.42f), { 0.0f, 119.0f }, noirTransparent, { 0.0f, 135.0f }));
    g.fillRect (24.0f, 119.0f, 952.0f, 16.0f);
    g.setColour (noir.withAlpha (0.4f));
    // The engraved line is a dark 1.3-unit stroke with a light 0.9 one right under it, so it reads
    // as a groove lit from above.
    g.fillRect (24.0f, 540.3f, 952.0f, 1.3f);
    g.setColour (blanc.withAlpha (0.55f));
    g.fillRect (24.0f, 541.6f, 952.0f, 0.9f);
}

/** The reels' back flanges and tape packs. */
void dessinerFlasques (juce::Graphics& g, SorvettaEditor& editeur)
{
    // back flanges and the still tape packs, seen later through the turning windows
    for (const auto& c : centresBobines)
        dessinerDisqueDoux (g, c, rayonBobine, 22.0f, 0.46f, { 6.0f, 12.0f });
    // A soft dark ring 6 wider than the reel on every side.
    g.setColour (noir.withAlpha (0.2f));
    for (const auto& c : centresBobines)
        g.fillEllipse (rectCercle (c, rayonBobine + 6.0f));
    // The texture radii are 164.64 = 0.84·196 and 109.76 = 0.56·196, the same pack radii the
    // tape's end points use; keys 20 and 21 keep the two images apart.
    dessinerFlasque (g, centresBobines[0], rayonBobine, false,
                     editeur.imageEnCache (20, [] { return textureRadiale (164.64f, 81); }));
    dessinerFlasque (g, centresBobines[1], rayonBobine, true,
                     editeur.imageEnCache (21, [] { return textureRadiale (109.76f, 83); }));
}

/** The tape counter's window and its label. */
void dessinerFenetreCompteur (juce::Graphics& g)
{
    g.setColour (encre.withAlpha (0.8f));
    g.setFont (policeDefaut (10.5f, 0.3f));
    // The label is centred 11 above the window's top edge, in a 160 × 14 box.
    texteCentre (g, "TAPE TIME",
                 R (160.0f, 14.0f).withCentre ({ rectCompteur.getCentreX(), rectCompteur.getY() - 11.0f }));
    // The case is the window grown by 5 on each side: a drop shadow, a near-black body, then a rim
    // shaded from light at its top to dark at its bottom.
    const auto boitier = rectCompteur.expanded (5.0f);
    dessinerOmbrePortee (g, boitier, 6.0f, 8.0f, 0.4f, { 1.5f, 3.5f });
    g.setColour (juce::Colour (0xff0c0b0a));
    g.fillRoundedRectangle (boitier, 6.0f);
    g.setGradientFill (lineaire (blancCasse, { 0.0f, boitier.getY() }, grisFonce, { 0.0f, boitier.getBottom() }));
    g.drawRoundedRectangle (boitier, 6.0f, 1.4f);
    g.setColour (juce::Colour (0xff1a0804));
    g.fillRoundedRectangle (rectCompteur, 3.0f);
    // the window's inner shadow, ten units down from its top
    const float haut = rectCompteur.getY();
    g.setGradientFill (lineaire (noir.withAlpha (0.6f), { 0.0f, haut }, noirTransparent, { 0.0f, haut + 10.0f }));
    g.fillRoundedRectangle (rectCompteur, 3.0f);
}

/** The four lamp sockets and their labels. */
void dessinerSoclesVoyants (juce::Graphics& g)
{
    // The labels follow the order of voyantsAllumes' four values: 7.5, 15, 30, PLAY.
    const char* const etiquettesVoyants[] { "7.5", "15", "30", "PLAY" };
    for (int k = 0; k < 4; ++k)
    {
        const auto c = centresVoyants[k];
        // Each socket is a shadowed disc of radius 8.5 with a diagonal metal gradient and a
        // near-black well of radius 6.8 inside. Its label sits in a 40 × 12 box starting 10 below
        // the centre.
        dessinerDisqueDoux (g, c, 8.5f, 3.0f, 0.35f, { 0.8f, 1.6f });
        g.setGradientFill (lineaire (blancCasse, c - P (8.0f, 8.0f), grisFonce, c + P (8.0f, 8.0f)));
        g.fillEllipse (rectCercle (c, 8.5f));
        g.setColour (juce::Colour (0xff0b0a09));
        g.fillEllipse (rectCercle (c, 6.8f));
        g.setColour (encre);
        g.setFont (policeDefaut (9.5f, 0.1f));
        texteCentre (g, etiquettesVoyants[k], { c.x - 20.0f, c.y + 10.0f, 40.0f, 12.0f });
    }
}

/** The tension arms, the slanted arm and its boss. */
void dessinerBras (juce::Graphics& g)
{
    // The arm tips at (74, 600) and (926, 600) are where dessinerGuides later puts rollers, which
    // then cover them.
    dessinerBrasTension (g, { 128.0f, 556.0f }, { 74.0f, 600.0f });
    dessinerBrasTension (g, { 872.0f, 556.0f }, { 926.0f, 600.0f });
    // The slanted arm's shadow is its own line offset by (2, 4) and one unit wider, as for the
    // tension arms.
    g.setColour (noir.withAlpha (0.3f));
    ligne (g, { 686.0f, 682.0f }, { 758.0f, 702.0f }, 16.0f);
    g.setGradientFill (
        lineaire (juce::Colour (0xff5d5b58), { 0.0f, 670.0f }, juce::Colour (0xff252422), { 0.0f, 706.0f }));
    ligne (g, { 684.0f, 678.0f }, { 756.0f, 698.0f }, 15.0f);
    dessinerVis (g, { 756.0f, 698.0f }, 6.0f, 0.3f);
    // The boss disc, 52 across and centred at (684, 640); dessinerGuides adds its cap later.
    dessinerDisqueDoux (g, { 684.0f, 640.0f }, 26.0f, 8.0f, 0.4f, { 2.0f, 4.0f });
    g.setGradientFill (
        lineaire (juce::Colour (0xff4a4845), { 658.0f, 614.0f }, juce::Colour (0xff141312), { 710.0f, 666.0f }));
    g.fillEllipse (658.0f, 614.0f, 52.0f, 52.0f);
}

/** The head block, the brand strip above it and the three heads. */
void dessinerTetes (juce::Graphics& g, SorvettaEditor& editeur)
{
    // head block
    const R blocTetes { 386.0f, 566.0f, 228.0f, 80.0f };
    // The head block is 228 × 80, with a drop shadow, a dark vertical gradient and a faint outline
    // inset half a unit.
    dessinerOmbrePortee (g, blocTetes, 9.0f, 16.0f, 0.55f, { 3.0f, 8.0f });
    g.setGradientFill (
        lineaire (juce::Colour (0xff3d3b38), { 0.0f, 566.0f }, juce::Colour (0xff121110), { 0.0f, 646.0f }));
    g.fillRoundedRectangle (blocTetes, 9.0f);
    g.setGradientFill (lineaire (blanc.withAlpha (0.18f), { 0.0f, 566.0f }, blancTransparent, { 0.0f, 646.0f }));
    g.drawRoundedRectangle (386.5f, 566.5f, 227.0f, 79.0f, 9.0f, 1.0f);

    // brand strip above the heads, the word embossed
    const R bandeau { 378.0f, 552.0f, 244.0f, 32.0f };
    dessinerOmbrePortee (g, bandeau, 7.0f, 12.0f, 0.55f, { 2.0f, 6.0f });
    {
        // The save state ends with this block, so the rounded clip applies only to the brushed
        // fill.
        juce::Graphics::ScopedSaveState etat (g);
        juce::Path forme;
        forme.addRoundedRectangle (bandeau, 7.0f);
        g.reduceClipRegion (forme);
        dessinerBrossee (g, editeur, 3, bandeau, 0xffeae8e4, 0xff98948e, 31, 1.3f, 1.2f);
    }
    g.setGradientFill (lineaire (blanc.withAlpha (0.85f), { 0.0f, 552.0f }, noir.withAlpha (0.55f), { 0.0f, 584.0f }));
    g.drawRoundedRectangle (378.6f, 552.6f, 242.8f, 30.8f, 7.0f, 1.2f);
    g.setFont (policeFuturaGras (14.0f, 0.55f));
    // The word is drawn twice: a light copy 0.9 lower, then the ink copy on top, leaving a light
    // edge under the letters for the embossed look.
    g.setColour (blanc.withAlpha (0.75f));
    texteCentre (g, "KORVANE", { 378.0f, 552.9f, 244.0f, 32.0f });
    g.setColour (encre.withAlpha (0.8f));
    texteCentre (g, "KORVANE", bandeau);

    // the three heads
    const std::pair<float, const char*> tetes[] { { 452.0f, "ERASE" }, { 500.0f, "SYNC" }, { 548.0f, "REPRO" } };
    // Each head has a dark backing 40 × 52 sticking out 3 past each side, and a metal face 34 ×
    // 58. It also has a 1.2-wide dark slit from y 640 to 652 on its centre line, and its name near
    // the top.
    for (const auto& [x, nom] : tetes)
    {
        const float x0 = x - 17.0f;
        g.setGradientFill (
            lineaire (juce::Colour (0xff35332f), { x0, 0.0f }, juce::Colour (0xff141311), { x0 + 34.0f, 0.0f }));
        g.fillRoundedRectangle (x0 - 3.0f, 596.0f, 40.0f, 52.0f, 3.0f);
        juce::Path face;
        // The four flags round only the bottom-left and bottom-right corners, leaving the top
        // square.
        face.addRoundedRectangle (x0, 596.0f, 34.0f, 58.0f, 13.0f, 13.0f, false, false, true, true);
        g.setGradientFill (lineaire (blancCasse, { x0, 596.0f }, grisFonce, { x0 + 34.0f, 654.0f }));
        g.fillPath (face);
        g.setColour (noir.withAlpha (0.45f));
        g.strokePath (face, juce::PathStrokeType (0.8f));
        g.setColour (juce::Colour (0xff2a1a0a));
        g.fillRect (x - 0.6f, 640.0f, 1.2f, 12.0f);
        g.setColour (encre.withAlpha (0.65f));
        g.setFont (policeDefaut (8.0f, 0.05f));
        texteCentre (g, nom, { x - 23.0f, 604.0f, 46.0f, 10.0f });
    }
}

/** The tape's path. */
void dessinerBande (juce::Graphics& g)
{
    // the tape, from pack to pack (90.36 = 255 − 0.84·196, 854.76 = 745 + 0.56·196)
    juce::Path trajet;
    trajet.startNewSubPath (90.36f, 338.0f);
    for (const P p : { P (58.0f, 600.0f), P (66.0f, 613.76f), P (78.0f, 616.0f), P (292.0f, 652.0f), P (790.0f, 652.0f),
                       P (922.0f, 616.0f), P (934.0f, 613.76f), P (942.0f, 600.0f), P (854.76f, 338.0f) })
        trajet.lineTo (p);
    // Corners are rounded with radius 10, so the straight segments bend smoothly around the
    // rollers and posts.
    const auto bande = trajet.createPathWithRoundedCorners (10.0f);
    // Butt caps end the stroke flush at the first and last points instead of past them.
    const auto trait = [] (float e) {
        return juce::PathStrokeType (e, juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    };
    // Three passes: a shadow 5 wide offset by (1.5, 3), the dark body 4.2 wide, then a highlight
    // 1.2 wide shifted 1 up.
    g.setColour (noir.withAlpha (0.35f));
    g.strokePath (bande, trait (5.0f), juce::AffineTransform::translation (1.5f, 3.0f));
    g.setColour (juce::Colour (0xff4a3322));
    g.strokePath (bande, trait (4.2f));
    g.setColour (brun.withAlpha (0.6f));
    g.strokePath (bande, trait (1.2f), juce::AffineTransform::translation (0.0f, -1.0f));
}

/** Rollers, guide posts, the boss's cap and the slanted arm's hub. */
void dessinerGuides (juce::Graphics& g)
{
    // rollers and guide posts
    dessinerGalet (g, { 74.0f, 600.0f }, 16.0f);
    // The tape's points (58, 600) and (942, 600) lie 16 outside the arm-tip rollers, on their
    // edges. The big rollers have radius 24 and sit 24 above the tape's corners at y 652, so the
    // tape runs along their bottoms.
    dessinerGalet (g, { 926.0f, 600.0f }, 16.0f);
    dessinerGalet (g, { 292.0f, 628.0f }, 24.0f);
    dessinerGalet (g, { 790.0f, 628.0f }, 24.0f);
    // Guide posts of radius 6, one on each side of the head block.
    for (const P c : { P (372.0f, 646.0f), P (628.0f, 646.0f) })
    {
        dessinerDisqueDoux (g, c, 6.0f, 3.0f, 0.4f, { 1.0f, 2.0f });
        g.setGradientFill (lineaire (blanc, c - P (4.0f, 4.0f), grisFonce, c + P (5.0f, 5.0f)));
        g.fillEllipse (rectCercle (c, 6.0f));
    }

    // cap of the boss, hub of the slanted arm
    g.setGradientFill (lineaire (blanc, { 678.0f, 634.0f }, juce::Colour (0xff6d6b67), { 692.0f, 648.0f }));
    g.fillEllipse (673.0f, 629.0f, 22.0f, 22.0f);
    g.setColour (noir.withAlpha (0.4f));
    g.drawEllipse (673.0f, 629.0f, 22.0f, 22.0f, 0.8f);
    // The hub at (684, 678), the slanted arm's start, is stacked as a soft disc, a dark disc 52
    // across, a faint ring, a metal disc of radius 10 and a screw.
    dessinerDisqueDoux (g, { 684.0f, 678.0f }, 26.0f, 8.0f, 0.45f, { 2.5f, 5.0f });
    g.setGradientFill (
        lineaire (juce::Colour (0xff3a3836), { 664.0f, 654.0f }, juce::Colour (0xff080808), { 704.0f, 702.0f }));
    g.fillEllipse (658.0f, 652.0f, 52.0f, 52.0f);
    g.setColour (blanc.withAlpha (0.08f));
    g.drawEllipse (663.0f, 657.0f, 42.0f, 42.0f, 1.0f);
    dessinerDisqueMetal (g, { 684.0f, 678.0f }, 10.0f, 1.0f);
    dessinerVis (g, { 684.0f, 678.0f }, 3.0f, 0.9f);
}

/** The lower face with its separator and grooves. */
void dessinerFaceBasse (juce::Graphics& g, SorvettaEditor& editeur)
{
    // A 4-unit dark separator from y 715 to 719, then the lower brushed face from 719 to 1050 with
    // 12 units of shadow under the separator.
    g.setColour (juce::Colour (0xff0b0a09));
    g.fillRect (24.0f, 715.0f, 952.0f, 4.0f);
    dessinerBrossee (g, editeur, 4, { 24.0f, 719.0f, 952.0f, 331.0f }, 0xffd4d1cb, 0xffa6a29c, 23, 1.0f, 0.8f);
    g.setGradientFill (lineaire (noir.withAlpha (0.34f), { 0.0f, 719.0f }, noirTransparent, { 0.0f, 731.0f }));
    g.fillRect (24.0f, 719.0f, 952.0f, 12.0f);
    // Grooves at x 358 and 640, from y 740 to 1030: a dark line with a light one 1 unit to its
    // right.
    for (const float x : { 358.0f, 640.0f })
    {
        g.setColour (encre.withAlpha (0.35f));
        ligne (g, { x, 740.0f }, { x, 1030.0f }, 1.0f);
        g.setColour (blanc.withAlpha (0.35f));
        ligne (g, { x + 1.0f, 740.0f }, { x + 1.0f, 1030.0f }, 0.8f);
    }
}

/** The monitor plate. */
void dessinerPlaqueEcoute (juce::Graphics& g, SorvettaEditor& editeur, bool son11)
{
    // monitor plate with the brand, the product name and the 1.1 badge
    const R plaqueEcoute { 36.0f, 744.0f, 300.0f, 104.0f };
    // The rounded clip in the next block limits the brushed fill to the plate's shape; the outline
    // and text are drawn after it is restored.
    dessinerOmbrePortee (g, plaqueEcoute, 6.0f, 14.0f, 0.55f, { 2.0f, 6.0f });
    {
        juce::Graphics::ScopedSaveState etat (g);
        juce::Path forme;
        forme.addRoundedRectangle (plaqueEcoute, 6.0f);
        g.reduceClipRegion (forme);
        dessinerBrossee (g, editeur, 5, plaqueEcoute, 0xff2e2c2a, 0xff0d0c0b, 53, 1.6f, 0.7f);
    }
    g.setGradientFill (lineaire (blanc.withAlpha (0.38f), { 0.0f, 744.0f }, noir.withAlpha (0.6f), { 0.0f, 848.0f }));
    g.drawRoundedRectangle (36.6f, 744.6f, 298.8f, 102.8f, 6.0f, 1.2f);
    g.setColour (creme.withAlpha (0.92f));
    g.setFont (policeFutura (15.0f, 0.34f));
    g.drawText ("KORVANE", R (60.0f, 757.0f, 190.0f, 18.0f), juce::Justification::centredLeft, false);
    // The amber accent bar sits on a shadow copy 0.8 lower.
    g.setColour (noir.withAlpha (0.5f));
    g.fillRect (61.0f, 780.8f, 28.0f, 2.0f);
    g.setColour (ambreAccent);
    g.fillRect (61.0f, 780.0f, 28.0f, 2.0f);
    g.setColour (creme);
    g.setFont (policeFuturaGras (42.0f, 0.1f));
    // The product name is taken from KORVANE_NOM and upper-cased.
    g.drawText (juce::String (KORVANE_NOM).toUpperCase(), R (58.0f, 783.0f, 240.0f, 42.0f),
                juce::Justification::centredLeft, false);
    g.setColour (creme.withAlpha (0.55f));
    g.setFont (policeDefaut (8.5f, 0.18f));
    g.drawText ("MULTITRACK TAPE RECORDER", R (60.0f, 826.0f, 200.0f, 12.0f), juce::Justification::centredLeft, false);
    // The badge appears only when son11 is true, which dessinerFacade passes as versionSon == 1.
    if (son11)
    {
        const R badge { 264.0f, 756.0f, 60.0f, 18.0f };
        g.setColour (ambreAccent);
        g.fillRoundedRectangle (badge, 4.0f);
        g.setColour (juce::Colour (0xff1c1206));
        g.setFont (policeDefaut (10.5f, 0.12f));
        texteCentre (g, "SON 1.1", badge);
    }
}

/** The big VU's bezel and face. */
void dessinerCadranGrandVu (juce::Graphics& g)
{
    // big VU face; its needle, cap and glass belong to the animated layer
    const auto grand = geometrieGrandVu();
    const auto lunette = lunetteGrandVu();
    const auto centre = rectGrandVu.getCentre();
    // Vertical gradient ends at the bezel's top and bottom, shared by the fill and the rim.
    const juce::Point<float> hautLunette (0.0f, lunette.getY()), basLunette (0.0f, lunette.getBottom());
    dessinerOmbrePortee (g, lunette, 9.0f, 16.0f, 0.6f, { 2.0f, 7.0f });
    g.setGradientFill (lineaire (juce::Colour (0xff2b2927), hautLunette, juce::Colour (0xff0a0a09), basLunette));
    g.fillRoundedRectangle (lunette, 9.0f);
    g.setGradientFill (lineaire (blancCasse, hautLunette, grisFonce, basLunette));
    g.drawRoundedRectangle (lunette.reduced (1.0f), 9.0f, 1.6f);
    // A warm glow from the face's centre out to the right edge of the face grown by 8.
    const auto halo = rectGrandVu.expanded (8.0f);
    g.setGradientFill (
        { juce::Colour (0xffffb04a).withAlpha (0.2f), centre, noirTransparent, { halo.getRight(), centre.y }, true });
    g.fillRoundedRectangle (halo, 6.0f);
    dessinerCadranVu (g, grand, true);
    g.setColour (juce::Colour (0xff1c1712));
    g.setFont (policeSimple (22.0f, juce::Font::bold));
    // The VU label sits in a 60 × 24 box, 18 below the face's centre.
    texteCentre (g, "VU", R (60.0f, 24.0f).withCentre (centre + juce::Point<float> (0.0f, 18.0f)));
    dessinerMarque (g, { centre.x, rectGrandVu.getBottom() - 13.0f }, 7.5f, juce::Colour (0xff1c1712).withAlpha (0.7f));
    // Bezel screws sit 7 outside the face's left and right edges, level with its centre.
    dessinerVis (g, { rectGrandVu.getX() - 7.0f, centre.y }, 3.2f, 0.4f);
    dessinerVis (g, { rectGrandVu.getRight() + 7.0f, centre.y }, 3.2f, 0.4f);
}

/** The side cheeks. */
void dessinerJoues (juce::Graphics& g, SorvettaEditor& editeur)
{
    for (int k = 0; k < 2; ++k)
    {
        // The left cheek covers x 0 to 24 and the right one 976 to 1000, both full height; keys 10
        // and 11 and texture values 3 and 7 keep them apart.
        const R joue = k == 0 ? R (0.0f, 0.0f, 24.0f, 1060.0f) : R (976.0f, 0.0f, 24.0f, 1060.0f);
        dessinerImageDans (
            g, editeur.imageEnCache (10 + k, [&joue, &k] { return texturePlaque (joue, k == 0 ? 3 : 7); }), joue);
        // e is the cheek's inner edge and d the direction into the panel. For the right cheek, e =
        // 976 and d = -1, so the shadow fades from 976 to 965 and std::min puts its rectangle at x
        // 965.
        const float e = k == 0 ? 24.0f : 976.0f;
        const float d = k == 0 ? 1.0f : -1.0f;
        g.setGradientFill (lineaire (noir.withAlpha (0.32f), { e, 0.0f }, noirTransparent, { e + 11.0f * d, 0.0f }));
        g.fillRect (std::min (e, e + 11.0f * d), 0.0f, 11.0f, 1060.0f);
        g.setColour (noir.withAlpha (0.7f));
        // A dark 1.2 seam on the inner edge, then a faint light line at x 0 on the left cheek and
        // at 976.6 on the right.
        g.fillRect (e - 0.6f, 0.0f, 1.2f, 1060.0f);
        g.setColour (blanc.withAlpha (0.1f));
        g.fillRect (k == 0 ? 0.0f : 976.6f, 0.0f, 1.0f, 1060.0f);
    }
}

/** The panel screws. */
void dessinerVisPanneau (juce::Graphics& g)
{
    // Two columns of screws at x 34 and 966, in five rows. The last argument grows with y as 0.8 +
    // 0.0037·y, e.g. about 1.30 at y 136 and 4.62 at y 1032.
    for (const float y : { 136.0f, 541.0f, 700.0f, 736.0f, 1032.0f })
        for (const float x : { 34.0f, 966.0f })
            dessinerVis (g, { x, y }, 5.5f, 0.8f + y * 0.37f / 100.0f);
}

/** The vignette over the whole plate. */
void dessinerVignette (juce::Graphics& g)
{
    // A radial fade centred at (500, 470) with radius 780. It stays clear out to half the radius,
    // 390 units, then darkens to 0.2 black at 780. The corner (0, 1060) is about 773 away, so it
    // gets nearly the full shade.
    juce::ColourGradient vignette (noirTransparent, { 500.0f, 470.0f }, noir.withAlpha (0.2f), { 1280.0f, 470.0f },
                                   true);
    vignette.addColour (0.5, noirTransparent);
    g.setGradientFill (vignette);
    g.fillRect (0.0f, 0.0f, 1000.0f, 1060.0f);
}
} // namespace

void SorvettaEditor::dessinerFacade (juce::Graphics& g)
{
    // the plate: nothing drawn afterwards leaves its rounded outline
    juce::Path plaque;
    // Filled first with near-black, so nothing outside the textures shows through.
    plaque.addRoundedRectangle (0.0f, 0.0f, 1000.0f, 1060.0f, 16.0f);
    g.setColour (juce::Colour (0xff121110));
    g.fillPath (plaque);
    // The save state restores the clip when the method returns.
    juce::Graphics::ScopedSaveState etat (g);
    g.reduceClipRegion (plaque);

    // Call order is painting order, with later helpers covering earlier ones. The tape comes after
    // the heads and before the rollers and posts that sit on it. The cheeks, screws and vignette
    // go last, over the faces.
    dessinerPont (g, *this);
    dessinerFaceHaute (g, *this);
    dessinerFlasques (g, *this);
    dessinerFenetreCompteur (g);
    dessinerSoclesVoyants (g);
    dessinerBras (g);
    dessinerTetes (g, *this);
    dessinerBande (g);
    dessinerGuides (g);
    dessinerFaceBasse (g, *this);
    dessinerPlaqueEcoute (g, *this, versionSon == 1);
    dessinerCadranGrandVu (g);
    dessinerJoues (g, *this);
    dessinerVisPanneau (g);
    dessinerVignette (g);
}
