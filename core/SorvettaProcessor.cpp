#include "core/SorvettaProcessor.h"

SorvettaProcessor::SorvettaProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Entree", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Sortie", juce::AudioChannelSet::stereo(), true)),
      parametres (*this, nullptr, "SORVETTA", creerParametres())
{
    auto& v = valeursBrutes;
    for (auto [pointeur, id] : { std::pair { &v.grain, "grain" }, { &v.vitesse, "vitesse" },
                                 { &v.pleurage, "pleurage" }, { &v.sortie, "sortie" },
                                 { &v.drive, "drive" }, { &v.output, "output" },
                                 { &v.bande, "bande" }, { &v.cal, "cal" }, { &v.ips, "ips" },
                                 { &v.ecoute, "ecoute" }, { &v.lien, "lien" }, { &v.bruit, "bruit" } })
        *pointeur = parametres.getRawParameterValue (id);

    parametres.state.setProperty ("moteur", 2, nullptr);
    brancherReseau (membre, parametres);
}

SorvettaProcessor::~SorvettaProcessor() = default;

const juce::String SorvettaProcessor::getName() const { return KORVANE_NOM; }

void SorvettaProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    frequence = sampleRate;
    tailleBloc = juce::jmax (maximumExpectedSamplesPerBlock, 32);
}

void SorvettaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;
    const int canaux = juce::jmin (buffer.getNumChannels(), 2);
    for (int c = canaux; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, buffer.getNumSamples());
}

juce::AudioProcessorEditor* SorvettaProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void SorvettaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parametres.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void SorvettaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parametres.state.getType()))
            parametres.replaceState (juce::ValueTree::fromXml (*xml));
}

void SorvettaProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (properties.name.isEmpty())
        return;
    membre.changerPiste (properties.name);
}

bool SorvettaProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto entree = layouts.getMainInputChannelSet();
    const auto sortie = layouts.getMainOutputChannelSet();
    if (entree != sortie || entree.isDisabled())
        return false;
    return entree == juce::AudioChannelSet::mono() || entree == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorvettaProcessor();
}
