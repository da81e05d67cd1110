// Windows: the editor follows the app mode of Settings ("Choose your app mode"), at its
// opening and live, as the user switches it. Seen from what the editor paints: its
// background around the panel is the dark or the light palette's.
#include "Affichage.h"
#include "CaptureFenetre.h"
#include "Contexte.h"
#include "ModeApplications.h"

#include <thread>

namespace
{
const juce::Colour fondSombre (0xff0a0a0a), fondClair (0xfff4f3f8);

const char* nomTheme (bool sombre)
{
    return sombre ? "dark" : "light";
}

/** The background the window shows once redrawn, read again for up to three seconds until
    it is the one expected (the editor may see a switch only at its timer's next look). */
juce::Colour fondVu (juce::Component& fenetre, const juce::String& nom, juce::Colour attendu)
{
    juce::Colour fond;
    for (int essai = 0; essai < 10; ++essai)
    {
        pomperMessages (300);
        if (auto* pair = fenetre.getPeer())
            redessinerFenetre ((std::uintptr_t) pair->getNativeHandle());
        const auto image = capturer (fenetre, nom);
        fond = image.isValid() ? image.getPixelAt (2, 2) : juce::Colour();
        if (fond == attendu)
            break;
    }
    return fond;
}

juce::String decrire (juce::Colour fond)
{
    const auto texte = fond.toDisplayString (false);
    return fond == fondSombre ? "dark (" + texte + ")" : fond == fondClair ? "light (" + texte + ")" : texte;
}

/** Switches the app mode as Settings does, from another thread, while the host's message
    loop runs: the notification reaches the windows through the loop, as the system's does. */
void basculer (int valeur)
{
    std::thread annonce ([valeur] { changerModeApplications (valeur); });
    pomperMessages (500);
    annonce.join();
}

const Verification verificationTheme (95, "theme", [] (Contexte& c) {
    const int reglage = lireModeApplications();
    const bool contraste = contrasteEleve();
    const bool modeSombre = reglage == 0;
    const bool sombre = modeSombre && ! contraste;

    auto instance = c.creerInstance();
    if (instance == nullptr)
        return;
    EditeurEnFenetre editeur (c, *instance);
    if (editeur.vue == nullptr)
        return;
    auto& fenetre = editeur.fenetre;
    pomperMessages (1000);

    const juce::String mode = "AppsUseLightTheme "
                              + (reglage < 0 ? juce::String ("absent") : "= " + juce::String (reglage))
                              + (contraste ? ", high contrast on" : "");
    auto fond = fondVu (fenetre, "theme-ouverture", sombre ? fondSombre : fondClair);
    c.verifier (fond == (sombre ? fondSombre : fondClair),
                mode + ": opens " + nomTheme (sombre) + ", background " + decrire (fond));

    // The other mode, then back: each switch repaints the open editor. High contrast keeps
    // the light palette whatever the mode.
    for (const bool versSombre : { ! modeSombre, modeSombre })
    {
        const int valeur = versSombre ? 0 : 1;
        basculer (valeur);
        const bool attendu = versSombre && ! contraste;
        fond = fondVu (fenetre, versSombre == modeSombre ? "theme-retour" : "theme-bascule",
                       attendu ? fondSombre : fondClair);
        c.verifier (fond == (attendu ? fondSombre : fondClair),
                    "switched live to AppsUseLightTheme = " + juce::String (valeur)
                        + " (ImmersiveColorSet): " + nomTheme (attendu) + ", background " + decrire (fond));
    }
    if (reglage < 0)
        changerModeApplications (-1);

    editeur.fermer();
    pomperMessages (100);
    instance->releaseResources();
});
} // namespace
