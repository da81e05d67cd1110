/*
 * Tests the Auto button against the processor's calibration object. Each test sets the
 * calibration's state and capture position through the test accessor, then calls rafraichir so the
 * button reads them. It then checks the label, the remembered state, whether a repaint is asked
 * for, or what a simulated click did. Clicks go through the Souris helper. TearDown stops the
 * calibration's timer and puts the state back to repos, so each test starts idle.
 */
#include "editor/widgets/BoutonAuto.h"
#include "support/AccesEssaisAuto.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::essais;
using BoutonAuto = SorvettaEditor::BoutonAuto;
using Auto = korvane::autoreglage::Auto;

namespace
{
// The accented expected labels are u8 literals; fromUTF8 builds the juce::String from those bytes
// as UTF-8.
juce::String utf8 (const char* t)
{
    return juce::String::fromUTF8 (t);
}

struct BoutonAutoTest : ::testing::Test
{
    SorvettaProcessor processeur;
    // Bound to the processor's own calibration, so the button and the test read and change the
    // same object.
    Auto& reglage = processeur.reglageAuto;

    void TearDown() override
    {
        reglage.stopTimer();
        AccesEssaisAuto::etat (reglage) = Auto::repos;
    }

    /** A capture sized as by a preparation at 48 kHz, stereo: 288000 samples. */
    void preparer() { reglage.preparer (48000.0, 2); }
};
} // namespace

TEST_F (BoutonAutoTest, LibellesSelonLEtat)
{
    preparer();
    BoutonAuto bouton { processeur };
    bouton.setBounds (0, 0, 145, 26);
    EXPECT_EQ (bouton.libelle, "AUTO");

    struct Cas
    {
        int etat, position;
        const char* libelle;
    };
    // The seconds left come from the position out of 288000. At 144000 half is captured, so 3 s of
    // 6 remain. At 241920, 0.96 s remain and 1 s is shown. Position 0 asks for playback to start.
    // A full capture shows CALCUL… even while still listening. The unknown state 17 falls back to
    // AUTO.
    const Cas cas[] = {
        { Auto::enEcoute, 0, u8"LANCE LA LECTURE…" },
        { Auto::enEcoute, 1, u8"ÉCOUTE… 6 s" },
        { Auto::enEcoute, 144000, u8"ÉCOUTE… 3 s" },
        { Auto::enEcoute, 241920, u8"ÉCOUTE… 1 s" }, // 84 %
        { Auto::enEcoute, 288000, u8"CALCUL…" },     // full, not yet computing
        { Auto::enCalcul, 288000, u8"CALCUL…" },
        { Auto::applique, 0, u8"ANNULER L'AUTO" },
        { Auto::echec, 0, "AUTO" },
        { Auto::repos, 0, "AUTO" },
        { 17, 0, "AUTO" },
    };
    for (const auto& c : cas)
    {
        AccesEssaisAuto::etat (reglage) = c.etat;
        AccesEssaisAuto::position (reglage) = c.position;
        bouton.rafraichir();
        EXPECT_EQ (bouton.libelle, utf8 (c.libelle)) << c.etat << " " << c.position;
        EXPECT_EQ (bouton.dernierEtat, c.etat);
    }
}

TEST_F (BoutonAutoTest, RepeintQuandQuelqueChoseChangeOuQuandCaPulse)
{
    preparer();
    BoutonAuto bouton { processeur };
    // Nothing has changed since construction, so no repaint is asked for.
    EXPECT_FALSE (bouton.rafraichir());

    AccesEssaisAuto::etat (reglage) = Auto::enEcoute;
    EXPECT_TRUE (bouton.rafraichir());
    EXPECT_TRUE (bouton.rafraichir()) << "the LED pulses while listening";

    AccesEssaisAuto::etat (reglage) = Auto::applique;
    EXPECT_TRUE (bouton.rafraichir()) << "the state left was animated";
    EXPECT_FALSE (bouton.rafraichir());
    AccesEssaisAuto::position (reglage) = 1000; // progress 0.0035: below the threshold
    EXPECT_FALSE (bouton.rafraichir());
    AccesEssaisAuto::position (reglage) = 2500; // 0.0052 since the last reading
    EXPECT_TRUE (bouton.rafraichir());
}

TEST_F (BoutonAutoTest, ClicAvantLaPreparation)
{
    BoutonAuto bouton { processeur };
    bouton.setBounds (0, 0, 145, 26);
    int clics = 0;
    bouton.quandClic = [&] { ++clics; };

    // A click before preparer() still reaches the calibration: it ends in echec with a not-ready
    // message, and quandClic fires once.
    Souris souris { bouton, {}, {} };
    souris.cliquer ({ 20, 10 });
    EXPECT_EQ (reglage.lireEtat(), (int) Auto::echec);
    EXPECT_EQ (bouton.libelle, "AUTO");
    EXPECT_TRUE (reglage.lireMessage().contains (utf8 (u8"le plugin n'est pas encore prêt")));
    EXPECT_EQ (clics, 1);

    // The bounds are 145 wide, so x = 145 is just outside: releasing there is no click and the
    // count stays at 1.
    souris.presser ({ 20, 10 });
    souris.relacher ({ 145, 10 }); // released outside
    EXPECT_EQ (clics, 1);
}

TEST_F (BoutonAutoTest, ClicsSelonLEtat)
{
    preparer();
    BoutonAuto bouton { processeur };
    bouton.setBounds (0, 0, 145, 26);
    int clics = 0;
    bouton.quandClic = [&] { ++clics; };
    Souris souris { bouton, {}, {} };

    AccesEssaisAuto::etat (reglage) = Auto::enEcoute;
    AccesEssaisAuto::position (reglage) = 1000;
    bouton.rafraichir();
    souris.cliquer ({ 20, 10 });
    EXPECT_EQ (reglage.lireEtat(), (int) Auto::repos);
    EXPECT_EQ (bouton.libelle, "AUTO") << "stopping shows AUTO at once";
    EXPECT_EQ (reglage.lireMessage(), utf8 (u8"Auto arrêté."));

    AccesEssaisAuto::etat (reglage) = Auto::enCalcul;
    souris.cliquer ({ 20, 10 });
    EXPECT_EQ (reglage.lireEtat(), (int) Auto::enCalcul) << "a computation is not interrupted";
    EXPECT_EQ (clics, 2) << "but the status line is still repainted";

    // Undo puts back the values from before the calibration.
    auto& drive = *processeur.parametres.getParameter ("drive");
    // drive is moved to 7.5 while the saved value is 2.0, so undo is seen to set the parameter
    // back.
    automatiser (drive, 7.5f);
    AccesEssaisAuto::precedents (reglage) = { { "drive", 2.0f } };
    AccesEssaisAuto::etat (reglage) = Auto::applique;
    bouton.rafraichir();
    EXPECT_EQ (bouton.libelle, "ANNULER L'AUTO");
    souris.cliquer ({ 20, 10 });
    EXPECT_NEAR (valeurDe (drive), 2.0f, 1e-4f);
    EXPECT_EQ (bouton.libelle, "AUTO");
    EXPECT_EQ (reglage.lireMessage(), utf8 (u8"Réglages d'avant l'Auto remis."));
}

TEST_F (BoutonAutoTest, UneEcouteLanceeParLeBouton)
{
    preparer();
    // Installs an analysis that returns a default Resultat.
    reglage.installerAnalyse ([] (const juce::AudioBuffer<float>&, double, const korvane::autoreglage::Abandon&) {
        return korvane::autoreglage::Resultat {};
    });
    BoutonAuto bouton { processeur };
    bouton.setBounds (0, 0, 145, 26);
    Souris souris { bouton, {}, {} };

    souris.cliquer ({ 20, 10 });
    EXPECT_EQ (reglage.lireEtat(), (int) Auto::enEcoute);
    EXPECT_EQ (bouton.libelle, utf8 (u8"LANCE LA LECTURE…")) << "nothing captured yet";

    // 4800 samples of 0.25 per channel are 4800 / 288000 ≈ 0.0167 of the capture; about 5.9 s of 6
    // remain, shown as 6 s.
    juce::AudioBuffer<float> bloc (2, 4800);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (bloc.getWritePointer (c), 0.25f, bloc.getNumSamples());
    reglage.capturer (bloc);
    bouton.rafraichir();
    EXPECT_EQ (bouton.libelle, utf8 (u8"ÉCOUTE… 6 s"));
    EXPECT_NEAR (bouton.derniereProgression, 4800.0f / 288000.0f, 1e-6f);

    // A second click while listening stops the capture and returns the label to AUTO.
    souris.cliquer ({ 20, 10 });
    EXPECT_EQ (reglage.lireEtat(), (int) Auto::repos);
    EXPECT_EQ (bouton.libelle, "AUTO");
}

TEST_F (BoutonAutoTest, ImagesADeuxTailles)
{
    preparer();
    BoutonAuto bouton { processeur };
    const std::pair<int, int> etats[] = {
        { Auto::repos, 0 }, { Auto::enEcoute, 100000 }, { Auto::applique, 0 }, { Auto::echec, 0 }
    };
    // Each state is painted at double and at single size over a dark background; the file name
    // carries the state number and the width.
    for (auto [w, h] : { std::pair { 290, 52 }, { 145, 26 } })
    {
        bouton.setBounds (0, 0, w, h);
        for (auto [etat, position] : etats)
        {
            AccesEssaisAuto::etat (reglage) = etat;
            AccesEssaisAuto::position (reglage) = position;
            bouton.rafraichir();
            ecrirePng (peindre (bouton, juce::Colour (0xff1c1b1a)),
                       "bouton-auto-" + juce::String (etat) + "-" + juce::String (w));
        }
    }
}
