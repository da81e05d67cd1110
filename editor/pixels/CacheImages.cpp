/*
 * Builds each keyed image once, on first request, and returns the stored one after that.
 */
#include "editor/pixels/CacheImages.h"

#include <algorithm>

namespace korvane::dessin
{
float facteurPixels (float echellePixels, float echelle) noexcept
{
    return std::max (1.0f, echellePixels) * echelle;
}

juce::Image& imageEnCache (std::map<int, juce::Image>& cache, int cle, const std::function<juce::Image()>& generateur)
{
    // A new key gets an invalid image, so generation runs.
    auto& entree = cache[cle];
    if (! entree.isValid())
        entree = generateur();
    return entree;
}
} // namespace korvane::dessin
