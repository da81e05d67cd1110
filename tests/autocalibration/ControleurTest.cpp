// The auto-calibration driven as the auto button drives it, through a real processor,
// with JUCE's message loop turning the 100 ms timer. The analysis is replaced by small
// stand-ins here; the real one has its own tests.
#include "core/SorvettaProcessor.h"
#include "support/AccesEssaisAuto.h"
#include "support/AccesEssaisProcesseur.h"
#include "support/SignauxEssai.h"
#include "support/SurveillanceTempsReel.h"

#include "CoteHote.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using cotehote::CompteurGestes;
using korvane::autoreglage::Abandon;
using korvane::autoreglage::Auto;
using korvane::autoreglage::Resultat;

namespace
{
// 480-sample blocks at 48 kHz are 10 ms each.
constexpr double frequenceEssai = 48000.0;
constexpr int blocEssai = 480;

juce::String francais (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

// What the controller shows when a click comes before it can listen, and when a listen ends
// without enough sound.
const juce::String messageNonPret = francais ("Auto : le plugin n'est pas encore prêt : relance la lecture.");
const juce::String messageRienEntendu = francais ("Auto : je n'ai rien entendu : lance la lecture d'un passage "
                                                  "où ta piste joue, puis clique sur Auto.");

// Each test gets a fresh processor. SetUp freezes the clock at `maintenant` and installs an
// analysis that records what reached it and returns drive +7.5 dB with the text "Input +7,5 dB".
class Controleur : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Thru keeps the engine's share of every played block small.
        auto* ecoute = processeur->parametres.getParameter ("ecoute");
        // convertTo0to1 maps the plain value 0 to the normalised value that setValueNotifyingHost
        // takes.
        ecoute->setValueNotifyingHost (ecoute->convertTo0to1 (0.0f));

        // The clock returns `maintenant`, so time passes only when a test adds to it, and the 25 s
        // limit is reached only then.
        AccesEssaisAuto::horloge (reglage()) = [this] { return maintenant; };
        reglage().installerAnalyse ([this] (const juce::AudioBuffer<float>& audio, double frequence, const Abandon&) {
            // These stay at −1, −1 and 0 until the analysis runs, which lets a test tell whether
            // it was called at all.
            echantillonsRecus = audio.getNumSamples();
            canauxRecus = audio.getNumChannels();
            frequenceRecue = frequence;
            Resultat r;
            r.reglages.push_back ({ "drive", 7.5f });
            r.texte = "Input +7,5 dB";
            return r;
        });
    }

    Auto& reglage() { return processeur->reglageAuto; }

    /** The host's whole preparation. */
    void preparerProcesseur (double frequence = frequenceEssai, int canaux = 2)
    {
        // The layout and rate are set before prepareToPlay, so the preparation sizes everything
        // for them.
        disposer (frequence, canaux);
        processeur->prepareToPlay (frequence, blocEssai);
    }

    /** Only the capture's sizing, the last step of prepareToPlay: the engines stay
        unprepared and pass audio through, which keeps these test processes short
        (the first engine preparation in a process builds the shared tables). */
    void preparer (double frequence = frequenceEssai, int canaux = 2)
    {
        disposer (frequence, canaux);
        reglage().preparer (frequence, canaux);
    }

    void disposer (double frequence, int canaux)
    {
        // One channel gives mono. Every other count gives stereo.
        const auto disposition = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (disposition);
        buses.outputBuses.add (disposition);
        ASSERT_TRUE (processeur->setBusesLayout (buses));
        processeur->setRateAndBufferSizeDetails (frequence, blocEssai);
    }

    /** What the auto button does on a click. */
    void cliquer()
    {
        // Mirrors the button. Repos and echec start a listen, enEcoute stops it, and applique
        // undoes. Any other state, such as enCalcul, is ignored.
        switch (reglage().lireEtat())
        {
            case Auto::repos:
            case Auto::echec: reglage().lancer(); break;
            case Auto::enEcoute: reglage().arreter(); break;
            case Auto::applique: reglage().annuler(); break;
            default: break;
        }
    }

    /** Plays n samples of a sine at this amplitude through processBlock, in host blocks. */
    void jouer (int n, float amplitude)
    {
        // One channel per processor input, so a mono preparation plays a mono block.
        juce::AudioBuffer<float> bloc (processeur->getTotalNumInputChannels(), blocEssai);
        juce::MidiBuffer midi;
        while (n > 0)
        {
            const int m = juce::jmin (n, blocEssai);
            // The last block can be shorter. It is resized without reallocating and without
            // keeping old content, since every sample is rewritten below.
            bloc.setSize (bloc.getNumChannels(), m, false, false, true);
            // `phase` carries over between calls, so consecutive calls make one continuous sine in
            // which sample k is amplitude · sin(0.0575 · k).
            for (int i = 0; i < m; ++i, ++phase)
                for (int c = 0; c < bloc.getNumChannels(); ++c)
                    bloc.setSample (c, i, amplitude * (float) std::sin (0.0575 * (double) phase));
            processeur->processBlock (bloc, midi);
            n -= m;
        }
    }

    /** Turns the message loop until the condition holds (or a generous bound passes). */
    template <typename Condition>
    bool attendreQue (Condition condition, int limiteMs = 5000)
    {
        return cotehote::attendreQue (condition, limiteMs);
    }

    /** Lets a few timer ticks pass. */
    void laisserPasser (int ticks) { juce::MessageManager::getInstance()->runDispatchLoopUntil (100 * ticks + 50); }

    float drive() { return processeur->valeursParametres().brute (korvane::parametres::Parametre::drive).load(); }

    void reglerDrive (float db) { korvane::essais::regler (*processeur, "drive", db); }

    // Held by pointer so that a test can destroy the processor during an analysis, or replace it.
    std::unique_ptr<SorvettaProcessor> processeur = std::make_unique<SorvettaProcessor>();
    // The clock starts at 1000 ms. The tests only add to it.
    double maintenant = 1000.0;
    long phase = 0;
    int echantillonsRecus = -1, canauxRecus = -1;
    double frequenceRecue = 0.0;
};
} // namespace

// Before preparation a click fails at once with the not-ready message and starts no timer. After
// preparation the same click starts listening with an empty message and a running timer.
TEST_F (Controleur, UnClicAvantPreparationEchouePuisMarcheUneFoisPrepare)
{
    cliquer();
    EXPECT_EQ (reglage().lireEtat(), Auto::echec);
    EXPECT_EQ (reglage().lireMessage(), messageNonPret);
    EXPECT_FALSE (reglage().isTimerRunning());

    preparerProcesseur();
    cliquer();
    EXPECT_EQ (reglage().lireEtat(), Auto::enEcoute);
    EXPECT_EQ (reglage().lireMessage(), juce::String());
    EXPECT_TRUE (reglage().isTimerRunning());
}

// Without an analysis function the click gives the same not-ready message as an unprepared
// processor.
TEST_F (Controleur, SansFonctionDAnalyseUnClicEchoue)
{
    preparer();
    reglage().installerAnalyse (nullptr);
    cliquer();
    EXPECT_EQ (reglage().lireEtat(), Auto::echec);
    EXPECT_EQ (reglage().lireMessage(), messageNonPret);
}

TEST_F (Controleur, UnePisteStableRemplitSixSecondesEtEstAnalyseeSansAttendreVingtCinq)
{
    preparer();
    cliquer();
    jouer (7 * (int) frequenceEssai, 0.3f);

    // Seven seconds are played, but the capture stops at its capacity of 6 s, 288000 samples.
    EXPECT_EQ (reglage().lirePosition(), 6 * (int) frequenceEssai);
    EXPECT_FALSE (AccesEssaisAuto::enCapture (reglage()));

    // The clock stands still: only the full capture can end the listen.
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::applique; }));
    EXPECT_EQ (echantillonsRecus, 6 * (int) frequenceEssai);
    EXPECT_EQ (canauxRecus, 2);
    EXPECT_EQ (frequenceRecue, frequenceEssai);
    EXPECT_FLOAT_EQ (drive(), 7.5f);
    EXPECT_EQ (reglage().lireMessage(), "Input +7,5 dB");
    EXPECT_FALSE (reglage().isTimerRunning());
}

// The copy made inside the analysis must hold, sample for sample, what was played. Phase starts at
// 0 in a fresh fixture.
TEST_F (Controleur, LAudioCaptureArriveIntactALAnalyse)
{
    preparer();
    juce::AudioBuffer<float> recu;
    reglage().installerAnalyse ([&] (const juce::AudioBuffer<float>& audio, double, const Abandon&) {
        recu.makeCopyOf (audio);
        return Resultat {};
    });
    cliquer();
    jouer (6 * (int) frequenceEssai, 0.3f);
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::applique; }));

    ASSERT_EQ (recu.getNumSamples(), 6 * (int) frequenceEssai);
    // Checked at the first and last samples, across a block boundary and in the middle, on both
    // channels.
    for (int i : { 0, 1, 4799, 123456, 6 * 48000 - 1 })
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (recu.getSample (c, i), 0.3f * (float) std::sin (0.0575 * (double) i)) << i;
}

namespace
{
// Samples played before 25 s pass, and whether that amount is enough for an analysis.
struct CasDuree
{
    int echantillons;
    bool analyse;
};

class ApresVingtCinqSecondes : public Controleur, public ::testing::WithParamInterface<CasDuree>
{
};
} // namespace

TEST_P (ApresVingtCinqSecondes, LEcouteFinitEtDemandeDeuxSecondesDeSon)
{
    preparer();
    cliquer();
    jouer (GetParam().echantillons, 0.3f);

    // At 24990 ms the listen must still run. The next 10 ms bring the total to exactly 25000 ms,
    // which ends it.
    maintenant += 24990.0;
    laisserPasser (2);
    ASSERT_EQ (reglage().lireEtat(), Auto::enEcoute) << "still under 25 s";

    maintenant += 10.0;
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() != Auto::enEcoute; }));
    EXPECT_FALSE (AccesEssaisAuto::enCapture (reglage()));

    if (GetParam().analyse)
    {
        ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::applique; }));
        // The analysis receives only the captured samples, not the whole capacity.
        EXPECT_EQ (echantillonsRecus, GetParam().echantillons);
    }
    else
    {
        // Too little sound fails without calling the analysis, which leaves `echantillonsRecus` at
        // −1.
        EXPECT_EQ (reglage().lireEtat(), Auto::echec);
        EXPECT_EQ (reglage().lireMessage(), messageRienEntendu);
        EXPECT_EQ (echantillonsRecus, -1);
        EXPECT_FALSE (reglage().isTimerRunning());
    }
}

// Three seconds and exactly two seconds (96000 samples) are analysed. 95999 samples, 91200 samples
// (1.9 s) and nothing at all fail.
INSTANTIATE_TEST_SUITE_P (Durees, ApresVingtCinqSecondes,
                          ::testing::Values (CasDuree { 3 * 48000, true }, CasDuree { 2 * 48000, true },
                                             CasDuree { 2 * 48000 - 1, false }, CasDuree { 91200, false },
                                             CasDuree { 0, false }));

// Between two loud seconds come one second of silence and one at 0.0009, just under 0.001 (−60
// dB). Neither is captured, so the position counts only the two loud seconds.
TEST_F (Controleur, LeSilenceNeComptePasDansLaCapture)
{
    preparer();
    cliquer();
    jouer (48000, 0.3f);
    jouer (48000, 0.0f);
    jouer (48000, 0.0009f);
    jouer (48000, 0.3f);
    EXPECT_EQ (reglage().lirePosition(), 2 * 48000);
}

// −60 dB is 10^(−60/20) = 0.001. A block whose largest absolute sample over all channels is
// exactly 0.001 is captured whole, including its 0.0004 sample.
TEST_F (Controleur, UnBlocDeCreteExactementMoinsSoixanteDecibelsEstCaptureEntier)
{
    preparer();
    cliquer();

    juce::AudioBuffer<float> bloc (2, 256);
    bloc.clear();
    bloc.setSample (0, 10, 0.0004f);
    bloc.setSample (1, 200, -0.001f);
    reglage().capturer (bloc);
    ASSERT_EQ (reglage().lirePosition(), 256);
    EXPECT_EQ (AccesEssaisAuto::capture (reglage()).getSample (0, 10), 0.0004f);
    EXPECT_EQ (AccesEssaisAuto::capture (reglage()).getSample (1, 200), -0.001f);

    // nextafter gives the largest float below 0.001. With that peak the whole block is dropped and
    // the position stays at 256.
    bloc.setSample (1, 200, -std::nextafter (0.001f, 0.0f));
    reglage().capturer (bloc);
    EXPECT_EQ (reglage().lirePosition(), 256);
}

// One mono block written into a stereo capture must fill both channels with the same samples.
TEST_F (Controleur, UnBlocMonoRemplitLesDeuxCanauxDUneCaptureStereo)
{
    preparer();
    cliquer();

    juce::AudioBuffer<float> mono (1, 100);
    for (int i = 0; i < 100; ++i)
        mono.setSample (0, i, 0.01f * (float) i);
    reglage().capturer (mono);

    ASSERT_EQ (reglage().lirePosition(), 100);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ (AccesEssaisAuto::capture (reglage()).getSample (0, i), mono.getSample (0, i));
        EXPECT_EQ (AccesEssaisAuto::capture (reglage()).getSample (1, i), mono.getSample (0, i));
    }
}

TEST_F (Controleur, LesCanauxAuDelaDesCanauxTraitesNeSontPasEntendus)
{
    preparerProcesseur();
    cliquer();
    // Three channels against a stereo preparation. Channel 0 holds only 0.0005, under the
    // threshold, so a zero position shows that the 0.5 in channel 2 was not heard.
    juce::AudioBuffer<float> bloc (3, blocEssai);
    juce::MidiBuffer midi;
    bloc.clear();
    bloc.setSample (0, 5, 0.0005f);
    bloc.setSample (2, 5, 0.5f); // cleared by the processor before the capture
    processeur->processBlock (bloc, midi);
    EXPECT_EQ (reglage().lirePosition(), 0);
}

TEST_F (Controleur, UnProcesseurMonoCaptureUnCanal)
{
    preparerProcesseur (frequenceEssai, 1);
    EXPECT_EQ (AccesEssaisAuto::capture (reglage()).getNumChannels(), 1);
    cliquer();
    jouer (6 * 48000, 0.3f);
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::applique; }));
    EXPECT_EQ (canauxRecus, 1);
}

// 6 s at 44.1 kHz is 264600 samples. After 264500 the capture is still open. The next 480-sample
// block fits only its first 100 samples, which fills and closes the capture.
TEST_F (Controleur, LeDernierBlocEstCoupeALaCapacite)
{
    preparer (44100.0);
    EXPECT_EQ (reglage().lireCapacite(), 264600);
    cliquer();
    jouer (264600 - 100, 0.3f);
    EXPECT_TRUE (AccesEssaisAuto::enCapture (reglage()));
    jouer (480, 0.3f);
    EXPECT_EQ (reglage().lirePosition(), 264600);
    EXPECT_FALSE (AccesEssaisAuto::enCapture (reglage()));
}

TEST_F (Controleur, LaCaptureNAlloueRienNiNeVerrouille)
{
    preparer();
    cliquer();
    juce::AudioBuffer<float> fort (2, 512), faible (2, 512), mono (1, 512);
    fort.clear();
    faible.clear();
    mono.clear();
    fort.setSample (0, 3, 0.5f);
    mono.setSample (0, 3, 0.5f);

    // Counts the allocations and lock acquisitions made while it exists.
    korvane::essais::SurveillanceTempsReel surveillance;
    // 600 × 512 samples of the loud blocks alone exceed the 288000 capacity, so the path after a
    // full capture is watched too. The silent `faible` blocks are dropped.
    for (int i = 0; i < 600; ++i) // runs past capacity
    {
        reglage().capturer (fort);
        reglage().capturer (faible);
        reglage().capturer (mono);
    }
    EXPECT_EQ (surveillance.allocations(), 0);
    EXPECT_EQ (surveillance.verrous(), 0);
    // The capture ends exactly at capacity.
    EXPECT_EQ (reglage().lirePosition(), reglage().lireCapacite());
}

TEST_F (Controleur, LeTraitementPendantLEcouteNAlloueRienNiNeVerrouille)
{
    preparerProcesseur();
    cliquer();
    juce::AudioBuffer<float> bloc (2, blocEssai);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocEssai; ++i)
        for (int c = 0; c < 2; ++c)
            bloc.setSample (c, i, 0.2f * (float) std::sin (0.03 * i));
    // The first block after preparation runs before the watch starts, so only the blocks after it
    // are held to no allocation and no lock.
    processeur->processBlock (bloc, midi); // first block after preparation

    korvane::essais::SurveillanceTempsReel surveillance;
    for (int i = 0; i < 20; ++i)
        processeur->processBlock (bloc, midi);
    EXPECT_EQ (surveillance.allocations(), 0);
    EXPECT_EQ (surveillance.verrous(), 0);
    // All 21 blocks were captured: 21 × 480 = 10080 samples.
    EXPECT_EQ (reglage().lirePosition(), 21 * blocEssai);
}

TEST_F (Controleur, UnClicPendantLEcouteLArrete)
{
    preparer();
    cliquer();
    jouer (48000, 0.3f);
    // The second click, while listening, stops the listen.
    cliquer();

    EXPECT_EQ (reglage().lireEtat(), Auto::repos);
    EXPECT_EQ (reglage().lireMessage(), francais ("Auto arrêté."));
    EXPECT_FALSE (reglage().isTimerRunning());
    jouer (48000, 0.3f);
    // Stopped at 48000: the second played second adds nothing.
    EXPECT_EQ (reglage().lirePosition(), 48000) << "nothing more is captured";

    // A new click starts again from zero.
    cliquer();
    EXPECT_EQ (reglage().lireEtat(), Auto::enEcoute);
    EXPECT_EQ (reglage().lirePosition(), 0);
}

TEST_F (Controleur, UnClicPendantLeCalculNeChangeRien)
{
    preparer();
    // The analysis spins until this is set, which holds the controller in enCalcul for as long as
    // the test needs.
    std::atomic<bool> relacher { false };
    reglage().installerAnalyse ([&] (const juce::AudioBuffer<float>&, double, const Abandon&) {
        while (! relacher.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        Resultat r;
        r.reglages.push_back ({ "drive", 4.0f });
        r.texte = "fini";
        return r;
    });
    cliquer();
    jouer (6 * 48000, 0.3f);
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::enCalcul; }));

    // Sets a recognisable message, so the test can see whether the ignored click touched it.
    AccesEssaisAuto::definirMessage (reglage(), "pendant le calcul");
    cliquer();
    laisserPasser (2);
    EXPECT_EQ (reglage().lireEtat(), Auto::enCalcul);
    EXPECT_EQ (reglage().lireMessage(), "pendant le calcul");
    // No result has been applied yet, so the drive is still at 0.
    EXPECT_FLOAT_EQ (drive(), 0.0f);
    // The timer keeps running, as it must collect the result once the analysis returns.
    EXPECT_TRUE (reglage().isTimerRunning());

    relacher = true;
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::applique; }));
    EXPECT_FLOAT_EQ (drive(), 4.0f);
}

// The undo restores the drive that was set before the Auto, −3.5 dB, in a single gesture with one
// change, and empties the stored previous values.
TEST_F (Controleur, LAnnulationRendLeDrivePrecedentEnUnGeste)
{
    preparer();
    reglerDrive (-3.5f);
    cliquer();
    jouer (6 * 48000, 0.3f);
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::applique; }));
    ASSERT_FLOAT_EQ (drive(), 7.5f);

    CompteurGestes compteur;
    processeur->addListener (&compteur);
    cliquer();
    processeur->removeListener (&compteur);

    EXPECT_FLOAT_EQ (drive(), -3.5f);
    EXPECT_EQ (compteur.debuts, 1);
    EXPECT_EQ (compteur.fins, 1);
    EXPECT_EQ (compteur.changements, 1);
    EXPECT_EQ (reglage().lireEtat(), Auto::repos);
    EXPECT_EQ (reglage().lireMessage(), francais ("Réglages d'avant l'Auto remis."));
    EXPECT_TRUE (AccesEssaisAuto::precedents (reglage()).empty());
}

TEST_F (Controleur, UnResultatSAppliqueEnUnGesteParParametreBorneEtSansLesIdentifiantsInconnus)
{
    preparer();
    reglage().installerAnalyse ([] (const juce::AudioBuffer<float>&, double, const Abandon&) {
        Resultat r;
        // An unknown id is skipped. The drive of 99 comes back as 24, the top of its range. The
        // output of 2.04 must read back within 1e-5 of 2.0.
        r.reglages = { { "inconnu", 1.0f }, { "drive", 99.0f }, { "output", 2.04f } };
        r.texte = "ok";
        return r;
    });
    cliquer();
    jouer (6 * 48000, 0.3f);

    CompteurGestes compteur;
    processeur->addListener (&compteur);
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::applique; }));
    processeur->removeListener (&compteur);

    EXPECT_FLOAT_EQ (drive(), 24.0f);
    EXPECT_NEAR (processeur->valeursParametres().brute (korvane::parametres::Parametre::output).load(), 2.0f, 1e-5f);
    // One gesture per known parameter. The stored previous values follow the result's order, drive
    // then output, without the unknown id.
    EXPECT_EQ (compteur.debuts, 2);
    EXPECT_EQ (compteur.fins, 2);
    ASSERT_EQ (AccesEssaisAuto::precedents (reglage()).size(), 2u);
    EXPECT_EQ (AccesEssaisAuto::precedents (reglage())[0].first, "drive");
    EXPECT_EQ (AccesEssaisAuto::precedents (reglage())[1].first, "output");
}

namespace
{
// A named analysis that fails, and the message the controller must show for it.
struct CasEchec
{
    const char* nom;
    std::function<Resultat()> analyse;
    const char* message;
};

class AnalyseEnEchec : public Controleur, public ::testing::WithParamInterface<CasEchec>
{
};
} // namespace

TEST_P (AnalyseEnEchec, LaisseLesParametresCommeIlsEtaient)
{
    preparer();
    reglerDrive (2.0f);
    // The lambda keeps its own copy of the function, so it does not depend on GetParam once the
    // analysis runs on another thread.
    auto fabrique = GetParam().analyse;
    reglage().installerAnalyse (
        [fabrique] (const juce::AudioBuffer<float>&, double, const Abandon&) { return fabrique(); });
    cliquer();
    jouer (6 * 48000, 0.3f);
    // The drive set at 2.0 dB must stay untouched, nothing must be stored for an undo, and the
    // timer must stop.
    ASSERT_TRUE (attendreQue ([&] { return reglage().lireEtat() == Auto::echec; }));

    EXPECT_EQ (reglage().lireMessage(), francais (GetParam().message));
    EXPECT_FLOAT_EQ (drive(), 2.0f);
    EXPECT_TRUE (AccesEssaisAuto::precedents (reglage()).empty());
    EXPECT_FALSE (reglage().isTimerRunning());

    cliquer();
    EXPECT_EQ (reglage().lireEtat(), Auto::enEcoute) << "a click after a failure tries again";
}

// Throwing a standard exception or a plain int both give the same message. A result with an error
// shows "Auto : " before it, and its drive of 9 is not applied.
INSTANTIATE_TEST_SUITE_P (
    Echecs, AnalyseEnEchec,
    ::testing::Values (CasEchec { "exception", []() -> Resultat { throw std::runtime_error ("panne"); },
                                  "Auto : le calcul a échoué." },
                       CasEchec { "entier", []() -> Resultat { throw 42; }, "Auto : le calcul a échoué." },
                       CasEchec { "erreur",
                                  [] {
    Resultat r;
    r.reglages.push_back ({ "drive", 9.0f });
    r.erreur = "rien";
    return r;
                                 },
                                  "Auto : rien." }),
    [] (const auto& essai) { return std::string (essai.param.nom); });

TEST_F (Controleur, PreparerALaMemeFrequenceGardeLEcouteUnChangementLaRemetAZero)
{
    preparerProcesseur();
    cliquer();
    jouer (48000, 0.3f);

    // Preparing again at the same rate keeps the capture, its position and the listen.
    processeur->prepareToPlay (frequenceEssai, blocEssai);
    EXPECT_EQ (reglage().lirePosition(), 48000);
    EXPECT_TRUE (AccesEssaisAuto::enCapture (reglage()));

    // A rate 1 Hz higher empties and closes the capture, but the state stays enEcoute. Further
    // playing adds nothing.
    processeur->prepareToPlay (frequenceEssai + 1.0, blocEssai);
    EXPECT_EQ (reglage().lirePosition(), 0);
    EXPECT_FALSE (AccesEssaisAuto::enCapture (reglage()));
    EXPECT_EQ (reglage().lireEtat(), Auto::enEcoute) << "the state is left to the 25 s rule";
    jouer (48000, 0.3f);
    EXPECT_EQ (reglage().lirePosition(), 0);
}

TEST_F (Controleur, DetruireLeProcesseurAttendLAnalyseEnCours)
{
    preparer();
    std::atomic<bool> fini { false };
    std::atomic<bool> commence { false };
    reglage().installerAnalyse ([&] (const juce::AudioBuffer<float>&, double, const Abandon&) {
        commence = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
        fini = true;
        return Resultat {};
    });
    cliquer();
    jouer (6 * 48000, 0.3f);
    ASSERT_TRUE (attendreQue ([&] { return commence.load(); }));

    // The analysis sleeps 300 ms, so `fini` being true right after the destructor shows that the
    // destructor waited for it.
    processeur.reset();
    EXPECT_TRUE (fini.load());
}

TEST_F (Controleur, DetruireLeProcesseurPendantLAnalyseLAbandonne)
{
    preparer();
    std::atomic<bool> commence { false }, abandonVu { false };
    reglage().installerAnalyse ([&] (const juce::AudioBuffer<float>&, double, const Abandon& abandon) {
        commence = true;
        // An analysis far longer than the test: only the abandon ends it early.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        // Checks the abandon every millisecond for up to 30 s. Only a raised abandon lets this end
        // within the test's time.
        while (! abandon.leve() && std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        abandonVu = abandon.leve();
        Resultat r;
        r.reglages.push_back ({ "drive", 4.0f });
        return r;
    });
    cliquer();
    jouer (6 * 48000, 0.3f);
    ASSERT_TRUE (attendreQue ([&] { return commence.load(); }));
    EXPECT_FALSE (abandonVu.load());

    // The destructor raises the abandon and waits for the analysis, so `abandonVu` is already set
    // when it returns.
    processeur.reset();
    EXPECT_TRUE (abandonVu.load()) << "the destructor raised the abandon, then waited for the worker";
}

TEST_F (Controleur, LAnalyseDuProcesseurRegleLeDrivePourLeSonActif)
{
    for (int version : { 2, 1 })
    {
        processeur = std::make_unique<SorvettaProcessor>(); // with the analysis its constructor installs
        // The new processor has its own controller, so its clock must be frozen again.
        AccesEssaisAuto::horloge (reglage()) = [this] { return maintenant; };
        auto* ecoute = processeur->parametres.getParameter ("ecoute");
        ecoute->setValueNotifyingHost (ecoute->convertTo0to1 (0.0f));
        processeur->reglerMoteur (version);
        preparerProcesseur();

        cliquer();
        // Plays the two-second minimum, then moves the clock 25 s ahead, so that the time limit
        // ends the listen and the real analysis runs on these 96000 samples.
        jouer (2 * 48000, 0.3f);
        maintenant += 25000.0;
        ASSERT_TRUE (attendreQue (
            [&] { return reglage().lireEtat() != Auto::enEcoute && reglage().lireEtat() != Auto::enCalcul; }, 30000));
        ASSERT_EQ (reglage().lireEtat(), Auto::applique) << reglage().lireMessage();

        const auto message = reglage().lireMessage();
        // For example "Input +7,5 dB → …" keeps "+7,5". For a negative drive the "−" sign is
        // turned into '-' before the comma becomes a point, so the value parses as a float.
        const auto texteDrive =
            message.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" dB", false, false);
        const float affiche = texteDrive.replace (francais ("−"), "-").replaceCharacter (',', '.').getFloatValue();
        EXPECT_FLOAT_EQ (drive(), affiche) << message;
        // The analysis measures in Repro without changing the listen mode: `ecoute` stays at 0.
        EXPECT_EQ (processeur->valeursParametres().brute (korvane::parametres::Parametre::ecoute).load(), 0.0f)
            << "measured in Repro, the mode is left alone";
        // Sound 2.0 reports Input and Repro. Sound 1.1 reports Drive and never Repro.
        if (version == 2)
        {
            EXPECT_TRUE (message.startsWith ("Input ")) << message;
            EXPECT_TRUE (message.contains (francais ("(mesuré en REPRO)"))) << message;
        }
        else
        {
            EXPECT_TRUE (message.startsWith ("Drive ")) << message;
            EXPECT_FALSE (message.contains ("REPRO")) << message;
        }
    }
}
