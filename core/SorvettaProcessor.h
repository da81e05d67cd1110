#pragma once

#include "autocalibration/Analyses.h"
#include "autocalibration/Auto.h"
#include "core/Contournement.h"
#include "core/TableParametres.h"
#include "engine/Magnetophone.h"
#include "engine_legacy/Magnetophone11.h"
#include "network/Membre.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

namespace korvane::etat
{
struct EtatLu;
}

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
    /** The host's bypass (the wrapper's own parameter): the input, delayed by the reported
        latency, crossfaded in and out. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Named: a VST3 host lists the single program, and an unnamed entry is refused.
    const juce::String getProgramName (int) override { return "Default"; }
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
    /** The value a parameter holds in its units, snapped to a legal value, as the network shows
        it and the auto-calibration keeps it to undo; nothing for an unknown id. */
    static std::optional<float> lireParametreBrut (juce::AudioProcessorValueTreeState&, const juce::String& id);

    /** Sound version: 1 = "SON 1.1", anything else = "SON 2.0". Writes the state
        property on every call (called off the message thread, once the message thread
        runs); a change re-prepares both engines while processing is suspended. Any thread. */
    void reglerMoteur (int version);

    /** Type of the state tree, and root tag of a saved state. */
    static constexpr const char* typeEtat = "SORVETTA";

    /** Snapshot of the current sound's settings from the raw parameter values. Any thread. */
    korvane::Magnetophone::Reglages lireReglages() const noexcept;

    /** Snapshot of the "SON 1.1" settings from the raw parameter values. Any thread. */
    korvane::Magnetophone11::Reglages lireReglages11() const noexcept;

    /** What an auto-calibration analysis needs: the sound version and its settings. Any thread. */
    korvane::autoreglage::EntreeAnalyse entreeAnalyse() const;

    /** Tape speed in ips for the display; 0 while the speed is Off or the mode is Thru. */
    float vitesseBande() const noexcept;

    /** Level of the first or the second channel of the active engine, dB. */
    float niveauCanal (bool second) const noexcept;

    /** The sound version, 1 or 2 (see reglerMoteur). Any thread. */
    int versionMoteur() const noexcept { return moteur.load(); }

    /** The host's transport was playing at the last processed block. Any thread. */
    bool transportEnLecture() const noexcept { return enLecture.load(); }

    /** The current engine's latency in samples, as the last preparation set it (message thread). */
    int latenceMagnetophone() const noexcept { return magnetophone.latence; }

    /** The parameters' raw values, read without locking. Any thread. */
    const korvane::parametres::ValeursBrutes& valeursParametres() const noexcept { return valeursBrutes; }

    // Members in construction order, whatever their access; the objects others drive
    // through their own interfaces are public, the processor's own state is not.
    juce::AudioProcessorValueTreeState parametres;

private:
    friend struct AccesEssaisProcesseur; // the engines and the processing state, for the tests

    korvane::Magnetophone11 magnetophone11;
    korvane::Magnetophone magnetophone;

public:
    korvane::reseau::Membre membre { "Sorvetta", "plugin", KORVANE_VERSION };

private:
    std::atomic<bool> enLecture { false };
    korvane::parametres::ValeursBrutes valeursBrutes;
    std::atomic<int> moteur { 2 };
    double frequence = 0.0;
    int tailleBloc = 0;
    float gainSortie = 1.0f;

    /** Writes the sound version into the state tree on the message thread, for a switch made
        on another one. */
    struct EcritureMoteur final : juce::AsyncUpdater
    {
        explicit EcritureMoteur (SorvettaProcessor& p)
            : processeur (p)
        {
        }
        ~EcritureMoteur() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;
        SorvettaProcessor& processeur;
    };

    /** Taken by whatever prepares the engines or touches the state tree outside JUCE's own
        timer: preparation, the sound-version switch, state save and load. They may come from
        the message thread and the host's other threads at once. */
    juce::CriticalSection verrouEtat;
    /** The last preparation of the engines failed: processing stays suspended. */
    bool moteursEnEchec = false;
    /** The host's bypass; prepared with the engines, run by the audio thread. */
    Contournement contournement;
    EcritureMoteur ecritureMoteur { *this };

public:
    korvane::autoreglage::Auto reglageAuto; // last member: destroyed first, its worker joined

private:
    /** Both engines for frequence and tailleBloc; on failure processing must stay suspended. */
    void preparerMoteurs (int canaux) noexcept;
    /** Steps of the sound-version switch past the tree write (under verrouEtat). */
    void changerMoteur (int version);
    /** The tree's "moteur" from the atomic one, now on the message thread, later elsewhere. */
    void ecrireMoteurDansArbre();
    /** A loaded state in place of the current one (under verrouEtat). */
    void appliquerEtat (const korvane::etat::EtatLu&);
    /** Parameter ids, in the order of a saved state. */
    juce::StringArray idsParametres() const;

    /** Channels the engines are prepared for: the main input's, limited to 1..2. */
    int canauxPrepares() const noexcept;

    /** Runs fn (pointers, start, length) over chunks of at most the prepared block. */
    template <typename Fonction>
    void parTranches (juce::AudioBuffer<float>& buffer, int canaux, Fonction&& fn) noexcept;

    /** One block, processed or bypassed. */
    void traiterBloc (juce::AudioBuffer<float>& buffer, bool contourne) noexcept;

    /** The "output" parameter of "SON 1.1" as a gain ramp over a block, applied chunk by
        chunk. */
    struct RampeGain
    {
        bool active = false;
        float gain = 1.0f, pas = 0.0f; // the gain of the next sample, and its step
        void appliquer (float* const* canaux, int nombreCanaux, int n) noexcept;
    };
    /** The ramp of a block of n samples; gainSortie moves to where it ends. */
    RampeGain rampeGainSortie11 (int n) noexcept;

    /** The meters of the engine that plays the current sound version. */
    const korvane::Mesures& mesuresActives() const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvettaProcessor)
};
