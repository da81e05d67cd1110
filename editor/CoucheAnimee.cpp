#include "editor/SorvettaEditor.h"

#include "editor/BobinesVivantes.h"
#include "editor/pixels/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/CoucheAnimee.h"
#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/Theme.h"
#include "editor/Vumetres.h"

#include <algorithm>
#include <functional>
#include <vector>

using namespace korvane::dessin;
using korvane::theme::ambreLed;
using korvane::theme::ambrePale;
using korvane::theme::blanc;

namespace
{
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
    g.setGradientFill ({ blanc.withAlpha ((juce::uint8) 36),
                         { 0.0f, rectCompteur.getY() },
                         juce::Colour (0x00ffffff),
                         { 0.0f, rectCompteur.getCentreY() },
                         false });
    g.fillRoundedRectangle (rectCompteur, 3.0f);
}
} // namespace

void SorvettaEditor::dessinerVuMetres (juce::Graphics& g)
{
    // the live meters: the first of the bridge (one per channel, repainted as one area),
    // and the big VU, which shows the louder channel
    const auto vivant = [] (const GeometrieVu& m, float niveau, float largeur,
                            std::function<void (juce::Graphics&)> dessus, juce::Rectangle<float> zone) {
        const auto p = m.pivot;
        const auto pointe = p + directionAngle (angleVu (niveau, m.demiAngle)) * m.longueurAiguille;
        const juce::Point<float> ombre (1.6f * largeur, 2.2f * largeur);
        return CadranVivant { m.cadre,
                              { juce::Line<float> (p, pointe), juce::Line<float> (p + ombre, pointe + ombre) },
                              largeur,
                              zone,
                              [m, niveau, largeur] (juce::Graphics& ga) { dessinerAiguille (ga, m, niveau, largeur); },
                              std::move (dessus) };
    };
    std::vector<CadranVivant> vus;
    for (int j = 0; j < petitsVuVivants; ++j)
    {
        const auto m = geometriePetitVu (j);
        vus.push_back (vivant (
            m, niveauxVu[(size_t) j], 0.9f, [m] (juce::Graphics& gd) { dessinerVitre (gd, m.cadre); },
            zonePetitsVuVivants()));
    }
    vus.push_back (vivant (geometrieGrandVu(), niveauGrandVu(), 1.5f, dessinerDessusGrandVu, zoneGrandVu()));
    compositeur.dessinerCadrans (g, vus);
}

void SorvettaEditor::dessinerAnimation (juce::Graphics& g)
{
    const float f = facteurPixels (place().echellePixels, place().echelle);
    rafraichirImagesBobines (imagesBobines, echelleBobines, f);

    const float gauche = (float) angleBobine;
    const float angles[] { gauche, angleBobineDroite (gauche) };
    for (int i = 0; i < 2; ++i)
        dessinerBobineVivante (g, compositeur, imagesBobines, i, angles[i]);

    if (! compositeur.cadransAPart (g))
    {
        // the bridge's live meters: one per channel
        for (int j = 0; j < petitsVuVivants; ++j)
        {
            const auto m = geometriePetitVu (j);
            if (visible (g, zonePetitVuVivant (j)))
                dessinerAiguillePetitVu (g, m, niveauxVu[(size_t) j]);
        }

        // the big VU shows the louder channel
        if (visible (g, zoneGrandVu()))
            dessinerGrandVu (g, niveauGrandVu());
    }

    // the counter and the lamps with their glow
    if (! visible (g, zoneCompteurEtVoyants))
        return;
    // a reel's repaint overlaps this area, so it is drawn at every playing tick: within its
    // own area JUCE builds the coverage of its shapes over that area rather than over the
    // whole clip's bounds, cutting every gap of the clip out of it. Nothing of it reaches
    // the area's edges, so the pixels are the same
    juce::Graphics::ScopedSaveState etat (g);
    g.reduceClipRegion (zoneCompteurEtVoyants.getSmallestIntegerContainer());
    dessinerCompteur (g, tempsBande);

    const auto allumes = voyantsAllumes (processeur.vitesseBande(), processeur.transportEnLecture());
    for (int k = 0; k < 4; ++k)
        dessinerLed (g, centresVoyants[k], 5.5f, k == 3 ? juce::Colour (0xff4ade80) : ambreLed, allumes[(size_t) k]);
}
