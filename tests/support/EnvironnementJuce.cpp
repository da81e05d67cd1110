// One JUCE GUI/message environment for every test program, alive for the whole run.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
struct EnvironnementJuce final : ::testing::Environment
{
    void SetUp() override { initialiseur = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { initialiseur.reset(); }
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiseur;
};

const auto* const inscrit = ::testing::AddGlobalTestEnvironment (new EnvironnementJuce());
} // namespace
