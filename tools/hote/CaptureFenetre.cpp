/*
 * Hosts an instance's editor in a top-level desktop window and grabs what that window shows
 * through capturerFenetre, using the display handle made once at static initialisation. The window
 * exists only once the constructor has put it on the desktop, and capturer needs the window's
 * native peer. fermer tells the instance the editor is going before the editor is freed and the
 * window leaves the desktop.
 */
#include "CaptureFenetre.h"
#include "Affichage.h"

namespace
{
void* const affichage = preparerAffichage();
} // namespace

void* affichageOuvert()
{
    return affichage;
}

EditeurEnFenetre::EditeurEnFenetre (Contexte& c, juce::AudioPluginInstance& i)
    : instance (i),
      vue (i.createEditorIfNeeded())
{
    c.verifier (vue != nullptr, "the plug-in gives an editor");
    if (vue == nullptr)
        return;
    fenetre.setOpaque (true);
    fenetre.setSize (vue->getWidth(), vue->getHeight());
    fenetre.addAndMakeVisible (*vue);
    fenetre.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    fenetre.setVisible (true);
}

EditeurEnFenetre::~EditeurEnFenetre()
{
    fermer();
}

void EditeurEnFenetre::fermer()
{
    if (vue == nullptr)
        return;
    fenetre.removeChildComponent (vue.get());
    // JUCE wants editorBeingDeleted before the editor is destroyed, so this precedes the reset.
    instance.editorBeingDeleted (vue.get());
    vue.reset();
    fenetre.removeFromDesktop();
}

juce::Image capturer (juce::Component& fenetre, const juce::String& nom)
{
    const int w = fenetre.getWidth(), h = fenetre.getHeight();
    auto* pair = fenetre.getPeer();
    const auto pixels = pair == nullptr ? std::vector<std::uint32_t>()
                                        : capturerFenetre (affichage, (std::uintptr_t) pair->getNativeHandle(), w, h);
    // A missing peer gives an empty vector, so this size test also covers that case; it returns an
    // invalid image and writes no file.
    if (pixels.size() != (size_t) w * (size_t) h)
        return {};

    juce::Image image (juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour (pixels[(size_t) y * (size_t) w + (size_t) x]));

    auto fichier = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (nom + ".png");
    fichier.deleteFile();
    juce::FileOutputStream sortie (fichier);
    juce::PNGImageFormat().writeImageToStream (image, sortie);
    return image;
}
