#pragma once

#include "network/Membre.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The plug-in's audio processor: one per instance. It owns every audio-side object
    by value; members are declared in construction order and destroyed in reverse, so
    background threads (network, auto-calibration) end before what they read. */
class SorvettaProcessor final : public juce::AudioProcessor
{
public:
    SorvettaProcessor();
    ~SorvettaProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void updateTrackProperties (const TrackProperties& properties) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout creerParametres();

    /** Gives the network member the host description and its three ways into the
        parameters, then starts its thread. */
    static void brancherReseau (korvane::reseau::Membre&, juce::AudioProcessorValueTreeState&);
    /** Every ranged parameter as the network shows it, in host order (member thread). */
    static juce::var instantaneParametres (juce::AudioProcessorValueTreeState&);
    /** One complete host gesture to a normalised value clamped to 0..1 (message thread). */
    static void reglerParametreNormalise (juce::AudioProcessorValueTreeState&, const juce::String& id, float valeur);
    /** One complete host gesture to a value in the parameter's units, clamped to its
        range and snapped to a legal value (message thread). */
    static void reglerParametreBrut (juce::AudioProcessorValueTreeState&, const juce::String& id, float valeur);

    /** Pointers to the parameters' atomic raw values, read without locking. */
    struct ValeursBrutes
    {
        std::atomic<float>* grain    = nullptr;
        std::atomic<float>* vitesse  = nullptr;
        std::atomic<float>* pleurage = nullptr;
        std::atomic<float>* sortie   = nullptr;
        std::atomic<float>* drive    = nullptr;
        std::atomic<float>* output   = nullptr;
        std::atomic<float>* bande    = nullptr;
        std::atomic<float>* cal      = nullptr;
        std::atomic<float>* ips      = nullptr;
        std::atomic<float>* ecoute   = nullptr;
        std::atomic<float>* lien     = nullptr;
        std::atomic<float>* bruit    = nullptr;
    };

    juce::AudioProcessorValueTreeState parametres;
    // engines: magnetophone11, then magnetophone
    korvane::reseau::Membre membre { "Sorvetta", "plugin", KORVANE_VERSION };
    std::atomic<bool> enLecture { false };
    ValeursBrutes valeursBrutes;
    std::atomic<int> moteur { 2 };
    double frequence = 0.0;
    int tailleBloc = 0;
    float gainSortie = 1.0f;
    // auto-calibration: reglageAuto (last member, destroyed first)

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvettaProcessor)
};
