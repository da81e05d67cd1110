#include "editor/SorvettaEditor.h"

#include "editor/Bobines.h"
#include "editor/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/CoucheAnimee.h"
#include "editor/PixelsDestination.h"
#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/Theme.h"
#include "editor/Vumetres.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace korvane::dessin;
using korvane::theme::ambreLed;
using korvane::theme::ambrePale;
using korvane::theme::blanc;
using korvane::theme::blancCasse;
using korvane::theme::noir;

namespace
{
/** The reel's metal face, shared by every editor of the process. */
const juce::Path& metalBobine()
{
    static const juce::Path metal = cheminMetalBobine (rayonBobine);
    return metal;
}

/** Whether a design area reaches the region being repainted: a tick repaints only what
        moved. The clip is narrowed to the area and tested, rather than asked whether it meets
        it: in a scaled context JUCE answers that from the bounds of all the dirty areas, which
        would draw the reels for a meter's repaint. */
bool visible (juce::Graphics& g, juce::Rectangle<float> zone)
{
    juce::Graphics::ScopedSaveState etat (g);
    g.reduceClipRegion (zone.getSmallestIntegerContainer());
    return ! g.isClipEmpty();
}

/** The body is transparent beyond its rim line (R + 0.55). */
constexpr float rayonCorps = rayonBobine + 1.0f;

/** A reel: its body turned, the still sheen in the turned metal, then hub, spokes and
    spindle. With a composition, the panel under it, the body and the sheen are laid in one
    pass over the reel's zone. */
void dessinerBobineTournante (juce::Graphics& g, const std::array<juce::Image, 6>& images, float f,
                              const juce::Path& metal, int i, float a, ImageTournee& tourneur,
                              const juce::AffineTransform& versPixels, const ImageTournee::Composition* composition)
{
    const auto c = centresBobines[i];
    const bool compose = composition != nullptr
                         && tourneur.composer (g, images[(size_t) i], f, c, a, rayonCorps, versPixels, *composition);
    jassert (compose == (composition != nullptr)); // the panel was left out under it
    if (! compose)
        tourneur.dessiner (g, images[(size_t) i], f, c, a, rayonCorps, versPixels);

    // the parts that do not turn are made at the device's own density: drawn back at
    // scale 1, nearest-pixel sampling costs a third of filtering and looks the same
    juce::Graphics::ScopedSaveState fixes (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    if (compose)
    {
        // JUCE builds each path's coverage over the clip's bounds and cuts every gap of the
        // clip out of it: the hub's square (its image included) holds all that follows
        g.reduceClipRegion (rectCercle (c, 56.0f).getSmallestIntegerContainer());
    }
    if (! compose)
    {
        // the light stays still while the metal turns under it
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (metal, juce::AffineTransform::rotation (a).translated (c));
        dessinerImageTournee (g, images[(size_t) (2 + i)], f, c, 0.0f);
    }
    dessinerImageTournee (g, images[4], f, c, 0.0f);
    dessinerRayons (g, c, rayonBobine, a);
    dessinerImageTournee (g, images[5], f, c, 0.0f);
    g.setColour (noir.withAlpha ((juce::uint8) 178));
    g.fillEllipse (rectCercle (c, 4.312f));
}

/** What lies over the big VU's needle: its pivot cap, then the glass. */
void dessinerDessusGrandVu (juce::Graphics& g)
{
    g.setGradientFill ({ blancCasse, { 492.0f, 846.0f }, grisFonce, { 508.0f, 862.0f }, false });
    {
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (rectGrandVu.toNearestInt());
        g.fillEllipse (491.0f, 847.0f, 18.0f, 18.0f);
    }
    dessinerVitre (g, rectGrandVu);
}

void dessinerGrandVu (juce::Graphics& g, float niveau)
{
    dessinerAiguille (g, geometrieGrandVu(), niveau, 1.5f);
    dessinerDessusGrandVu (g);
}

/** A live meter: its geometry, what it shows, the needle's width, what lies over the needle,
    and the area the timer repaints for it. */
struct VuVivant
{
    GeometrieVu m;
    float niveau, largeur;
    std::function<void (juce::Graphics&)> dessus;
    juce::Rectangle<float> zone;
};

void dessinerCompteur (juce::Graphics& g, double secondes)
{
    // the unlit segments always show behind the digits
    const auto texte = texteCompteur (secondes);
    const auto zone = rectCompteur.reduced (6.0f, 3.0f);
    g.setFont (policeMono (28.0f, juce::Font::bold));
    g.setColour (ambreLed.withAlpha ((juce::uint8) 20));
    g.drawText ("88:88", zone, juce::Justification::centred, false);
    g.setColour (ambreLed.withAlpha ((juce::uint8) 64));
    g.drawText (texte, zone.expanded (1.0f).translated (0.0f, 0.6f), juce::Justification::centred, false);
    g.setColour (ambrePale.interpolatedWith (ambreLed, 0.5f));
    g.drawText (texte, zone, juce::Justification::centred, false);
    g.setGradientFill (
        { blanc.withAlpha ((juce::uint8) 36), { 0.0f, 152.0f }, juce::Colour (0x00ffffff), { 0.0f, 171.0f }, false });
    g.fillRoundedRectangle (rectCompteur, 3.0f);
}
} // namespace

void SorvettaEditor::dessinerAnimation (juce::Graphics& g)
{
    const float f = facteurPixels (echellePixels, echelle);
    rafraichirImagesBobines (imagesBobines, echelleBobines, f);
    const auto& metal = metalBobine();

    const float gauche = (float) angleBobine;
    const float angles[] { gauche, angleBobineDroite (gauche) };
    const auto versPixels = this->versPixels();
    for (int i = 0; i < 2; ++i)
        if (visible (g, rectCercle (centresBobines[i], rayonBobine + 4.0f)))
        {
            const auto composition = compositionBobine (i);
            dessinerBobineTournante (g, imagesBobines, f, metal, i, angles[i], tourneur, versPixels,
                                     zonesBobinesComposees[(size_t) i].isEmpty() ? nullptr : &composition);
        }

    if (! vuMetresAPart)
    {
        // meters 1 and 2 of the bridge: left and right channel
        for (int j = 0; j < 2; ++j)
        {
            const auto m = geometriePetitVu (j);
            if (! visible (g, m.cadre.expanded (4.0f)))
                continue;
            dessinerAiguillePetitVu (g, m, niveauxVu[(size_t) j]);
        }

        // the big VU shows the louder channel
        if (visible (g, rectGrandVu.expanded (2.0f)))
            dessinerGrandVu (g, std::max (niveauxVu[0], niveauxVu[1]));
    }

    // the counter and the lamps with their glow
    const juce::Rectangle<float> zoneCompteur { 420.0f, 146.0f, 160.0f, 86.0f };
    if (! visible (g, zoneCompteur))
        return;
    // a reel's repaint overlaps this area, so it is drawn at every playing tick: within its
    // own area JUCE builds the coverage of its shapes over that area rather than over the
    // whole clip's bounds, cutting every gap of the clip out of it. Nothing of it reaches
    // the area's edges, so the pixels are the same
    juce::Graphics::ScopedSaveState etat (g);
    g.reduceClipRegion (zoneCompteur.getSmallestIntegerContainer());
    dessinerCompteur (g, tempsBande);

    const auto allumes = voyantsAllumes (processeur.vitesseBande(), processeur.enLecture.load());
    for (int k = 0; k < 4; ++k)
        dessinerLed (g, centresVoyants[k], 5.5f, k == 3 ? juce::Colour (0xff4ade80) : ambreLed, allumes[(size_t) k]);
}

void SorvettaEditor::dessinerVuMetres (juce::Graphics& g)
{
    // g is in the editor's pixels here, at a power-of-two density that the panel's pixels share
    const auto versEcran = juce::AffineTransform::scale (echelle).translated (origine);
    const auto vers = versPixels();
    const auto petit = [] (int j) {
        const auto m = geometriePetitVu (j);
        return std::function<void (juce::Graphics&)> ([m] (juce::Graphics& gd) { dessinerVitre (gd, m.cadre); });
    };
    // the areas the timer repaints: the two small meters as one
    const auto zonePetits = geometriePetitVu (0).cadre.getUnion (geometriePetitVu (1).cadre).expanded (4.0f);
    const VuVivant vus[] {
        { geometriePetitVu (0), niveauxVu[0], 0.9f, petit (0), zonePetits },
        { geometriePetitVu (1), niveauxVu[1], 0.9f, petit (1), zonePetits },
        { geometrieGrandVu(), std::max (niveauxVu[0], niveauxVu[1]), 1.5f, dessinerDessusGrandVu,
          rectGrandVu.expanded (2.0f) },
    };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& vu = vus[i];
        const auto zone = zoneEcran (vu.zone);
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (zone);
            if (g.isClipEmpty())
                continue;
        }
        const auto zonePixels = (zone.toFloat() * echellePixels).getSmallestIntegerContainer();

        // the still layers, then the strips the needle and its shadow cross drawn whole
        // the glass's rim reaches 0.4 units outside the face, and its antialiasing a pixel more
        const auto boite =
            vu.m.cadre.expanded (0.4f).transformedBy (vers).getSmallestIntegerContainer().expanded (2).getIntersection (
                zonePixels);
        const auto& fixe = cadransFixes[i].image (imageFacade, origineFacade(), boite, zonePixels, vers, vu.dessus);
        g.setOpacity (1.0f);
        g.drawImageTransformed (fixe, juce::AffineTransform::translation ((float) boite.getX(), (float) boite.getY())
                                          .scaled (1.0f / echellePixels));

        const auto p = vu.m.pivot;
        const auto pointe = p + directionAngle (angleVu (vu.niveau, vu.m.demiAngle)) * vu.m.longueurAiguille;
        const juce::Point<float> ombre (1.6f * vu.largeur, 2.2f * vu.largeur);
        auto bandes =
            bandesAiguille ({ { p, pointe }, { p + ombre, pointe + ombre } }, vu.largeur, vu.m.cadre, versEcran, 8);
        if (bandes.isEmpty())
            continue;
        // JUCE cuts its edge tables to the clip's bounds (stepping from their top, clamping at
        // their right), so the strips' clip spans the meter's whole repaint area, as the still
        // layer's did: one pixel at two opposite corners of it, where nothing but the panel is
        bandes.add ({ zone.getX(), zone.getY(), 1, 1 });
        bandes.add ({ zone.getRight() - 1, zone.getBottom() - 1, 1, 1 });
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (bandes);
        if (g.isClipEmpty())
            continue;
        poserFacade (g);
        g.addTransform (versEcran);
        dessinerAiguille (g, vu.m, vu.niveau, vu.largeur);
        vu.dessus (g);
    }
}

ImageTournee::Composition SorvettaEditor::compositionBobine (int i) const
{
    const int k = juce::jmax (1, (int) echellePixels);
    const auto z = zonesBobinesComposees[(size_t) i];
    return { &imageFacade,
             origineFacade(),
             &imagesBobines[(size_t) (2 + i)],
             &metalBobine(),
             { z.getX() * k, z.getY() * k, z.getWidth() * k, z.getHeight() * k } };
}

void SorvettaEditor::planifierBobinesComposees (juce::Graphics& g)
{
    zonesBobinesComposees = {};
    // at a power-of-two density the panel's pixels land whole on the device's
    if (! composerBobines || ! imageFacade.isValid() || ! echelleExacte (echellePixels)
        || g.getInternalContext().getPhysicalPixelScaleFactor() != echellePixels)
        return;
    const float f = facteurPixels (echellePixels, echelle);
    rafraichirImagesBobines (imagesBobines, echelleBobines, f);
    const auto vers = versPixels();
    const float k = echellePixels;

    // the context as paint hands it to the moving layer
    juce::Graphics::ScopedSaveState etat (g);
    g.addTransform (juce::AffineTransform::scale (echelle).translated (origine));
    for (int i = 0; i < 2; ++i)
    {
        const auto c = centresBobines[i];
        if (! visible (g, rectCercle (c, rayonBobine + 4.0f)))
            continue;
        // the repaint square, and every pixel the sampler may reach
        const double cx = vers.mat00 * c.x + vers.mat02, cy = vers.mat11 * c.y + vers.mat12;
        const double rho = (double) rayonCorps * vers.mat00 + 2.0;
        const auto disque = juce::Rectangle<int>::leftTopRightBottom (
            (int) std::floor (std::floor (cx - rho) / k), (int) std::floor (std::floor (cy - rho) / k),
            (int) std::ceil (std::ceil (cx + rho) / k), (int) std::ceil (std::ceil (cy + rho) / k));
        zonesBobinesComposees[(size_t) i] = zoneEcran (rectCercle (c, rayonBobine + 2.0f)).getUnion (disque);
        if (! tourneur.composable (g, imagesBobines[(size_t) i], f, c, vers, compositionBobine (i)))
            zonesBobinesComposees[(size_t) i] = {};
    }
}

void SorvettaEditor::poserFacadeHorsBobines (juce::Graphics& g)
{
    // JUCE builds a blit's coverage over its clip's bounds, then cuts every gap out of it:
    // with the zones left out that costs more than the pixels, so the panel goes under each
    // remaining rectangle on its own
    juce::RectangleList<int> reste;
    PixelsDestination cible;
    if (PixelsDestination::trouver (g, cible) && cible.rectanglesUtilisateur (reste))
    {
        for (const auto& zone : zonesBobinesComposees)
            reste.subtract (zone);
        for (const auto& r : reste)
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (r);
            poserFacade (g);
        }
    }
    else
    {
        juce::Graphics::ScopedSaveState etat (g);
        for (const auto& zone : zonesBobinesComposees)
            g.excludeClipRegion (zone);
        poserFacade (g);
    }
    g.setOpacity (1.0f);
}
