#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane::essais
{
/** Folder beside the test program where the widget pictures are written for inspection. */
inline juce::File dossierImagesWidgets()
{
    auto dossier = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                       .getParentDirectory()
                       .getChildFile ("images-widgets");
    dossier.createDirectory();
    return dossier;
}

inline void ecrirePng (const juce::Image& image, const juce::String& nom)
{
    auto fichier = dossierImagesWidgets().getChildFile (nom + ".png");
    fichier.deleteFile();
    juce::FileOutputStream sortie (fichier);
    juce::PNGImageFormat().writeImageToStream (image, sortie);
}

/** Paints a component (and its children) on an opaque backdrop, as a host window would. */
inline juce::Image peindre (juce::Component& composant, juce::Colour fond)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, composant.getWidth()), juce::jmax (1, composant.getHeight()),
                       true);
    juce::Graphics g (image);
    g.fillAll (fond);
    composant.paintEntireComponent (g, true);
    return image;
}
} // namespace korvane::essais
