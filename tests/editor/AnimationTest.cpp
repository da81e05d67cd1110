// One animation step: the clock it reads, the idle rule, the reels, the tape time and the VU.
#include "EditeurEssai.h"
#include "support/AccesEssaisProcesseur.h"
#include "VueEditeur.h"

using korvane::essais::EditeurEssai;

namespace
{
struct Animation : EditeurEssai
{
    void SetUp() override
    {
        EditeurEssai::SetUp();
        editeur->stopTimer();
        vue (*editeur).angleBobine = 0.0;
        vue (*editeur).tempsBande = 0.0;
        vue (*editeur).niveauxVu = { -24.0f, -24.0f };
    }

    /** One step `ms` milliseconds after the last one, on the test's clock, not the machine's. */
    void pas (double ms) { editeur->animer (vue (*editeur).horlogeMs + ms); }

    void niveaux (float gauche, float droite)
    {
        AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauGauche = gauche;
        AccesEssaisProcesseur::magnetophone (processeur).mesures.niveauDroite = droite;
    }
};

TEST_F (Animation, ApresUnBlocageDeDeuxSecondes)
{
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
    niveaux (-18.0f, -30.0f);

    pas (2000.0);

    // dt is held at 0.2 s: a fifth of a turn at 30 ips, needles two thirds of the way.
    EXPECT_NEAR (vue (*editeur).tempsBande, 0.2, 1.0e-9);
    EXPECT_NEAR (vue (*editeur).angleBobine, -0.2 * juce::MathConstants<double>::twoPi, 1.0e-9);
    EXPECT_NEAR (vue (*editeur).niveauxVu[0], -24.0f + 24.0f * (2.0f / 3.0f), 1.0e-4f);
    EXPECT_NEAR (vue (*editeur).niveauxVu[1], -24.0f + 12.0f * (2.0f / 3.0f), 1.0e-4f);
}

TEST_F (Animation, HorlogeQuiReculeNeFaitRienAvancer)
{
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 15.0f;
    niveaux (0.0f, 0.0f);
    pas (-5000.0);
    EXPECT_EQ (vue (*editeur).tempsBande, 0.0);
    EXPECT_EQ (vue (*editeur).angleBobine, 0.0);
    EXPECT_EQ (vue (*editeur).niveauxVu[0], -24.0f);
}

TEST_F (Animation, AngleToujoursDecroissantModuloUnTour)
{
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
    for (int i = 0; i < 12; ++i)
        pas (200.0);
    // 2.4 turns: the angle wrapped, keeping its sign.
    EXPECT_NEAR (vue (*editeur).angleBobine, -0.4 * juce::MathConstants<double>::twoPi, 1.0e-6);
    EXPECT_NEAR (vue (*editeur).tempsBande, 2.4, 1.0e-9);
}

TEST_F (Animation, ReposSansLectureNiSignal)
{
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
    niveaux (-60.0f, -70.0f);
    pas (300.0);
    // Idle: the needles fall towards −40 VU (two thirds of the way: dt is held at 0.2 s),
    // the reels and the counter stop.
    EXPECT_NEAR (vue (*editeur).niveauxVu[0], -24.0f - 16.0f * (2.0f / 3.0f), 1.0e-4f);
    EXPECT_NEAR (vue (*editeur).niveauxVu[1], -24.0f - 16.0f * (2.0f / 3.0f), 1.0e-4f);
    EXPECT_EQ (vue (*editeur).tempsBande, 0.0);

    // A level of −59 dB with the transport stopped keeps the reels turning.
    niveaux (-59.0f, -90.0f);
    pas (100.0);
    EXPECT_GT (vue (*editeur).tempsBande, 0.0);
    EXPECT_LT (vue (*editeur).angleBobine, 0.0);
}

TEST_F (Animation, VitesseNulleAiguillesSeulement)
{
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 0.0f; // IPS Off or Thru
    niveaux (-8.0f, -80.0f);
    pas (300.0);
    EXPECT_EQ (vue (*editeur).tempsBande, 0.0);
    EXPECT_EQ (vue (*editeur).angleBobine, 0.0);
    // +10 above 0 VU aims at +6, −80 dBFS at −40.
    for (int i = 0; i < 40; ++i)
        pas (200.0);
    EXPECT_NEAR (vue (*editeur).niveauxVu[0], 6.0f, 1.0e-4f);
    EXPECT_NEAR (vue (*editeur).niveauxVu[1], -40.0f, 1.0e-4f);
}

TEST_F (Animation, SonAncienTourneALaVitesseDuParametre)
{
    processeur.reglerMoteur (1);
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 7.5f; // not what the legacy sound reads
    auto& vitesse = parametre ("vitesse");
    vitesse.setValueNotifyingHost (1.0f); // 30 ips
    pas (1000.0);                         // held at 0.2 s
    EXPECT_NEAR (vue (*editeur).angleBobine, -0.2 * juce::MathConstants<double>::twoPi, 1.0e-9);
}

TEST_F (Animation, CleDuCompteur)
{
    AccesEssaisProcesseur::enLecture (processeur) = true;
    AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 15.0f;
    niveaux (-20.0f, -20.0f);
    vue (*editeur).tempsBande = 3.9;
    pas (150.0);
    // 64 per whole second of tape, 2 per half ips, 1 while playing.
    EXPECT_EQ (vue (*editeur).cleCompteur, 64 * 4 + 2 * 30 + 1);
    AccesEssaisProcesseur::enLecture (processeur) = false;
    pas (0.0);
    EXPECT_EQ (vue (*editeur).cleCompteur, 64 * 4 + 2 * 30);
}
} // namespace
