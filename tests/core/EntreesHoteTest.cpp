// What a host may hand the processor outside the ordinary: sample rates that are not rates,
// block sizes that are not sizes. Nothing undefined may follow (the sanitizer build runs this
// under UndefinedBehaviorSanitizer), nothing may escape, and the processor keeps working.
#include "ProcesseurEssai.h"
#include "support/AccesEssaisProcesseur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace essaiProcesseur;

TEST (EntreesHote, DesFrequencesQuiNeSontPasDesFrequencesNeMenentANRienDIndefini)
{
    // The rates cover zero, negative values, NaN, both infinities, and finite rates far above
    // audio, up to 1e300, which lies beyond any int.
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (double fs : { 0.0, -1.0, -48000.0, nan, -inf, inf, 4.0e8, 3.0e9, 1.0e300 })
    {
        // Every rate runs the same assertions, so the trace prints which rate a failure came from.
        SCOPED_TRACE (fs);
        SorvettaProcessor p;
        // The test prepares reglageAuto directly with two channels and expects its capacity to
        // stay 0 for every rate in the list, so none of them may size anything.
        EXPECT_NO_THROW (p.reglageAuto.preparer (fs, 2));
        EXPECT_EQ (p.reglageAuto.lireCapacite(), 0);
    }
}

TEST (EntreesHote, LeProcesseurSePrepareEtTraiteAToutesLesFrequencesQuUnHotePeutDonner)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Here the whole processor is prepared through the preparer helper with 128-sample blocks, and
    // is then made to process audio at each rate.
    for (double fs : { 0.0, -1.0, nan, -inf, inf, 1.0e9, 3.0e9 })
    {
        SCOPED_TRACE (fs);
        SorvettaProcessor p;
        EXPECT_NO_THROW (preparer (p, fs, 128));
        // Preparation must not leave the processor suspended, whatever the rate.
        EXPECT_FALSE (p.isSuspended());
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        // The engine version goes 2, 1 and back to 2, so a switch in each direction runs at the
        // odd rate.
        for (int version : { 2, 1, 2 })
        {
            p.reglerMoteur (version);
            for (int k = 0; k < 4; ++k)
            {
                // The buffer is refilled before each block because processBlock works in place; a
                // sine of amplitude 0.3 gives finite input that is not silent.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 128; ++i)
                        buffer.setSample (c, i, 0.3f * std::sin (0.1f * (float) i));
                p.processBlock (buffer, midi);
                // ASSERT stops at the first non-finite sample, so one bad block does not report up
                // to 256 failures.
                for (int i = 0; i < 128; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)) && std::isfinite (buffer.getSample (1, i)));
            }
        }
        EXPECT_GE (p.getLatencySamples(), 0);
    }
}

TEST (EntreesHote, DesTaillesDeBlocQuiNeSontPasDesTaillesDonnentLeMinimum)
{
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in
    // an int.
    for (int taille : { 0, -1, -2147483647 - 1 })
    {
        SorvettaProcessor p;
        preparer (p, 48000.0, taille);
        // Each of these sizes must give the minimum block size of 32 samples, read through the
        // test access helper.
        EXPECT_EQ (AccesEssaisProcesseur::tailleBloc (p), 32);
        EXPECT_FALSE (p.isSuspended());
    }
}

TEST (EntreesHote, UneValeurNormaliseeNonFinieDeLHoteSeSauveFinieEtLaSauvegardeSeRecharge)
{
    // As JUCE's VST3 wrapper hands a host's parameter change over: any float, NaN included.
    for (float v : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SorvettaProcessor p;
        for (auto* parametre : p.getParameters())
        {
            parametre->setValue (v);
            // setValue only stores the value, so the explicit send also puts the non-finite value
            // in front of the processor's listeners.
            parametre->sendValueChangedMessageToListeners (v);
        }
        juce::MemoryBlock bloc;
        p.getStateInformation (bloc);
        const auto texte = bloc.toString();
        // Neither "nan" nor "inf" may appear in the saved text, in any case; on failure the whole
        // text is printed.
        EXPECT_FALSE (texte.containsIgnoreCase ("nan") || texte.containsIgnoreCase ("inf")) << texte;

        SorvettaProcessor autre;
        // A fresh instance loads the save, and saving it again must give exactly the same bytes.
        autre.setStateInformation (bloc.getData(), (int) bloc.getSize());
        juce::MemoryBlock relu;
        autre.getStateInformation (relu);
        EXPECT_EQ (relu, bloc);
    }
}
