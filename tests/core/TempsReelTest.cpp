#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"

#include "support/SurveillanceTempsReel.h"

#include "commun/JeuInstructions.h"

#include <gtest/gtest.h>

#include <thread>

using namespace essaiProcesseur;

namespace
{
/** Calls processBlock as JUCE's wrapper does: under the callback lock, skipped while
    processing is suspended. Only the call itself is watched. */
struct Hote
{
    SorvettaProcessor& p;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    long allocations = 0, verrous = 0, blocs = 0, blocsSon2 = 0;
    juce::Random alea { 11 };
    bool contourne = false; // the wrapper's bypass: processBlockBypassed instead

    Hote (SorvettaProcessor& processeur, int canaux, int bloc)
        : p (processeur),
          buffer (canaux, bloc)
    {
    }

    void bloc (int n)
    {
        buffer.setSize (buffer.getNumChannels(), n, false, false, true);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, (alea.nextFloat() - 0.5f) * 0.6f);

        const juce::ScopedLock verrou (p.getCallbackLock());
        if (p.isSuspended())
            return;
        korvane::essais::SurveillanceTempsReel surveillance;
        if (contourne)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);
        allocations += surveillance.allocations();
        verrous += surveillance.verrous();
        ++blocs;
        blocsSon2 += p.versionMoteur() == 2 ? 1 : 0;
    }
};
} // namespace

namespace
{
void verifierSon2()
{
    SorvettaProcessor p;
    preparer (p, 48000, 512);
    Hote hote (p, 2, 512);
    for (int ips = 0; ips < 4; ++ips)
        for (int ecoute = 0; ecoute < 4; ++ecoute)
        {
            regler (p, "ips", (float) ips);
            regler (p, "ecoute", (float) ecoute);
            regler (p, "bruit", (float) ((ips + ecoute) % 2));
            regler (p, "pleurage", (float) (ecoute * 33));
            regler (p, "drive", (float) (ips * 8 - 6));
            regler (p, "bande", (float) ecoute);
            regler (p, "grain", (float) (ips * 30));
            for (int k = 0; k < 6; ++k)
                hote.bloc (k == 3 ? 200 : 512); // crossfades run over several blocks
        }
    EXPECT_EQ (hote.allocations, 0);
    EXPECT_EQ (hote.verrous, 0);
    EXPECT_EQ (hote.blocs, 96);

    // Blocks longer than prepared are cut, never reallocated.
    Hote long_ (p, 2, 2000);
    long_.bloc (2000);
    EXPECT_EQ (long_.allocations, 0);
    EXPECT_EQ (long_.verrous, 0);
}

void verifierSon11()
{
    SorvettaProcessor p;
    p.reglerMoteur (1);
    preparer (p, 48000, 256);
    Hote hote (p, 2, 256);
    for (int k = 0; k < 8; ++k)
    {
        regler (p, "vitesse", (float) (k % 2));    // the 30 ms speed crossfade
        regler (p, "output", k < 4 ? 6.0f : 0.0f); // the output-gain ramp, both ways
        regler (p, "drive", (float) (k * 4 - 10));
        regler (p, "grain", (float) (k * 14));
        regler (p, "pleurage", (float) (k * 14));
        regler (p, "sortie", (float) (k - 4));
        for (int b = 0; b < 4; ++b)
            hote.bloc (b == 2 ? 100 : 256);
    }
    Hote long_ (p, 2, 1000);
    long_.bloc (1000);
    EXPECT_EQ (hote.blocs, 32);
    EXPECT_EQ (hote.allocations + long_.allocations, 0);
    EXPECT_EQ (hote.verrous + long_.verrous, 0);

    // Mono, as a mono track hosts it.
    SorvettaProcessor mono;
    mono.reglerMoteur (1);
    mono.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } });
    preparer (mono, 44100, 128);
    Hote hoteMono (mono, 1, 128);
    regler (mono, "output", -3.0f);
    for (int b = 0; b < 4; ++b)
        hoteMono.bloc (128);
    EXPECT_EQ (hoteMono.allocations, 0);
    EXPECT_EQ (hoteMono.verrous, 0);
}
} // namespace

TEST (TempsReel, ProcessBlockNAlloueNiNeVerrouilleDansAucunModeVitesseOuReglage)
{
    verifierSon2();
}

TEST (TempsReel, LAncienSonNAlloueNiNeVerrouille)
{
    verifierSon11();
}

// The engines' hot code exists for baseline x86-64 too; the detected build runs above.
TEST (TempsReel, LaVersionDeBaseNAlloueNiNeVerrouilleDansAucunSon)
{
    forcerJeuInstructions (JeuInstructions::base);
    verifierSon2();
    verifierSon11();
    forcerJeuInstructions (jeuInstructionsDetecte());
}

TEST (TempsReel, ProcessBlockResteTempsReelPendantQueLeChangementDeSonEtLaRestaurationTournentAilleurs)
{
    SorvettaProcessor p;
    preparer (p, 44100, 256);
    juce::MemoryBlock etat;
    p.getStateInformation (etat);
    const juce::String ancien =
        "<SORVETTA><PARAM id=\"grain\" value=\"50\"/><PARAM id=\"ecoute\" value=\"2\"/></SORVETTA>";
    juce::MemoryBlock ancienEtat;
    {
        juce::MemoryOutputStream sortie (ancienEtat, false);
        sortie.write ("VC2!", 4);
        sortie.writeInt ((int) ancien.getNumBytesAsUTF8());
        sortie.write (ancien.toRawUTF8(), ancien.getNumBytesAsUTF8());
        sortie.writeByte (0);
    }

    std::atomic<bool> fin { false };
    std::atomic<int> tours { 0 };
    std::thread autre ([&] {
        while (! fin.load())
        {
            p.reglerMoteur (1);
            p.reglerMoteur (2);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
            p.setStateInformation (ancienEtat.getData(), (int) ancienEtat.getSize()); // back to version 1
            p.setStateInformation (etat.getData(), (int) etat.getSize());
            ++tours;
        }
    });

    Hote hote (p, 2, 256);
    for (int k = 0; k < 1000000 && (hote.blocsSon2 < 200 || tours.load() < 10); ++k)
    {
        if (k % 7 == 0)
            regler (p, "ecoute", (float) ((k / 7) % 4));
        hote.bloc (256);
    }
    fin = true;
    autre.join();

    EXPECT_GE (tours.load(), 10);
    EXPECT_GE (hote.blocsSon2, 200);
    EXPECT_EQ (hote.allocations, 0);
    EXPECT_EQ (hote.verrous, 0);
}

TEST (TempsReel, UnBlocPlusLongQueLePlafondCommunNAlloueNiNeVerrouillePendantLEcouteDAuto)
{
    // A host that announces 1 Mi samples, hands over longer blocks than the engines were sized
    // for, while AUTO listens (the capture is written as well), in both sounds.
    for (int version : { 2, 1 })
    {
        SCOPED_TRACE (version);
        SorvettaProcessor p;
        p.reglerMoteur (version);
        preparer (p, 48000, 1 << 20);
        p.reglageAuto.lancer();
        ASSERT_EQ (p.reglageAuto.lireEtat(), korvane::autoreglage::Auto::enEcoute);
        Hote hote (p, 2, 3 * AccesEssaisProcesseur::tailleBloc (p) + 17);
        for (int k = 0; k < 3; ++k)
            hote.bloc (3 * AccesEssaisProcesseur::tailleBloc (p) + 17);
        EXPECT_GT (p.reglageAuto.lirePosition(), 0);
        EXPECT_EQ (hote.allocations, 0);
        EXPECT_EQ (hote.verrous, 0);
        p.reglageAuto.arreter();
    }
}

TEST (TempsReel, LeContournementDeLHoteNAlloueNiNeVerrouilleQuandIlBascule)
{
    // Bypass switched on and off at every few blocks, from the first block on, in both
    // sounds, mono and stereo, blocks shorter and longer than prepared: the crossfades, the
    // delay line and the engine beneath them.
    for (const int version : { 2, 1 })
        for (const int canaux : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << "sound " << version << ", " << canaux << " ch");
            SorvettaProcessor p;
            const auto ensemble = canaux == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
            ASSERT_TRUE (p.setBusesLayout ({ { ensemble }, { ensemble } }));
            p.reglerMoteur (version);
            preparer (p, 48000, 256);
            regler (p, "output", 3.0f); // the legacy gain ramp too
            Hote hote (p, canaux, 256);
            for (int k = 0; k < 40; ++k)
            {
                hote.contourne = (k / 3) % 2 == 0;
                hote.bloc (k % 5 == 4 ? 1000 : (k % 5 == 2 ? 37 : 256));
            }
            EXPECT_EQ (hote.blocs, 40);
            EXPECT_EQ (hote.allocations, 0);
            EXPECT_EQ (hote.verrous, 0);
        }
}
