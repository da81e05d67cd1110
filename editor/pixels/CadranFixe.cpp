#include "editor/pixels/CadranFixe.h"

#include "editor/pixels/ImageSansAlpha.h"

#include <algorithm>
#include <cmath>

namespace korvane::dessin
{
const juce::Image& CadranFixe::image (const juce::Image& facade, juce::Point<int> origineFacade,
                                      juce::Rectangle<int> boite, juce::Rectangle<int> bornes,
                                      const juce::AffineTransform& versPixels,
                                      const std::function<void (juce::Graphics&)>& dessus)
{
    if (rendu.isValid() && cleFacade == facade.getPixelData() && cleBoite == boite && cleBornes == bornes
        && cleVers == versPixels)
        return rendu;

    cleFacade = facade.getPixelData();
    cleBoite = boite;
    cleBornes = bornes;
    cleVers = versPixels;
    // Drawn in an image whose pixels are the device's own, within the clip bounds of a whole
    // paint: every coordinate and every edge-table step JUCE computes is then the one it
    // computes when it paints the window whole (its tables are cut, and stepped, from the
    // clip's top). Moved by the box's offset, or clipped to the box, gradients and edges
    // would round a few pixels differently. Only the box is written: the rest of that
    // image is never touched.
    juce::Image plein (juce::Image::ARGB, std::max (1, boite.getRight()), std::max (1, boite.getBottom()), false,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (plein);
        g.reduceClipRegion (bornes);
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (boite);
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageAt (facade, origineFacade.x, origineFacade.y);
        }
        g.addTransform (versPixels);
        dessus (g);
    }
    // Opaque over the panel, it is kept without its alpha; drawn back it gives the same bytes.
    const auto copie = plein.getClippedImage (boite).createCopy();
    auto sans = sansAlpha (copie, 1, juce::SoftwareImageType());
    rendu = sans.pieces.empty() ? sans.image : copie;
    return rendu;
}

size_t CadranFixe::octets() const noexcept
{
    return octetsImage (rendu);
}

juce::RectangleList<int> bandesAiguille (std::initializer_list<juce::Line<float>> segments, float largeur,
                                         juce::Rectangle<float> cadre, const juce::AffineTransform& vers, int pas)
{
    const auto boite = cadre.transformedBy (vers).getSmallestIntegerContainer();
    const float marge = 0.5f * largeur * std::abs (vers.mat00) + 2.0f;
    juce::RectangleList<int> bandes;
    for (int y0 = boite.getY(); y0 < boite.getBottom(); y0 += pas)
    {
        const float haut = (float) y0 - marge, bas = (float) (y0 + pas) + marge;
        float gauche = std::numeric_limits<float>::max(), droite = std::numeric_limits<float>::lowest();
        for (const auto& s : segments)
        {
            auto a = s.getStart(), b = s.getEnd();
            vers.transformPoint (a.x, a.y);
            vers.transformPoint (b.x, b.y);
            if (a.y > b.y)
                std::swap (a, b);
            if (b.y < haut || a.y > bas)
                continue;
            // the segment's part within the strip's rows, by its ends or where it crosses them
            const auto xA = [&a, &b] (float y) {
                return b.y - a.y > 1.0e-6f ? a.x + (b.x - a.x) * (std::clamp (y, a.y, b.y) - a.y) / (b.y - a.y) : a.x;
            };
            const float x1 = xA (haut), x2 = xA (bas);
            gauche = std::min ({ gauche, x1, x2 });
            droite = std::max ({ droite, x1, x2 });
        }
        if (gauche > droite)
            continue;
        const auto bande = juce::Rectangle<int>::leftTopRightBottom ((int) std::floor (gauche - marge), y0,
                                                                     (int) std::ceil (droite + marge), y0 + pas);
        bandes.add (bande.getIntersection (boite));
    }
    return bandes;
}
} // namespace korvane::dessin
