// The auto-calibration from end to end, as a user lives it: a real processor, its own
// analysis on its pool of threads, a played part, JUCE's message loop turning the timer,
// then the undo. What it applies must be what the analysis gives for the same samples.
#include "autocalibration/Analyses.h"
#include "core/SorvettaProcessor.h"
#include "support/AccesEssaisAuto.h"
#include "support/SignauxEssai.h"

#include "CoteHote.h"
#include "Signaux.h"

#include <gtest/gtest.h>

using korvane::autoreglage::analyser;
using korvane::autoreglage::analyser11;
using korvane::autoreglage::Auto;
using korvane::autoreglage::Resultat;
using korvane::parametres::Parametre;

namespace
{
constexpr int blocHote = 512;

/** A host transport that plays. */
struct TeteEnLecture final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setIsPlaying (true);
        return position;
    }
};

/** Each sound's own analysis, called directly with the processor's settings. */
Resultat analyseSon20 (const juce::AudioBuffer<float>& audio, const SorvettaProcessor& p)
{
    return analyser (audio, signaux::frequence, p.lireReglages());
}

Resultat analyseSon11 (const juce::AudioBuffer<float>& audio, const SorvettaProcessor& p)
{
    const auto& v = p.valeursParametres();
    return analyser11 (audio, signaux::frequence, v.reel (Parametre::grain), v.interrupteur (Parametre::vitesse));
}

struct CasSon
{
    const char* nom;
    int moteur;
    Resultat (*analyse) (const juce::AudioBuffer<float>&, const SorvettaProcessor&);
};

class AutoBoutEnBout : public ::testing::TestWithParam<CasSon>
{
};
} // namespace

TEST_P (AutoBoutEnBout, AppliqueLeDriveDeLAnalysePuisLAnnulationRendLesReglagesDAvant)
{
    // Declared first, so that they outlive the processor that points at them.
    TeteEnLecture tete;
    cotehote::CompteurGestes gestes;
    SorvettaProcessor processeur;
    processeur.reglerMoteur (GetParam().moteur);
    processeur.setPlayHead (&tete);
    processeur.setRateAndBufferSizeDetails (signaux::frequence, blocHote);
    processeur.prepareToPlay (signaux::frequence, blocHote);
    korvane::essais::regler (processeur, "drive", -3.5f);
    korvane::essais::regler (processeur, "output", 1.5f);

    auto brute = [&] (Parametre p) { return processeur.valeursParametres().brute (p).load(); };
    const float driveAvant = brute (Parametre::drive), sortieAvant = brute (Parametre::output);
    auto& reglage = processeur.reglageAuto;

    // Half a second more than the capture holds: only the first 6 s may be analysed.
    const auto piste = signaux::partie (6.5, signaux::frequence, 0.25f);
    reglage.lancer();
    ASSERT_EQ (reglage.lireEtat(), Auto::enEcoute) << reglage.lireMessage();
    juce::AudioBuffer<float> bloc (2, blocHote);
    juce::MidiBuffer midi;
    for (int debut = 0; debut < piste.getNumSamples(); debut += blocHote)
    {
        const int n = juce::jmin (blocHote, piste.getNumSamples() - debut);
        bloc.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            bloc.copyFrom (c, 0, piste, c, debut, n);
        processeur.processBlock (bloc, midi);
    }
    ASSERT_EQ (reglage.lirePosition(), reglage.lireCapacite());

    processeur.addListener (&gestes);
    // Generous: the analysis shares a small CI machine with other test programs.
    const bool fini = cotehote::attendreQue (
        [&] { return reglage.lireEtat() != Auto::enEcoute && reglage.lireEtat() != Auto::enCalcul; }, 60000);
    ASSERT_TRUE (fini);
    ASSERT_EQ (reglage.lireEtat(), Auto::applique) << reglage.lireMessage();
    EXPECT_FALSE (reglage.isTimerRunning());

    juce::AudioBuffer<float> sixSecondes (2, reglage.lireCapacite());
    for (int c = 0; c < 2; ++c)
        sixSecondes.copyFrom (c, 0, piste, c, 0, sixSecondes.getNumSamples());
    const auto attendu = GetParam().analyse (sixSecondes, processeur);
    ASSERT_TRUE (attendu.erreur.isEmpty()) << attendu.erreur;
    ASSERT_EQ (attendu.reglages.size(), 1u);
    ASSERT_EQ (attendu.reglages[0].first, "drive");
    EXPECT_NE (attendu.reglages[0].second, driveAvant) << "the test would not see the drive change";
    EXPECT_EQ (brute (Parametre::drive), attendu.reglages[0].second);
    EXPECT_EQ (reglage.lireMessage(), attendu.texte);
    EXPECT_EQ (brute (Parametre::output), sortieAvant);
    EXPECT_EQ (gestes.debuts, 1);
    EXPECT_EQ (gestes.fins, 1);

    reglage.annuler();
    EXPECT_EQ (gestes.debuts, 2) << "the undo is one more gesture";
    EXPECT_EQ (gestes.fins, 2);
    EXPECT_EQ (brute (Parametre::drive), driveAvant);
    EXPECT_EQ (brute (Parametre::output), sortieAvant);
    EXPECT_EQ (reglage.lireEtat(), Auto::repos);
    EXPECT_EQ (reglage.lireMessage(), juce::String::fromUTF8 ("Réglages d'avant l'Auto remis."));
    EXPECT_TRUE (AccesEssaisAuto::precedents (reglage).empty());
}

INSTANTIATE_TEST_SUITE_P (Sons, AutoBoutEnBout,
                          ::testing::Values (CasSon { "SON_2_0", 2, analyseSon20 },
                                             CasSon { "SON_1_1", 1, analyseSon11 }),
                          [] (const auto& essai) { return std::string (essai.param.nom); });
