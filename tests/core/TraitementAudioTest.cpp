/*
 * Tests for the processor's audio path, checked against its engines through the test access
 * helpers. They cover the latency it reports, how a host's block size is adjusted and capped, and
 * that blocks longer than prepared are split so they sound the same as smaller calls. They also
 * cover extra channels, the mono layout, switching between the two sound versions, the displayed
 * tape speed, the settings snapshot, and non-finite parameter values. Each test builds its own
 * processor, so no state is shared between them.
 */
#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"
#include "support/AccesEssaisMagnetophone.h"
#include "support/AccesEssaisMagnetophone11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace korvane;

using namespace essaiProcesseur;

TEST (TraitementAudio, LaLatenceEstCelleDuMoteurBandeATouteFrequenceEtSurvitAuChangementDeSon)
{
    // Three rates, so the reported latency is shown to follow the tape engine's own figure at each
    // rate and not a fixed number.
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (fs);
        SorvettaProcessor p;
        preparer (p, fs, 512);
        EXPECT_GT (p.latenceMagnetophone(), 200);
        EXPECT_EQ (p.getLatencySamples(), p.latenceMagnetophone());
        // Switching to version 1 and back must leave the host-facing latency equal to the engine's
        // latency at both steps.
        p.reglerMoteur (1);
        EXPECT_EQ (p.getLatencySamples(), p.latenceMagnetophone());
        p.reglerMoteur (2);
        EXPECT_EQ (p.getLatencySamples(), p.latenceMagnetophone());
    }
}

TEST (TraitementAudio, LesPetitsBlocsDeLHoteSontPreparesA32)
{
    SorvettaProcessor p;
    // A 16-sample maximum is raised to 32 both in the processor and in the engine it prepares.
    preparer (p, 48000, 16);
    EXPECT_EQ (AccesEssaisProcesseur::tailleBloc (p), 32);
    EXPECT_EQ (AccesEssaisMagnetophone::preparation (AccesEssaisProcesseur::magnetophone (p)).tailleBloc, 32);
    EXPECT_EQ (AccesEssaisProcesseur::frequence (p), 48000.0);
    // Right after preparation the output gain reads -1.
    EXPECT_EQ (AccesEssaisProcesseur::gainSortie (p), -1.0f);
}

TEST (TraitementAudio, LesBlocsPlusLongsQuePrevusDonnentLeResultatDuMoteur)
{
    SorvettaProcessor p;
    preparer (p, 48000, 128);
    regler (p, "drive", 9.0f);
    regler (p, "pleurage", 30.0f);

    // A standalone engine prepared for 128-sample blocks serves as reference; the processor, also
    // prepared for 128, gets 512-sample blocks.
    Magnetophone reference;
    reference.preparer (48000, 128, 2, 0);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random alea (3);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (c, i, alea.nextFloat() - 0.5f);
    juce::AudioBuffer<float> attendu (buffer);

    juce::MidiBuffer midi;
    // The settings are read once, because nothing changes them between blocks, so every reference
    // call gets the same snapshot.
    const auto reglages = p.lireReglages();
    for (int bloc = 0; bloc < 3; ++bloc)
    {
        p.processBlock (buffer, midi);
        // Each 512-sample block is fed to the reference as 4 slices of 128 (12 calls over the 3
        // blocks), and the processor's output must match bit for bit.
        for (int debut = 0; debut < 512; debut += 128)
        {
            float* pointeurs[2] = { attendu.getWritePointer (0, debut), attendu.getWritePointer (1, debut) };
            reference.traiter (pointeurs, 2, 128, reglages, nullptr);
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (c, i), attendu.getSample (c, i));
    }
}

TEST (TraitementAudio, LesCanauxAuDelaDeLEntreeReviennentEffaces)
{
    SorvettaProcessor p;
    preparer (p, 48000, 64);
    // The default layout has fewer channels than this 4-channel buffer, so channels 2 and 3 must
    // come back silent even though they went in at 0.25.
    juce::AudioBuffer<float> buffer (4, 64);
    for (int c = 0; c < 4; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, 64);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (2, 0, 64), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (3, 0, 64), 0.0f);
    // With processBlock called directly and no transport given, the transport is expected to read
    // as stopped.
    EXPECT_FALSE (p.transportEnLecture());

    // A block of zero samples must pass through without fault.
    juce::AudioBuffer<float> vide (2, 0);
    p.processBlock (vide, midi);
}

TEST (TraitementAudio, LaDispositionMonoTraiteUnCanal)
{
    SorvettaProcessor p;
    ASSERT_TRUE (p.setBusesLayout ({ { juce::AudioChannelSet::mono() }, { juce::AudioChannelSet::mono() } }));
    preparer (p, 48000, 256);
    // Under the mono layout the engine is prepared with one channel, not two.
    EXPECT_EQ (AccesEssaisMagnetophone::preparation (AccesEssaisProcesseur::magnetophone (p)).nombreCanaux, 1);
    juce::AudioBuffer<float> buffer (1, 256);
    for (int i = 0; i < 256; ++i)
        buffer.setSample (0, i, 0.1f * std::sin (0.05f * i));
    juce::MidiBuffer midi;
    for (int k = 0; k < 10; ++k)
        p.processBlock (buffer, midi);
    // Both meter readings must be equal, since both come from the single channel; a 0.1-amplitude
    // sine is about -20 dB, well above the -60 floor.
    EXPECT_EQ (p.niveauCanal (false), p.niveauCanal (true));
    EXPECT_GT (p.niveauCanal (false), -60.0f);
}

TEST (TraitementAudio, ChangementDeVersionDuSon)
{
    SorvettaProcessor p;
    struct Cas
    {
        int demande, version;
    };
    // Before any preparation only the version is recorded.
    for (auto c : { Cas { 1, 1 }, Cas { 0, 2 }, Cas { 1, 1 }, Cas { 3, 2 }, Cas { 1, 1 }, Cas { -1, 2 } })
    {
        p.reglerMoteur (c.demande);
        EXPECT_EQ (p.versionMoteur(), c.version);
        EXPECT_EQ ((int) p.parametres.state.getProperty ("moteur"), c.version);
    }
    // Before preparation the engine's block size is still 0, so no engine has been prepared.
    EXPECT_EQ (AccesEssaisMagnetophone::preparation (AccesEssaisProcesseur::magnetophone (p)).tailleBloc, 0);

    preparer (p, 48000, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    // One processed block clears the engine's first-block flag, which later steps use to see
    // whether a re-preparation happened.
    EXPECT_FALSE (AccesEssaisMagnetophone::etat (AccesEssaisProcesseur::magnetophone (p)).premierBloc);

    // The same version again writes the property and re-prepares nothing.
    p.parametres.state.setProperty ("moteur", 9, nullptr);
    p.reglerMoteur (2);
    EXPECT_EQ ((int) p.parametres.state.getProperty ("moteur"), 2);
    // The flag is still clear, so asking again for the current version re-prepared nothing.
    EXPECT_FALSE (AccesEssaisMagnetophone::etat (AccesEssaisProcesseur::magnetophone (p)).premierBloc);

    p.reglerMoteur (1);
    // A real switch to version 1 re-prepares the engine (flag set again), resets the output gain
    // to -1 and leaves processing running.
    EXPECT_TRUE (AccesEssaisMagnetophone::etat (AccesEssaisProcesseur::magnetophone (p)).premierBloc);
    EXPECT_EQ (AccesEssaisProcesseur::gainSortie (p), -1.0f);
    EXPECT_FALSE (p.isSuspended());
}

TEST (TraitementAudio, LaVitesseAfficheeSuitLaVersionDuSon)
{
    SorvettaProcessor p;
    preparer (p, 48000, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;

    struct Cas
    {
        float ips, ecoute, vitesse;
    };
    // In version 2 the speed follows "ips" (1, 2, 3 give 7.5, 15, 30), but reads 0 when "ips" or
    // "ecoute" is 0; a block is processed before each reading.
    for (auto c :
         { Cas { 1, 3, 7.5f }, Cas { 3, 2, 30.0f }, Cas { 2, 0, 0.0f }, Cas { 0, 3, 0.0f }, Cas { 2, 1, 15.0f } })
    {
        regler (p, "ips", c.ips);
        regler (p, "ecoute", c.ecoute);
        p.processBlock (buffer, midi);
        EXPECT_EQ (p.vitesseBande(), c.vitesse);
    }

    // In version 1 the speed comes from the "vitesse" choice instead: 0 gives 15 and 1 gives 30,
    // read without processing a block.
    p.reglerMoteur (1);
    EXPECT_EQ (p.vitesseBande(), 15.0f);
    regler (p, "vitesse", 1.0f);
    EXPECT_EQ (p.vitesseBande(), 30.0f);
}

TEST (TraitementAudio, LInstantaneConvertitLesValeursBrutes)
{
    SorvettaProcessor p;
    regler (p, "drive", 7.3f);
    regler (p, "output", -2.4f);
    regler (p, "bande", 3.0f);
    regler (p, "cal", 0.0f);
    regler (p, "ips", 0.0f);
    regler (p, "ecoute", 1.0f);
    regler (p, "grain", 64.0f);
    regler (p, "pleurage", 12.0f);
    regler (p, "lien", 0.0f);
    regler (p, "bruit", 1.0f);
    const auto r = p.lireReglages();
    // Drive is checked against the parameter's own value, while the other fields are checked
    // against the figures set, with choices and toggles read as integers and booleans.
    EXPECT_EQ (r.drive, valeur (p, "drive"));
    EXPECT_EQ (r.output, -2.4f);
    EXPECT_EQ (r.bande, 3);
    EXPECT_EQ (r.cal, 0);
    EXPECT_EQ (r.ips, 0);
    EXPECT_EQ (r.ecoute, 1);
    EXPECT_EQ (r.grain, 64.0f);
    EXPECT_EQ (r.pleurage, 12.0f);
    EXPECT_FALSE (r.lien);
    EXPECT_TRUE (r.bruit);
}

// A host's parameter change carries a normalised value: JUCE clamps an infinite one to the
// range, and a NaN reaches the parameter's raw value as it is. Both sounds must then play the
// output as "SON 2.0" reads it (NaN as 0 dB), as a twin set to that value does: the output of
// "SON 1.1" is applied after the legacy engine by a path of its own, which read a NaN as "no
// gain" and faded the track to silence.
TEST (TraitementAudio, UneSortieNonFinieVenueDeLHoteSeLitPareilDansLesDeuxSons)
{
    constexpr int bloc = 256;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int moteur : { 1, 2 })
        for (float normalisee : { nan, inf, -inf })
        {
            SCOPED_TRACE (juce::String ("version ") + juce::String (moteur) + ", " + juce::String (normalisee));
            SorvettaProcessor p, jumeau;
            // Both processors are prepared the same way, so any difference in output comes only
            // from how the output value was set.
            for (auto* q : { &p, &jumeau })
            {
                q->reglerMoteur (moteur);
                preparer (*q, 48000.0, bloc);
            }
            p.parametres.getParameter ("output")->setValueNotifyingHost (normalisee);
            const float lue = p.lireReglages().output;
            // Only a NaN is checked to reach the raw value unchanged; it must then read as 0 dB.
            if (std::isnan (normalisee))
            {
                ASSERT_TRUE (std::isnan (p.valeursParametres().brute (korvane::parametres::Parametre::output).load()));
                EXPECT_EQ (lue, 0.0f);
            }
            // The twin gets the read value through an ordinary setting, so it plays what the
            // snapshot says the first should play.
            regler (jumeau, "output", lue);

            juce::MidiBuffer midi;
            double ecartMax = 0.0, niveau = 0.0;
            for (int n = 0; n < 40; ++n)
            {
                // The sine's phase runs on across blocks (n * bloc + i), so 40 blocks of 256 form
                // one continuous signal.
                juce::AudioBuffer<float> a (2, bloc), b (2, bloc);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < bloc; ++i)
                        a.setSample (c, i, 0.1f * std::sin (0.05f * (float) (n * bloc + i)));
                b.makeCopyOf (a);
                p.processBlock (a, midi);
                jumeau.processBlock (b, midi);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < bloc; ++i)
                    {
                        ecartMax = std::max (ecartMax, (double) std::abs (a.getSample (c, i) - b.getSample (c, i)));
                        niveau = std::max (niveau, (double) std::abs (a.getSample (c, i)));
                    }
            }
            EXPECT_GT (niveau, 0.01) << "not faded to silence";
            // The outputs must be identical, and the peak check above rules out both processors
            // having faded to silence.
            EXPECT_EQ (ecartMax, 0.0);
        }
}

TEST (TraitementAudio, ValeursBrutesNonFiniesLuesCommeZeroEtSonFini)
{
    SorvettaProcessor p;
    preparer (p, 48000.0, 256);
    // Every parameter in the table gets a NaN raw value at once.
    for (const auto& d : korvane::parametres::table)
        p.valeursParametres().brute (d.parametre).store (std::numeric_limits<float>::quiet_NaN());

    const auto r = p.lireReglages();
    EXPECT_EQ (r.drive, 0.0f);
    EXPECT_EQ (r.output, 0.0f);
    EXPECT_EQ (r.ips, 0);
    EXPECT_EQ (r.ecoute, 0);
    EXPECT_EQ (r.grain, 0.0f);
    EXPECT_FALSE (r.lien);
    // The version 1 snapshot must read its drive and output as 0 as well.
    const auto r11 = p.lireReglages11();
    EXPECT_EQ (r11.drive, 0.0f);
    EXPECT_EQ (r11.sortie, 0.0f);

    juce::MidiBuffer midi;
    // Version 2 runs first and then version 1, on the same processor, each for 20 blocks whose
    // every sample must stay finite.
    for (int moteur : { 2, 1 })
    {
        p.reglerMoteur (moteur);
        juce::AudioBuffer<float> tampon (2, 256);
        for (int bloc = 0; bloc < 20; ++bloc)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    tampon.setSample (c, i, 0.1f * std::sin (0.05f * (float) (bloc * 256 + i)));
            p.processBlock (tampon, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    ASSERT_TRUE (std::isfinite (tampon.getSample (c, i))) << "version " << moteur;
        }
    }
}

TEST (TraitementAudio, UnMaximumDeBlocImmenseNeDimensionneRienAuDelaDuPlafondCommun)
{
    // 4 Mi samples: the engines and the capture are sized as for a host's 4096, whatever the
    // host announces.
    SorvettaProcessor grand, ordinaire;
    // 1 << 22 is 4194304 samples, compared against a processor prepared for 4096.
    preparer (grand, 48000, 1 << 22);
    preparer (ordinaire, 48000, 4096);
    EXPECT_EQ (AccesEssaisProcesseur::tailleBloc (grand), AccesEssaisProcesseur::tailleBloc (ordinaire));
    EXPECT_EQ (AccesEssaisMagnetophone::preparation (AccesEssaisProcesseur::magnetophone (grand)).tailleBloc,
               AccesEssaisMagnetophone::preparation (AccesEssaisProcesseur::magnetophone (ordinaire)).tailleBloc);
    EXPECT_EQ (AccesEssaisMagnetophone11::preparation (AccesEssaisProcesseur::magnetophone11 (grand)).tailleBloc,
               AccesEssaisMagnetophone11::preparation (AccesEssaisProcesseur::magnetophone11 (ordinaire)).tailleBloc);
    // The capture capacity and the latency must also match, and preparing for the huge size must
    // not leave processing suspended.
    EXPECT_EQ (grand.reglageAuto.lireCapacite(), ordinaire.reglageAuto.lireCapacite());
    EXPECT_FALSE (grand.isSuspended());
    EXPECT_EQ (grand.getLatencySamples(), ordinaire.getLatencySamples());
}

TEST (TraitementAudio, UnBlocPlusLongQueLeMaximumSonneCommeSonJumeauEnBlocsDeLaTaillePreparee)
{
    // Both sounds; the host announces a huge maximum, then hands over blocks longer than
    // what the engines were sized for, and a twin gets the same audio in blocks of that size.
    for (int version : { 2, 1 })
    {
        SCOPED_TRACE (version);
        SorvettaProcessor p, jumeau;
        preparer (p, 48000, 1 << 20);
        // The twin is prepared for exactly the block size the processor settled on after the
        // capped preparation.
        preparer (jumeau, 48000, AccesEssaisProcesseur::tailleBloc (p));
        for (auto* q : { &p, &jumeau })
        {
            q->reglerMoteur (version);
            regler (*q, "drive", 9.0f);
            regler (*q, "pleurage", 30.0f);
        }

        // Three full prepared blocks plus 517 more, so the processor has to split the block and
        // process a remainder.
        const int n = 3 * AccesEssaisProcesseur::tailleBloc (p) + 517;
        juce::AudioBuffer<float> buffer (2, n);
        juce::Random alea (11);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, 0.6f * (alea.nextFloat() - 0.5f));
        juce::AudioBuffer<float> attendu (buffer);

        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        // The twin is fed in slices of its prepared size, with the last slice taking only what
        // remains (jmin).
        for (int debut = 0; debut < n; debut += AccesEssaisProcesseur::tailleBloc (jumeau))
        {
            const int m = juce::jmin (AccesEssaisProcesseur::tailleBloc (jumeau), n - debut);
            float* pointeurs[2] = { attendu.getWritePointer (0, debut), attendu.getWritePointer (1, debut) };
            // The slice wraps the expected buffer's own memory, so processing it in place writes
            // the expected output directly.
            juce::AudioBuffer<float> morceau (pointeurs, 2, m);
            jumeau.processBlock (morceau, midi);
        }
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (buffer.getSample (c, i), attendu.getSample (c, i)) << c << " " << i;
    }
}
