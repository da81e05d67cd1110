/*
 * Finds the pixel target behind a juce::Graphics. trouver reads the software renderer's current
 * saved state and fills a PixelsDestination only when every condition for direct writing holds.
 * rectanglesUtilisateur then maps the device-space clip back to user space. The clip and transform
 * pointers point into that saved state.
 */
#include "editor/PixelsDestination.h"

namespace korvane::dessin
{
namespace
{
using Rendu = juce::LowLevelGraphicsSoftwareRenderer;
using Etat = juce::RenderingHelpers::SoftwareRendererSavedState;
using ListeRectangles = juce::RenderingHelpers::ClipRegions<Etat>::RectangleListRegion;

/** Names the renderer's protected state stack; never instantiated. */
struct Acces : Rendu
{
    static Etat* etat (Rendu& rendu) noexcept
    {
        // Inside the derived class, &Acces::stack may name the protected member. Applied to a
        // Rendu, it reaches that object's stack, and operator-> gives its current top state.
        const auto pile = &Acces::stack;
        return (rendu.*pile).operator->();
    }
};
} // namespace

bool PixelsDestination::trouver (juce::Graphics& g, PixelsDestination& sortie)
{
    auto* rendu = dynamic_cast<Rendu*> (&g.getInternalContext());
    if (rendu == nullptr)
        return false;
    const auto* etat = Acces::etat (*rendu);
    if (etat == nullptr || etat->clip == nullptr)
        return false;
    const auto* liste = dynamic_cast<const ListeRectangles*> (etat->clip.get());
    const auto format = etat->image.getFormat();
    // It returns false for a clip that is not a rectangle list, any pixel format other than ARGB
    // or RGB, an active transparency layer, or a fill colour that is not fully opaque.
    if (liste == nullptr || (format != juce::Image::ARGB && format != juce::Image::RGB)
        || etat->transparencyLayerAlpha != 1.0f || etat->fillType.colour.getAlpha() != 255)
        return false;
    sortie.image = etat->image;
    sortie.rectangles = &liste->clip;
    sortie.transformation = &etat->transform;
    return true;
}

bool PixelsDestination::rectanglesUtilisateur (juce::RectangleList<int>& sortie) const
{
    const auto t = versAppareil ({});
    // Only a positive axis-aligned scale plus a translation can be inverted rectangle by
    // rectangle. A rotation, shear or flip is refused, and so is a NaN scale, because of the
    // negated comparisons.
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || ! (t.mat00 > 0.0f) || ! (t.mat11 > 0.0f))
        return false;
    const auto inverse = t.inverted();
    sortie.clear();
    for (const auto& r : *rectangles)
    {
        const auto u = r.toFloat().transformedBy (inverse).getSmallestIntegerContainer();
        // The round trip must give back the device rectangle exactly. At scale 2, device (0,0,3,2)
        // becomes user (0,0,1.5,1), widens to (0,0,2,1) and returns as (0,0,4,2), so it fails. On
        // failure sortie keeps the rectangles already added.
        if (u.toFloat().transformedBy (t).getSmallestIntegerContainer() != r)
            return false;
        sortie.addWithoutMerging (u);
    }
    return true;
}
} // namespace korvane::dessin
