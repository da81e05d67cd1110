#include "editor/SorvettaEditor.h"

#include "editor/pixels/CacheImages.h"
#include "editor/pixels/ImageSansAlpha.h"
#include "editor/widgets/Tiroir.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
        if (donnees == nullptr || std::find (vues.begin(), vues.end(), donnees) != vues.end())
            return;
        vues.push_back (donnees);
        octets += korvane::dessin::octetsImage (image);
    };
    compter (compositeur.facade());
    for (const auto& [cle, image] : cacheImages)
        compter (image);
    for (const auto& image : imagesBobines)
        compter (image);
    if (tiroir != nullptr)
        octets += tiroir->octetsEnCache();

    // JUCE keeps a shown buffered widget's picture at its bounds times the pixel scale, four
    // bytes a pixel, and lets it go when hidden; it gives no size, so it is reckoned from the
    // bounds. The AUTO button's picture is the drawer's, counted above.
    const double k = juce::jmax (1.0f, place().echellePixels);
    std::function<void (const juce::Component&)> tamponsWidgets = [&] (const juce::Component& parent) {
        for (const auto* enfant : parent.getChildren())
        {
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
    for (const auto& [cle, image] : cacheImages)
        octets += korvane::dessin::octetsImage (image);
    return octets;
}
