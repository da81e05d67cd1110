#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace korvane;

using namespace essaiProcesseur;

namespace
{
constexpr double fs = 48000.0;
constexpr int bloc = 512;

std::unique_ptr<SorvettaProcessor> preparerEnVersion1 (int blocHote = bloc)
{
    auto p = std::make_unique<SorvettaProcessor>();
    p->reglerMoteur (1);
    preparer (*p, fs, blocHote);
    return p;
}

/** A stereo block of a steady two-tone signal, starting at sample debut. */
juce::AudioBuffer<float> blocEssai (int debut, int n = bloc)
{
    juce::AudioBuffer<float> b (2, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = (debut + i) / fs;
        b.setSample (0, i, (float) (0.3 * std::sin (2 * 3.141592653589793 * 200.0 * t)));
        b.setSample (1, i, (float) (0.2 * std::sin (2 * 3.141592653589793 * 700.0 * t)));
    }
    return b;
}

void traiter (SorvettaProcessor& p, juce::AudioBuffer<float>& b)
{
    juce::MidiBuffer midi;
    p.processBlock (b, midi);
}

/** The gain applied by the processor: version-1 output of p over that of a reference
    processor at output 0 dB, on the samples large enough to divide by. */
std::vector<double> gainsApparents (const juce::AudioBuffer<float>& avec, const juce::AudioBuffer<float>& sans)
{
    std::vector<double> g ((size_t) avec.getNumSamples(), std::nan (""));
    for (int i = 0; i < avec.getNumSamples(); ++i)
        if (std::abs (sans.getSample (0, i)) > 1e-3f)
            g[(size_t) i] = (double) avec.getSample (0, i) / sans.getSample (0, i);
    return g;
}

juce::MemoryBlock chunk (const juce::String& xml)
{
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), m);
    return m;
}
} // namespace

TEST (SonVersion1, LeGainDeSortieFaitLaMoitieDuCheminParBloc)
{
    auto reference = preparerEnVersion1();
    auto p = preparerEnVersion1();
    const float cible = std::pow (10.0f, 0.3f); // +6 dB: 1.9953

    // Start at 0 dB, then move "output" to +6 dB: 1.0 -> 1.4976 over the first block,
    // then halfway again on every following block.
    float debut = 1.0f;
    for (int b = 0; b < 6; ++b)
    {
        SCOPED_TRACE (b);
        if (b == 1)
            regler (*p, "output", 6.0f);
        auto x = blocEssai (b * bloc), y = blocEssai (b * bloc);
        traiter (*reference, x);
        traiter (*p, y);
        if (b == 0)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < bloc; ++i)
                    ASSERT_EQ (y.getSample (c, i), x.getSample (c, i)); // nothing multiplied at unity
            continue;
        }
        const float fin = debut + (cible - debut) * 0.5f;
        const auto g = gainsApparents (y, x);
        for (int i = 0; i < bloc; ++i)
            if (! std::isnan (g[(size_t) i]))
            {
                ASSERT_NEAR (g[(size_t) i], debut + i * (fin - debut) / bloc, 5e-5) << i; // gain summed in floats
            }
        if (b == 1)
        {
            EXPECT_NEAR (fin, 1.4976f, 1e-4f);
        }
        EXPECT_FLOAT_EQ (AccesEssaisProcesseur::gainSortie (*p), fin);
        debut = fin;
    }
}

TEST (SonVersion1, LeGainDeSortieSeCaleAUnDixMillemePresEtPartDeSaCibleApresPreparation)
{
    auto reference = preparerEnVersion1();
    auto p = preparerEnVersion1();
    regler (*p, "output", 6.0f); // before the first block: constant gain at the target
    auto x = blocEssai (0), y = blocEssai (0);
    traiter (*reference, x);
    traiter (*p, y);
    const float cible = std::pow (10.0f, 0.3f);
    for (double g : gainsApparents (y, x))
        if (! std::isnan (g))
        {
            ASSERT_NEAR (g, cible, 1e-5);
        }

    AccesEssaisProcesseur::gainSortie (*p) = cible - 0.00009f;
    auto z = blocEssai (bloc);
    traiter (*p, z);
    EXPECT_EQ (AccesEssaisProcesseur::gainSortie (*p), cible);

    // A sound-version change starts the ramp again from its target.
    p->reglerMoteur (2);
    p->reglerMoteur (1);
    EXPECT_EQ (AccesEssaisProcesseur::gainSortie (*p), -1.0f);
}

TEST (SonVersion1, LaVersionUnFaitTournerLAncienMoteurParTronconsDuBlocPrepare)
{
    // A host that prepared 128 and delivers 512: four engine calls of 128.
    auto p = preparerEnVersion1 (128);
    Magnetophone11 direct;
    direct.preparer (fs, 128, 2, 0);
    const auto reglages = p->lireReglages11();

    auto x = blocEssai (0, 512), y = blocEssai (0, 512);
    traiter (*p, x);
    for (int debut = 0; debut < 512; debut += 128)
    {
        float* c[2] = { y.getWritePointer (0, debut), y.getWritePointer (1, debut) };
        direct.traiter (c, 2, 128, reglages, nullptr);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (x.getSample (c, i), y.getSample (c, i));

    EXPECT_EQ (p->niveauCanal (false), direct.mesures.niveauGauche.load());
    EXPECT_EQ (p->niveauCanal (true), direct.mesures.niveauDroite.load());
    EXPECT_EQ (p->niveauCanal (false), AccesEssaisProcesseur::magnetophone11 (*p).mesures.niveauGauche.load());
}

TEST (SonVersion1, InstantaneVitesseEtLatence)
{
    auto p = preparerEnVersion1();
    regler (*p, "sortie", 2.36f);
    regler (*p, "drive", 7.5f);
    regler (*p, "grain", 61.0f);
    regler (*p, "pleurage", 12.0f);
    regler (*p, "vitesse", 1.0f);
    const auto r = p->lireReglages11();
    EXPECT_FLOAT_EQ (r.sortie, 2.4f);
    EXPECT_FLOAT_EQ (r.drive, 7.5f);
    EXPECT_FLOAT_EQ (r.grain, 61.0f);
    EXPECT_FLOAT_EQ (r.pleurage, 12.0f);
    EXPECT_TRUE (r.vitesse30);

    EXPECT_EQ (p->vitesseBande(), 30.0f);
    regler (*p, "vitesse", 0.0f);
    EXPECT_EQ (p->vitesseBande(), 15.0f);

    // Both versions report the tape engine's latency; switching does not move it.
    const int latence = p->getLatencySamples();
    EXPECT_EQ (latence, p->latenceMagnetophone());
    p->reglerMoteur (2);
    EXPECT_EQ (p->getLatencySamples(), latence);
    p->reglerMoteur (1);
    EXPECT_EQ (p->getLatencySamples(), latence);
}

TEST (SonVersion1, ChangerDeVersionPrepareDeNouveauLAncienMoteur)
{
    auto p = preparerEnVersion1();
    for (int b = 0; b < 4; ++b)
    {
        auto x = blocEssai (b * bloc);
        traiter (*p, x);
    }
    p->reglerMoteur (2);
    p->reglerMoteur (1);
    EXPECT_EQ (AccesEssaisProcesseur::magnetophone11 (*p).mesures.niveauGauche.load(), -60.0f);

    auto frais = preparerEnVersion1();
    auto x = blocEssai (0), y = blocEssai (0);
    traiter (*p, x);
    traiter (*frais, y);
    for (int i = 0; i < bloc; ++i)
        ASSERT_EQ (x.getSample (0, i), y.getSample (0, i));
}

TEST (SonVersion1, UnProjetSansVersionNiDriveSOuvreEnVersionUnAvecLeDriveTireDeLaPolarisation)
{
    auto p = std::make_unique<SorvettaProcessor>();
    const auto m =
        chunk ("<SORVETTA><PARAM id=\"grain\" value=\"50.0\"/><PARAM id=\"sortie\" value=\"-1.5\"/></SORVETTA>");
    p->setStateInformation (m.getData(), (int) m.getSize());
    EXPECT_EQ (p->versionMoteur(), 1);
    EXPECT_EQ ((int) p->parametres.state.getProperty ("moteur"), 1);
    EXPECT_FLOAT_EQ (p->valeursParametres().brute (korvane::parametres::Parametre::drive).load(), 3.0f);

    preparer (*p, fs, bloc);
    Magnetophone11 direct;
    direct.preparer (fs, bloc, 2, 0);
    Magnetophone11::Reglages r;
    r.drive = 3.0f;
    r.grain = 50.0f;
    r.sortie = -1.5f;
    for (int b = 0; b < 3; ++b)
    {
        auto x = blocEssai (b * bloc), y = blocEssai (b * bloc);
        traiter (*p, x);
        float* c[2] = { y.getWritePointer (0), y.getWritePointer (1) };
        direct.traiter (c, 2, bloc, r, nullptr);
        for (int i = 0; i < bloc; ++i)
            ASSERT_EQ (x.getSample (1, i), y.getSample (1, i));
    }

    // Saved again, the project keeps version 1.
    juce::MemoryBlock sauve;
    p->getStateInformation (sauve);
    auto q = std::make_unique<SorvettaProcessor>();
    q->setStateInformation (sauve.getData(), (int) sauve.getSize());
    EXPECT_EQ (q->versionMoteur(), 1);
}

TEST (SonVersion1, LeChangementDeSonAttendLeBlocEnCoursEtRepriseApres)
{
    // The audio thread behaves as the wrapper does (callback lock held around the
    // block) and is inside a long block when the switch is asked for: the engines may
    // be re-prepared only once that block is over, never under it.
    auto p = preparerEnVersion1 (256);
    p->reglerMoteur (2);
    std::atomic<bool> commence { false }, fini { false };
    std::thread audio ([&] {
        auto b = blocEssai (0, 48000); // processed in chunks of 256
        juce::MidiBuffer midi;
        const juce::ScopedLock verrou (p->getCallbackLock());
        commence = true;
        p->processBlock (b, midi);
        fini = true;
    });
    while (! commence.load())
        std::this_thread::yield();
    p->reglerMoteur (1);
    EXPECT_TRUE (fini.load());
    audio.join();

    // Both engines were prepared afresh after the block: nothing has run them since.
    EXPECT_FALSE (p->isSuspended());
    EXPECT_EQ (AccesEssaisProcesseur::magnetophone (*p).mesures.niveauGauche.load(), -60.0f);
    EXPECT_EQ (AccesEssaisProcesseur::magnetophone11 (*p).mesures.niveauGauche.load(), -60.0f);
    auto x = blocEssai (0);
    {
        const juce::ScopedLock verrou (p->getCallbackLock());
        ASSERT_FALSE (p->isSuspended());
        traiter (*p, x);
    }
    EXPECT_GT (AccesEssaisProcesseur::magnetophone11 (*p).mesures.niveauGauche.load(), -60.0f);
}
