/*
 * Constructs the processor with stereo buses and the parameter tree from creerParametres. It then
 * links the raw value view, sets the sound version property, wires the network member, and
 * connects the auto-calibration, in that order. It also handles track name changes, lists the bus
 * layouts it accepts, and provides the factory function the host calls. The analysis hook comes
 * last because a click may start it at once, and it reads the parameters and the sound version
 * through entreeAnalyse.
 */
#include "core/AppelHote.h"
#include "core/SorvettaProcessor.h"
#include "commun/TexteExterieur.h"
#include "network/Protocole.h"

using korvane::parametres::Parametre;

SorvettaProcessor::SorvettaProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Entree", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Sortie", juce::AudioChannelSet::stereo(), true)),
      parametres (*this, nullptr, typeEtat, creerParametres())
{
    // This link is made before anything else, so every later step, and any thread, reads raw
    // values from the tree just built.
    valeursBrutes.relier (parametres);

    // The tree starts at version 2, the same value the atomic moteur starts with.
    parametres.state.setProperty ("moteur", 2, nullptr);
    brancherReseau (membre, parametres);
    reglageAuto.brancher ([this] (const juce::String& id) { return lireParametreBrut (parametres, id); },
                          [this] (const juce::String& id, float v) { reglerParametreBrut (parametres, id, v); });

    // Last: from here on a click may start an analysis, which reads everything above.
    reglageAuto.installerAnalyse ([this] (const juce::AudioBuffer<float>& audio, double frequenceCapture,
                                          const korvane::autoreglage::Abandon& abandon) {
        return korvane::autoreglage::analyserSelonMoteur (entreeAnalyse(), audio, frequenceCapture, abandon);
    });
}

korvane::autoreglage::EntreeAnalyse SorvettaProcessor::entreeAnalyse() const
{
    korvane::autoreglage::EntreeAnalyse entree;
    entree.moteur = moteur.load();
    // Version 1 needs only grain and the speed switch. Any other value takes the full
    // current-sound settings, just as reglerMoteur treats anything but 1 as SON 2.0.
    if (entree.moteur == 1)
    {
        entree.grain = valeursBrutes.reel (Parametre::grain);
        entree.vitesse30 = valeursBrutes.interrupteur (Parametre::vitesse);
    }
    else
        entree.reglages = lireReglages();
    return entree;
}

SorvettaProcessor::~SorvettaProcessor() = default;

const juce::String SorvettaProcessor::getName() const
{
    return KORVANE_NOM;
}

// prepareToPlay, processBlock and the sound-version switch: TraitementAudio.cpp

// createEditor: editor/CreationEditeur.cpp, beside the editor it makes.

// getStateInformation, setStateInformation: EtatSauvegarde.cpp

void SorvettaProcessor::updateTrackProperties (const TrackProperties& properties)
{
    korvane::hote::proteger ([&] {
        // An empty name leaves the member's current track name as it was.
        if (properties.name.isEmpty())
            return;
        // From here on the name is strict UTF-8 of bounded length, for every consumer.
        membre.changerPiste (korvane::texte::texteHote (properties.name, korvane::reseau::tailleMaxPiste));
    });
}

bool SorvettaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto entree = layouts.getMainInputChannelSet();
    const auto sortie = layouts.getMainOutputChannelSet();
    // Input and output must be the same set and enabled, so only mono-to-mono and stereo-to-stereo
    // pass.
    if (entree != sortie || entree.isDisabled())
        return false;
    return entree == juce::AudioChannelSet::mono() || entree == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host takes ownership of the processor returned here.
    return new SorvettaProcessor();
}
