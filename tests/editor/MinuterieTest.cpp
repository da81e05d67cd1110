// What the 33 ms tick and the widget callbacks do to the window.
#include "AccesEssaisMolette.h"
#include "support/AccesEssaisProcesseur.h"
#include "EditeurEssai.h"
#include "VueEditeur.h"

#include "editor/TextesValeurs.h"
#include "support/AccesEssaisAuto.h"
#include "support/SurveillanceTempsReel.h"
#include "editor/widgets/BoutonAuto.h"
#include "editor/widgets/Interrupteur.h"
#include "editor/widgets/Molette.h"
#include "editor/widgets/Onglet.h"
#include "editor/widgets/Pilule.h"
#include "editor/widgets/Poussoirs.h"
#include "editor/widgets/Tiroir.h"

using korvane::essais::EditeurEssai;
using korvane::textes::texteUtf8;
using Acces = AccesEssaisMolette;

namespace
{
// A tab click flips the tab state at once, while the drawer only moves on ticks. It appears on the
// first tick, is still sliding on ticks 2 to 7, and rests at y 0 on the eighth.
TEST_F (EditeurEssai, TiroirEnPlaceAuHuitiemeTic)
{
    auto& tiroir = *vue (*editeur).tiroir;
    auto& conteneur = *vue (*editeur).conteneurTiroir;

    korvane::essais::cliquer (*vue (*editeur).onglet);
    EXPECT_TRUE (vue (*editeur).onglet->ouvert) << "the tab flips at the click";
    EXPECT_FALSE (conteneur.isVisible()) << "the drawer moves only with the ticks";

    // The container is made visible on the first tick, before the drawer has reached its place.
    tic();
    EXPECT_TRUE (conteneur.isVisible());
    for (int i = 2; i <= 7; ++i)
    {
        tic();
        EXPECT_GT (tiroir.getY(), 0) << "tick " << i;
    }
    tic();
    // On the eighth tick the drawer lands exactly at 0 and the position reaches 1.
    EXPECT_EQ (tiroir.getY(), 0);
    EXPECT_FLOAT_EQ (vue (*editeur).positionTiroir, 1.0f);

    // Closing turns back; a click during the slide reverses it from where it is.
    korvane::essais::cliquer (*vue (*editeur).onglet);
    EXPECT_FALSE (vue (*editeur).onglet->ouvert);
    // After three ticks of closing, the drawer is part-way down.
    tic (3);
    const int y = tiroir.getY();
    EXPECT_GT (y, 0);
    // A reopening click mid-slide makes the next tick move up from where the drawer stands. It
    // does not restart from the closed end.
    korvane::essais::cliquer (*vue (*editeur).onglet);
    tic();
    EXPECT_LT (tiroir.getY(), y);
    // Twenty ticks are more than enough to finish the slide.
    tic (20);
    EXPECT_EQ (tiroir.getY(), 0);
}

// After closing, the container stays visible through seven ticks and is hidden on the eighth. The
// drawer is left at the container's height, fully below view.
TEST_F (EditeurEssai, TiroirRefermeCache)
{
    // Eight ticks open the drawer fully before it is closed.
    editeur->ouvrirTiroir (true);
    tic (8);
    editeur->ouvrirTiroir (false);
    tic (7);
    EXPECT_TRUE (vue (*editeur).conteneurTiroir->isVisible());
    tic();
    EXPECT_FALSE (vue (*editeur).conteneurTiroir->isVisible());
    EXPECT_EQ (vue (*editeur).tiroir->getY(), vue (*editeur).conteneurTiroir->getHeight());
}

/** Counts the theme applications while keeping the editor's own reaction. */
struct Theme : EditeurEssai
{
    void SetUp() override
    {
        EditeurEssai::SetUp();
        // The original callback is kept and called from the wrapper, so the editor still applies
        // the theme while each application is counted.
        original = vue (*editeur).suivi.rappel;
        vue (*editeur).suivi.rappel = [this] (bool sombre) {
            ++applications;
            original (sombre);
        };
        // Pretend the system changed since the follower last looked.
        vue (*editeur).suivi.dernierSombre = ! korvane::theme::estSombre();
    }

    std::function<void (bool)> original;
    int applications = 0;
};

// A system notification applies the theme once and records the new state. The 60 later ticks cover
// two polls, and neither reapplies, because dernierSombre already matches.
TEST_F (Theme, NotificationPuisSondageAppliqueUneFois)
{
    vue (*editeur).suivi.darkModeSettingChanged();
    EXPECT_EQ (applications, 1);
    EXPECT_EQ (vue (*editeur).suivi.dernierSombre, korvane::theme::estSombre());
    EXPECT_EQ (&korvane::theme::paletteActive(),
               korvane::theme::estSombre() ? &korvane::theme::paletteSombre : &korvane::theme::paletteClaire);
    tic (60);
    EXPECT_EQ (applications, 1);
}

TEST_F (Theme, SondageAuTrentiemeTicPuisNotificationInutile)
{
    // The poll runs only on the 30th tick, so 29 ticks apply nothing.
    tic (29);
    EXPECT_EQ (applications, 0);
    tic();
    EXPECT_EQ (applications, 1);
    // After the poll has caught the change, neither the notification nor the next 30-tick poll
    // finds anything new.
    vue (*editeur).suivi.darkModeSettingChanged();
    tic (30);
    EXPECT_EQ (applications, 1);
}

TEST_F (Theme, ClairPuisSombreRendLesCouleursDesBulles)
{
    // The tooltip background is read from the editor's look and feel.
    const auto bulle = [this] { return vue (*editeur).apparence.findColour (juce::TooltipWindow::backgroundColourId); };
    editeur->appliquerTheme (true);
    const auto sombre = bulle();
    editeur->appliquerTheme (false);
    EXPECT_EQ (bulle(), korvane::theme::paletteClaire.bulleFond);
    EXPECT_EQ (&korvane::theme::paletteActive(), &korvane::theme::paletteClaire);
    editeur->appliquerTheme (true);
    // Going light and then dark again must restore the same dark colour, not keep the light one.
    EXPECT_EQ (bulle(), sombre);
    EXPECT_EQ (&korvane::theme::paletteActive(), &korvane::theme::paletteSombre);
    // The tooltip window's own look and feel must show the dark colour as well.
    EXPECT_EQ (vue (*editeur).infobulles.getLookAndFeel().findColour (juce::TooltipWindow::backgroundColourId), sombre);
}

/** Records the host notifications of the processor. */
struct Hote : juce::AudioProcessorListener
{
    // Parameter changes are ignored. Only audioProcessorChanged calls are counted.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& d) override
    {
        ++changements;
        // The flags are ORed across calls, so a flag raised by any call is remembered.
        etatNonParametre = etatNonParametre || d.nonParameterStateChanged;
        // autreDrapeau gathers the flags that a change of sound version must not raise.
        autreDrapeau = autreDrapeau || d.latencyChanged || d.parameterInfoChanged || d.programChanged;
    }
    int changements = 0;
    bool etatNonParametre = false, autreDrapeau = false;
};

struct Son11 : EditeurEssai
{
    void SetUp() override
    {
        // The engine is set to version 1 before ouvrir, so the editor is built already showing the
        // 1.1 sound.
        processeur.reglerMoteur (1);
        ouvrir();
        // The listener is added only after opening, so it counts only the changes the test causes.
        processeur.addListener (&hote);
    }
    void TearDown() override
    {
        // The listener is detached before the base teardown runs.
        processeur.removeListener (&hote);
        EditeurEssai::TearDown();
    }
    Hote hote;
};

TEST_F (Son11, PiluleEtInterrupteurSon)
{
    auto& t = *vue (*editeur).tiroir;
    EXPECT_TRUE (vue (*editeur).piluleSon2->isVisible());
    EXPECT_EQ (vue (*editeur).versionSon, 1);
    // Under version 1, the speed knob is bound to "vitesse" with two choices. Under version 2, it
    // is bound to "ips" with four.
    EXPECT_EQ (Acces::parametre (*vue (*editeur).molVitesse), &parametre ("vitesse"));
    EXPECT_EQ (Acces::etiquettes (*vue (*editeur).molVitesse), juce::StringArray ({ "15", "30" }));
    EXPECT_FALSE (Acces::actif (*vue (*editeur).molBande));
    EXPECT_FALSE (vue (*editeur).poussoirs->actif);
    // 0.36 is the alpha of an inactive control.
    EXPECT_NEAR (vue (*editeur).poussoirs->getAlpha(), 0.36f, 0.005f);
    EXPECT_FALSE (t.intBruit.actif);
    EXPECT_FALSE (t.intSon.etat);

    vue (*editeur).piluleSon2->quandClic(); // its own hit test needs a window on the desktop

    EXPECT_EQ (processeur.versionMoteur(), 2);
    // The version is stored as the "moteur" property of the parameter state tree, as well as in
    // the engine.
    EXPECT_EQ ((int) processeur.parametres.state.getProperty ("moteur"), 2);
    // Exactly one host notification is sent, and it is flagged only as non-parameter state.
    EXPECT_EQ (hote.changements, 1);
    EXPECT_TRUE (hote.etatNonParametre);
    EXPECT_FALSE (hote.autreDrapeau);
    EXPECT_EQ (vue (*editeur).versionSon, 2);
    EXPECT_FALSE (vue (*editeur).piluleSon2->isVisible());
    EXPECT_EQ (Acces::parametre (*vue (*editeur).molVitesse), &parametre ("ips"));
    EXPECT_EQ (Acces::etiquettes (*vue (*editeur).molVitesse), juce::StringArray ({ "OFF", "7.5", "15", "30" }));
    EXPECT_TRUE (Acces::actif (*vue (*editeur).molBande));
    EXPECT_TRUE (Acces::actif (*vue (*editeur).molCal));
    EXPECT_TRUE (vue (*editeur).poussoirs->actif);
    EXPECT_NEAR (vue (*editeur).poussoirs->getAlpha(), 1.0f, 0.005f);
    EXPECT_TRUE (t.intBruit.actif);
    EXPECT_TRUE (t.intLien.actif);
    EXPECT_TRUE (t.intSon.etat);
    // Only the first 8 characters are checked, so the test does not depend on the formatted value
    // that follows.
    EXPECT_EQ (vue (*editeur).molEntree->getTooltip().substring (0, 8), "INPUT : ");

    // A press on the SON switch goes back to the sound of 1.1 and shows the pill again.
    t.intSon.mouseDown (korvane::essais::evenementSouris (t.intSon, { 10.0f, 10.0f }));
    // A press on the switch switches the engine back and sends a second host notification.
    EXPECT_EQ (processeur.versionMoteur(), 1);
    EXPECT_EQ (hote.changements, 2);
    EXPECT_TRUE (vue (*editeur).piluleSon2->isVisible());
    EXPECT_FALSE (t.intSon.etat);
    EXPECT_EQ (Acces::parametre (*vue (*editeur).molVitesse), &parametre ("vitesse"));
    EXPECT_FALSE (Acces::actif (*vue (*editeur).molBande));
}

TEST_F (EditeurEssai, VersionChangeeParAilleursAppliqueeAuTicSuivant)
{
    // This fixture opens the editor on version 2, so the pill starts hidden.
    EXPECT_FALSE (vue (*editeur).piluleSon2->isVisible());
    processeur.reglerMoteur (1);
    // A version set directly on the processor is not seen by the editor until the next tick.
    EXPECT_EQ (vue (*editeur).versionSon, 2);
    tic();
    EXPECT_EQ (vue (*editeur).versionSon, 1);
    EXPECT_TRUE (vue (*editeur).piluleSon2->isVisible());
}

// The status line shows, in order of priority, the hover text in palette.texte, then the processor
// message in palette.message, then the default hint in texteDiscret.
TEST_F (EditeurEssai, LigneDeStatutParPriorite)
{
    const auto& palette = korvane::theme::paletteActive();
    auto [indice, couleurIndice] = editeur->ligneStatut();
    EXPECT_TRUE (indice.startsWith (
        "Pousse INPUT pour faire saturer la bande ; REPRO = toute la couleur de la bande. Retard de "));
    EXPECT_TRUE (indice.endsWith (texteUtf8 (u8" ms, compensé par ton logiciel.")));
    EXPECT_EQ (couleurIndice, palette.texteDiscret);

    vue (*editeur).messageProcesseur = "Auto : message.";
    EXPECT_EQ (editeur->ligneStatut(), std::make_pair (juce::String ("Auto : message."), palette.message));

    // The hover text outranks the processor message.
    editeur->reglerTexteSurvol ("OUTPUT 0,0 dB");
    EXPECT_EQ (editeur->ligneStatut(), std::make_pair (juce::String ("OUTPUT 0,0 dB"), palette.texte));

    // Clearing the hover text falls back to the message. Clearing the message as well falls back
    // to the hint.
    editeur->reglerTexteSurvol ({});
    EXPECT_EQ (editeur->ligneStatut().first, "Auto : message.");
    vue (*editeur).messageProcesseur = {};
    EXPECT_EQ (editeur->ligneStatut().first, indice);
}

TEST_F (EditeurEssai, RetardAvantPreparation)
{
    // Before any prepareToPlay, the hint shows a 5 ms delay.
    EXPECT_TRUE (editeur->ligneStatut().first.contains ("Retard de 5 ms,"));
    processeur.reglerMoteur (1);
    // After the version change and a tick, the hint becomes the 1.1 sound's text, with the same
    // delay.
    tic();
    EXPECT_EQ (
        editeur->ligneStatut().first,
        texteUtf8 (
            u8"Son de la 1.1 (projet d'avant la 2.0) : INPUT = le Drive. Retard de 5 ms, compensé par ton logiciel."));
}

// Each tick copies the auto tuning's message into the editor.
TEST_F (EditeurEssai, MessageAutoCopieAuTic)
{
    auto& reglage = processeur.reglageAuto;
    AccesEssaisAuto::definirMessage (reglage, "Auto : un.");
    tic();
    EXPECT_EQ (vue (*editeur).messageProcesseur, "Auto : un.");
    // The second message has the same length but different characters, so only a copy of the
    // content can pass.
    AccesEssaisAuto::definirMessage (reglage, "Auto : de.");
    tic();
    EXPECT_EQ (vue (*editeur).messageProcesseur, "Auto : de.") << "same length, other characters";
}

TEST_F (EditeurEssai, TexteSurvolDesWidgets)
{
    // Each widget's quandTexte is wired to the editor's hover text. An empty text from any widget
    // clears it.
    vue (*editeur).molSortie->quandTexte ("OUTPUT +1,0 dB");
    EXPECT_EQ (vue (*editeur).texteSurvol, "OUTPUT +1,0 dB");
    vue (*editeur).tiroir->intBruit.quandTexte ({});
    EXPECT_TRUE (vue (*editeur).texteSurvol.isEmpty());

    // Value texts carry a sign and a decimal comma: 24 becomes "+24,0 dB".
    EXPECT_EQ (vue (*editeur).molSortie->texteValeur (24.0f), "OUTPUT +24,0 dB");
    EXPECT_EQ (vue (*editeur).tiroir->intSon.texteValeur (true), texteUtf8 (u8"SON 2.0 · le magnétophone multipiste"));
}
} // namespace

namespace
{
TEST_F (EditeurEssai, UnTicNePrendQueLeVerrouDeLAuto)
{
    // The watched tick comes after two earlier ticks.
    tic (2);
    AccesEssaisAuto::definirMessage (processeur.reglageAuto, "Auto : essai.");
    long verrous = 0;
    {
        korvane::essais::SurveillanceTempsReel surveillance;
        tic();
        // The lock count is read while the watch is still alive, before it goes out of scope.
        verrous = surveillance.verrous();
    }
    // The single lock is the one taken to copy the auto message, which has arrived.
    EXPECT_EQ (verrous, 1);
    EXPECT_EQ (vue (*editeur).messageProcesseur, "Auto : essai.");
}
} // namespace

namespace
{
TEST_F (EditeurEssai, RetardEnMillisecondes)
{
    // At 48 kHz, the delay in ms is latency × 1000 / 48000, rounded to an integer.
    processeur.setRateAndBufferSizeDetails (48000.0, 512);
    AccesEssaisProcesseur::magnetophone (processeur).latence = 481; // 10.02 ms
    EXPECT_TRUE (editeur->ligneStatut().first.contains ("Retard de 10 ms,"));
    // 492 samples is 10.25 ms, which still shows as 10.
    AccesEssaisProcesseur::magnetophone (processeur).latence = 492; // 10.25 ms
    EXPECT_TRUE (editeur->ligneStatut().first.contains ("Retard de 10 ms,"));
    AccesEssaisProcesseur::magnetophone (processeur).latence = 504; // 10.5 ms rounds away from zero
    EXPECT_TRUE (editeur->ligneStatut().first.contains ("Retard de 11 ms,"));

    // The figure is the tape engine's as prepared.
    processeur.prepareToPlay (48000.0, 512);
    // After preparation, the expected figure is computed with the same formula from the engine's
    // actual latency.
    const auto attendu = (int) std::round (processeur.latenceMagnetophone() * 1000.0 / 48000.0);
    EXPECT_GT (processeur.latenceMagnetophone(), 0);
    EXPECT_TRUE (editeur->ligneStatut().first.contains ("Retard de " + juce::String (attendu) + " ms,"));
}
} // namespace
