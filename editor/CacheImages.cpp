/*
 * Sizes, fills and accounts for the editor's cached images. The pixel factor drives the reel image
 * side and decides when the reel images are rebuilt; other images are made on a key's first miss.
 * octetsEnCache counts each pixel buffer once, then adds the drawer's own count, an estimate of
 * the buffered widgets' pictures and the compositor's bytes.
 */
#include "editor/CacheImages.h"

#include "editor/Bobines.h"
#include "editor/ConstantesPanneau.h"
#include "editor/ImageSansAlpha.h"
#include "editor/Primitives.h"
#include "editor/SorvettaEditor.h"
#include "editor/Textures.h"
#include "editor/widgets/Tiroir.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane::dessin
{
float facteurPixels (float echellePixels, float echelle) noexcept
{
    // The device scale is floored at 1: scales 0.5 and 1.5 give 1.5, while 2 and 1.25 give 2.5.
    return std::max (1.0f, echellePixels) * echelle;
}

int coteImagesBobines (float facteur) noexcept
{
    // 400 units at the factor, rounded up and at least 2: a factor of 1.25 gives 500.
    return std::max (2, (int) std::ceil (400.0f * facteur));
}

juce::Image& imageEnCache (std::map<int, juce::Image>& cache, int cle, const std::function<juce::Image()>& generateur)
{
    // operator[] inserts an empty image for a new key; an invalid entry, including one the
    // generator left invalid, is regenerated on the next call.
    auto& entree = cache[cle];
    if (! entree.isValid())
        entree = generateur();
    return entree;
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
    // juce::Image copies share their pixel data, which is why the byte count below removes
    // duplicates.
    images[3] = images[2];
    images[4] = rendreImage (facteur, 47.04f, [] (juce::Graphics& g) { dessinerDisqueMetal (g, {}, 47.04f, 0.8f); });
    images[5] = rendreImage (facteur, 16.66f, [] (juce::Graphics& g) { dessinerDisqueMetal (g, {}, 16.66f, 1.0f); });
    return true;
}
} // namespace korvane::dessin

juce::Image& SorvettaEditor::imageEnCache (int cle, const std::function<juce::Image()>& generateur)
{
    return korvane::dessin::imageEnCache (cacheImages, cle, generateur);
}

size_t SorvettaEditor::octetsEnCache() const
{
    std::vector<const juce::ImagePixelData*> vues;
    size_t octets = 0;
    const auto compter = [&] (const juce::Image& image) {
        const auto* donnees = image.getPixelData();
        // Buffers already seen, such as the sheen held twice, add nothing; images without pixel
        // data are skipped.
        if (donnees == nullptr || std::find (vues.begin(), vues.end(), donnees) != vues.end())
            return;
        vues.push_back (donnees);
        octets += korvane::dessin::octetsImage (image);
    };
    compter (imageFacade);
    for (const auto& [cle, image] : cacheImages)
        compter (image);
    for (const auto& image : imagesBobines)
        compter (image);
    if (tiroir != nullptr)
        octets += tiroir->octetsEnCache();

    // JUCE keeps a shown buffered widget's picture at its bounds times the pixel scale, four
    // bytes a pixel, and lets it go when hidden; it gives no size, so it is reckoned from the
    // bounds. The AUTO button's picture is the drawer's, counted above.
    const double k = juce::jmax (1.0f, echellePixels);
    // A std::function so the walk can call itself on each child's children.
    std::function<void (const juce::Component&)> tamponsWidgets = [&] (const juce::Component& parent) {
        for (const auto* enfant : parent.getChildren())
        {
            // A hidden widget's whole subtree is skipped, since the recursion comes after this
            // test.
            if (! enfant->isVisible())
                continue;
            const bool compteParLeTiroir = tiroir != nullptr && enfant == tiroir->boutonAuto.get();
            if (enfant->getCachedComponentImage() != nullptr && ! compteParLeTiroir)
                octets +=
                    (size_t) std::ceil (enfant->getWidth() * k) * (size_t) std::ceil (enfant->getHeight() * k) * 4u;
            tamponsWidgets (*enfant);
        }
    };
    tamponsWidgets (*this);
    return octets + compositeur.octets();
}

size_t SorvettaEditor::octetsTextures() const
{
    size_t octets = 0;
    // Only the keyed cache is summed, without removing shared buffers.
    for (const auto& [cle, image] : cacheImages)
        octets += korvane::dessin::octetsImage (image);
    return octets;
}
