// The processor's three ways in for the network, on a processor with unusual parameters.
#include "core/SorvettaProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A parameter that is not a ranged one: the snapshot leaves it out. */
struct ParametreNu final : juce::AudioProcessorParameter
{
    // Returns a fixed value and ignores writes: it only has to exist as a parameter that is not
    // ranged, which the snapshot test expects to be skipped.
    float getValue() const override { return 0.5f; }
    void setValue (float) override {}
    float getDefaultValue() const override { return 0.5f; }
    juce::String getName (int) const override { return "nu"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.5f; }
};

// Two ranged parameters in a known order: a float whose name is longer than 40 characters and
// whose text function already appends the unit, and an int with its own label.
juce::AudioProcessorValueTreeState::ParameterLayout disposition()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Its text already ends with its label: no second label.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "gain", 1 }, "Un nom de parametre bien plus long que quarante caracteres",
        juce::NormalisableRange<float> (-10.0f, 10.0f, 0.5f), 3.0f,
        juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (
            [] (float v, int) { return juce::String (v, 1) + " dB"; })));
    // The range 1 to 8 gives 8 possible values, which the snapshot test expects as its "pas".
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "nombre", 1 }, "Nombre", 1, 8, 2,
                                                           juce::AudioParameterIntAttributes().withLabel ("x")));
    return layout;
}

struct ProcesseurEssai final : juce::AudioProcessor
{
    // Runs after the member initialisers, so the state's two parameters are already registered and
    // ParametreNu becomes the processor's third and last parameter.
    ProcesseurEssai() { addParameter (new ParametreNu()); }

    const juce::String getName() const override { return "essai"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    // State saving is left empty because the tests only call the static helpers on etat.
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Initialised before the constructor body runs, which fixes the order gain, nombre, then
    // ParametreNu.
    juce::AudioProcessorValueTreeState etat { *this, nullptr, "ESSAI", disposition() };
};
} // namespace

TEST (ParametresReseau, LInstantaneNeGardeQueLesParametresABornesAvecUnLibelle)
{
    ProcesseurEssai processeur;
    // Expected to hold only gain and nombre, in layout order, leaving out ParametreNu.
    const auto instantane = SorvettaProcessor::instantaneParametres (processeur.etat);
    ASSERT_EQ (instantane.size(), 2);

    const auto& gain = instantane[0];
    EXPECT_EQ (gain["id"].toString(), "gain");
    // The long name is expected cut to 40 characters.
    EXPECT_EQ (gain["nom"].toString().length(), 40);
    // The text function's "3.0 dB" is expected as is, with no "dB" label appended a second time.
    EXPECT_EQ (gain["texte"].toString(), "3.0 dB");
    EXPECT_DOUBLE_EQ ((double) gain["brut"], 3.0);
    // The default 3.0 in the range -10 to 10 normalises to (3 + 10) / 20 = 0.65, held as a float;
    // the test wants that float's value widened to double, not the double 0.65.
    EXPECT_EQ ((double) gain["valeur"], (double) 0.65f) << "the 32-bit value, widened";

    const auto& nombre = instantane[1];
    // An int parameter's text is expected to be its value, a space, and its label.
    EXPECT_EQ (nombre["texte"].toString(), "2 x");
    EXPECT_EQ ((int) nombre["pas"], 8);
    EXPECT_DOUBLE_EQ ((double) nombre["brut"], 2.0);
}

TEST (ParametresReseau, LesReglagesInapplicablesNeChangentRien)
{
    ProcesseurEssai processeur;
    auto* gain = processeur.etat.getRawParameterValue ("gain");

    // NaN in either form, and an id that does not exist, are expected to leave gain at its default
    // of 3.
    SorvettaProcessor::reglerParametreBrut (processeur.etat, "gain", std::nanf (""));
    SorvettaProcessor::reglerParametreNormalise (processeur.etat, "gain", std::nanf (""));
    SorvettaProcessor::reglerParametreBrut (processeur.etat, "absent", 1.0f);
    SorvettaProcessor::reglerParametreNormalise (processeur.etat, "absent", 1.0f);
    EXPECT_EQ (gain->load(), 3.0f);

    SorvettaProcessor::reglerParametreBrut (processeur.etat, "gain", 4.3f);
    // 4.3 lies 14.3 above the range start of -10; with steps of 0.5 that is 28.6 steps, rounded to
    // 29, which gives 4.5.
    EXPECT_EQ (gain->load(), 4.5f) << "snapped to the range's interval";
    SorvettaProcessor::reglerParametreBrut (processeur.etat, "gain", HUGE_VALF);
    // Infinity is expected to be clamped to the range end, 10.
    EXPECT_EQ (gain->load(), 10.0f);
}
