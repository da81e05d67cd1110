#include "editor/BobinesVivantes.h"

#include "editor/Bobines.h"
#include "editor/ConstantesPanneau.h"
#include "editor/Primitives.h"
#include "editor/Textures.h"
#include "editor/Theme.h"

#include <algorithm>
#include <cmath>

namespace korvane::dessin
{
int coteImagesBobines (float facteur) noexcept
{
    return std::max (2, (int) std::ceil (400.0f * facteur));
}

bool rafraichirImagesBobines (std::array<juce::Image, 6>& images, float& echelleBobines, float facteur)
{
    if (images[0].isValid() && std::abs (echelleBobines - facteur) <= 0.001f)
        return false;

    echelleBobines = facteur;
    const int cote = coteImagesBobines (facteur);
    for (int i = 0; i < 2; ++i)
    {
        const bool droite = i == 1;
        const auto texture = textureBobine (cote, facteur, rayonBobine, 70 + i);
        images[(size_t) i] = rendreImage (facteur, rayonBobine, [&] (juce::Graphics& g) {
            dessinerBobine (g, rayonBobine, droite, texture, facteur);
        });
    }
    // one sheen for both reels: the same pixel data twice
    images[2] = imageReflet (cote, facteur, rayonBobine);
    images[3] = images[2];
    images[4] = rendreImage (facteur, 47.04f, [] (juce::Graphics& g) { dessinerDisqueMetal (g, {}, 47.04f, 0.8f); });
    images[5] = rendreImage (facteur, 16.66f, [] (juce::Graphics& g) { dessinerDisqueMetal (g, {}, 16.66f, 1.0f); });
    return true;
}

std::vector<DisqueTournant> disquesBobines()
{
    // the body is transparent beyond its rim line (R + 0.55)
    std::vector<DisqueTournant> disques;
    disques.reserve (2);
    for (int i = 0; i < 2; ++i)
        disques.push_back (
            { centresBobines[i], rayonBobine + 1.0f, zoneRepeinteBobine (i), cheminMetalBobine (rayonBobine) });
    return disques;
}

void dessinerBobineVivante (juce::Graphics& g, Compositeur& compositeur, const std::array<juce::Image, 6>& images,
                            int i, float angle)
{
    compositeur.dessinerCorps (g, i, images[(size_t) i], images[2 + (size_t) i], angle);

    // what does not turn over the body (hub cap, spindle cap), the spokes, which do, and
    // the spindle hole, all within the hub cap's image (47.04 units and its 4-unit margin):
    // JUCE builds each fill's coverage over the clip's bounds and cuts out of it whatever the
    // clip leaves out there, so the clip is narrowed to the hub, which every part lies well
    // inside, first
    const auto c = centresBobines[i];
    juce::Graphics::ScopedSaveState etat (g);
    g.reduceClipRegion (rectCercle (c, 0.3f * rayonBobine + 4.0f).getSmallestIntegerContainer());
    if (g.isClipEmpty())
        return;
    compositeur.poserFixe (g, i, 0, images[4]);
    dessinerRayons (g, c, rayonBobine, angle);
    compositeur.poserFixe (g, i, 1, images[5]);
    g.setColour (theme::noir.withAlpha ((juce::uint8) 178));
    g.fillEllipse (rectCercle (c, 4.312f));
}
} // namespace korvane::dessin
