// The editor in a real window, as a host opens it: from the bundle, on an X display,
// at its opening size, resized within its limits and closed while audio runs.
// Runs only when a display is given (the CTest entry starts its own Xvfb).
#include "Contexte.h"

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

namespace
{
/** JUCE looks up the window-manager atoms only if they exist. With no window manager
    nobody has made them, so they are made here, before JUCE opens its own display
    connection; that connection stays open so the server keeps them. */
struct AtomesX
{
    AtomesX()
    {
        const char* affichage = std::getenv ("DISPLAY");
        if (affichage == nullptr || *affichage == 0)
            return;
        void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (x11 == nullptr)
            return;
        using Ouvrir = void* (*) (const char*);
        using Interner = unsigned long (*) (void*, const char*, int);
        using Vider = int (*) (void*);
        auto ouvrir = reinterpret_cast<Ouvrir> (dlsym (x11, "XOpenDisplay"));
        auto interner = reinterpret_cast<Interner> (dlsym (x11, "XInternAtom"));
        auto vider = reinterpret_cast<Vider> (dlsym (x11, "XSync"));
        if (ouvrir == nullptr || interner == nullptr)
            return;
        connexion = ouvrir (nullptr);
        if (connexion == nullptr)
            return;
        for (const char* nom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                 "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                 "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                 "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE",
                                 "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS",
                                 "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE",
                                 "_NET_WM_ACTION_CLOSE" })
            interner (connexion, nom, 0);
        if (vider != nullptr)
            vider (connexion);
    }

    void* connexion = nullptr;
};

const AtomesX atomes;

/** A host's audio thread: blocks of quiet noise until told to stop. */
struct AudioEnCours
{
    explicit AudioEnCours (juce::AudioPluginInstance& instance)
        : fil ([this, &instance]
          {
              juce::AudioBuffer<float> bloc (2, 512);
              juce::MidiBuffer midi;
              juce::Random alea (7);
              while (! arret.load())
              {
                  for (int c = 0; c < 2; ++c)
                      for (int i = 0; i < bloc.getNumSamples(); ++i)
                          bloc.setSample (c, i, (alea.nextFloat() - 0.5f) * 0.2f);
                  instance.processBlock (bloc, midi);
                  ++blocs;
                  std::this_thread::sleep_for (std::chrono::milliseconds (5));
              }
          })
    {
    }

    ~AudioEnCours()
    {
        arret = true;
        fil.join();
    }

    std::atomic<bool> arret { false };
    std::atomic<long> blocs { 0 };
    std::thread fil;
};

/** Resizes the hosted view as a host's window frame would, and reports the size it ends at. */
juce::Rectangle<int> redimensionner (juce::Component& fenetre, juce::AudioProcessorEditor& vue, int w, int h)
{
    fenetre.setSize (w, h);
    vue.setSize (w, h);
    pomperMessages (300);
    return vue.getLocalBounds();
}

const Verification fenetre (90, "editor window", [] (Contexte& c)
{
    if (atomes.connexion == nullptr)
    {
        c.note ("no X display: window check skipped (run it with DISPLAY set, e.g. under Xvfb)");
        return;
    }

    auto instance = c.creerInstance (48000.0, 512);
    if (instance == nullptr)
        return;

    auto audio = std::make_unique<AudioEnCours> (*instance);
    pomperMessages (100);

    std::unique_ptr<juce::AudioProcessorEditor> vue (instance->createEditorIfNeeded());
    c.verifier (vue != nullptr, "the plug-in gives an editor");
    if (vue == nullptr)
        return;

    juce::Component fenetre;
    fenetre.setOpaque (true);
    fenetre.setSize (vue->getWidth(), vue->getHeight());
    fenetre.addAndMakeVisible (*vue);
    fenetre.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowIsResizable);
    fenetre.setVisible (true);
    pomperMessages (1500);

    c.verifier (fenetre.getPeer() != nullptr && fenetre.isShowing(), "a real window is on the display");
    c.verifier (vue->getWidth() == 640 && vue->getHeight() == 780,
                "opens at 640 x 780 (" + juce::String (vue->getWidth()) + " x " + juce::String (vue->getHeight()) + ")");

    const struct { int w, h, attenduW, attenduH; const char* quoi; } tailles[] = {
        { 1000, 900, 1000, 900, "a free aspect within the limits" },
        { 300, 300, 460, 560, "held at the minimum" },
        { 2400, 2400, 1500, 1700, "held at the maximum" },
        { 640, 780, 640, 780, "back to the opening size" },
    };
    for (const auto& t : tailles)
    {
        const auto r = redimensionner (fenetre, *vue, t.w, t.h);
        c.verifier (r.getWidth() == t.attenduW && r.getHeight() == t.attenduH,
                    juce::String (t.w) + " x " + juce::String (t.h) + " asked: " + juce::String (r.getWidth()) + " x "
                        + juce::String (r.getHeight()) + ", " + t.quoi);
    }

    const long avant = audio->blocs.load();
    pomperMessages (500);
    c.verifier (audio->blocs.load() > avant, "audio keeps running with the window open");

    fenetre.removeChildComponent (vue.get());
    instance->editorBeingDeleted (vue.get());
    vue.reset();
    fenetre.removeFromDesktop();
    pomperMessages (300);
    c.verifier (instance->getActiveEditor() == nullptr, "closed while audio runs");

    const long apres = audio->blocs.load();
    pomperMessages (200);
    c.verifier (audio->blocs.load() > apres, "audio still runs after the window closed");
    audio.reset();
    instance->releaseResources();
});
} // namespace
