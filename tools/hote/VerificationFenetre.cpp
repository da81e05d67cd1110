// The editor in a real window, as a host opens it: from the bundle, on the display,
// at its opening size, resized within its limits and closed while audio runs; and what
// it costs the host's message thread while audio plays, at the opening and largest sizes.
// Runs only when a display is given (the CTest entry starts its own Xvfb).
#include "CaptureFenetre.h"
#include "Contexte.h"
#include "OccupationMessages.h"

#include <atomic>
#include <thread>

namespace
{
/** A host's audio thread: blocks of quiet noise until told to stop. */
struct AudioEnCours
{
    explicit AudioEnCours (juce::AudioPluginInstance& instance)
        : fil ([this, &instance] {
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

/** The editor painted itself: its window background around the panel, the panel inside.
    On a loaded machine the repaint after a resize can take longer than the pump before the
    first look, so the window is read again for up to three seconds. */
void verifierPeinture (Contexte& c, juce::Component& fenetre, const juce::String& nom)
{
    juce::Image image;
    juce::Colour fond, centre;
    bool peinte = false;
    for (int essai = 0; essai < 10 && ! peinte; ++essai)
    {
        if (essai > 0)
            pomperMessages (300);
        image = capturer (fenetre, nom);
        if (! image.isValid())
            break;
        fond = image.getPixelAt (2, 2);
        const bool fondDuTheme = fond == juce::Colour (0xfff4f3f8) || fond == juce::Colour (0xff0a0a0a);
        centre = image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
        peinte =
            fondDuTheme && image.getPixelAt (image.getWidth() - 3, image.getHeight() / 2) == fond && centre != fond;
    }
    if (! image.isValid())
    {
        c.verifier (false, "window pixels read back from the X server");
        return;
    }
    c.verifier (peinte, "the editor painted its window (" + nom + ".png): background " + fond.toDisplayString (false)
                            + ", panel " + centre.toDisplayString (false));
}

/** The message thread's busy share with the editor open and audio playing, within a bound,
    next to the share the editor is aimed at. */
void verifierOccupation (Contexte& c, const juce::AudioProcessorEditor& vue, double plafond, double vise,
                         double sansEditeur)
{
    pomperMessages (300); // the repaint of the new size is not part of the steady cost
    const double part = occupationFilMessages (3000);
    const auto pourCent = [] (double x) { return juce::String (100.0 * x, 1) + " %"; };
    c.verifier (part <= plafond,
                "message thread busy " + pourCent (part) + " of the time at " + juce::String (vue.getWidth()) + " x "
                    + juce::String (vue.getHeight()) + " while audio plays, " + pourCent (part - sansEditeur)
                    + " for the editor (at most " + pourCent (plafond) + "; aimed at " + pourCent (vise) + ")");
}

/** Resizes the hosted view as a host's window frame would, and reports the size it ends at. */
juce::Rectangle<int> redimensionner (juce::Component& fenetre, juce::AudioProcessorEditor& vue, int w, int h)
{
    fenetre.setSize (w, h);
    vue.setSize (w, h);
    pomperMessages (300);
    return vue.getLocalBounds();
}

const Verification verificationFenetre (90, "editor window", [] (Contexte& c) {
    if (affichageOuvert() == nullptr)
    {
        c.note ("no display: window check skipped (run it with DISPLAY set, e.g. under Xvfb)");
        return;
    }

    auto instance = c.creerInstance (48000.0, 512);
    if (instance == nullptr)
        return;

    auto audio = std::make_unique<AudioEnCours> (*instance);
    pomperMessages (100);

    // what the host itself costs with audio playing (its message loop blocks while idle),
    // measured alone first
    const double sansEditeur = occupationFilMessages (3000);
    c.note ("message thread busy " + juce::String (100.0 * sansEditeur, 1)
            + " % of the time with audio playing and no editor");
    EditeurEnFenetre editeur (c, *instance);
    if (editeur.vue == nullptr)
        return;
    auto& vue = editeur.vue;
    auto& fenetre = editeur.fenetre;
    pomperMessages (1500);

    c.verifier (fenetre.getPeer() != nullptr && fenetre.isShowing(), "a real window is on the display");
    c.verifier (vue->getWidth() == 640 && vue->getHeight() == 780, "opens at 640 x 780 ("
                                                                       + juce::String (vue->getWidth()) + " x "
                                                                       + juce::String (vue->getHeight()) + ")");
    verifierPeinture (c, fenetre, "fenetre-640x780");
    // The bounds leave room for CI machines of unknown speed: the editor draws through JUCE's
    // public interface only, which costs about a quarter more than writing into the
    // renderer's pixels did. The aims are the editor's targets on a quiet machine.
    verifierOccupation (c, *vue, 0.12, 0.08, sansEditeur);

    const struct
    {
        int w, h, attenduW, attenduH;
        const char* quoi;
    } tailles[] = {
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
        if (t.w == 1000)
            verifierPeinture (c, fenetre, "fenetre-1000x900");
        if (t.attenduW == 1500)
            verifierOccupation (c, *vue, 0.42, 0.20, sansEditeur);
    }

    const long avant = audio->blocs.load();
    pomperMessages (500);
    c.verifier (audio->blocs.load() > avant, "audio keeps running with the window open");

    editeur.fermer();
    pomperMessages (300);
    c.verifier (instance->getActiveEditor() == nullptr, "closed while audio runs");

    const long apres = audio->blocs.load();
    pomperMessages (200);
    c.verifier (audio->blocs.load() > apres, "audio still runs after the window closed");
    audio.reset();
    instance->releaseResources();
});
} // namespace
