#include "core/AppelHote.h"
#include "core/ParametreBascule.h"
#include "core/ParametreReel.h"
#include "core/SorvettaProcessor.h"
#include "commun/TexteDecibels.h"

juce::String texteDb (float valeur, int)
{
    return korvane::hote::proteger (
        [valeur] {
        const auto texte = juce::String ((double) valeur, 1);
        return valeur > 0.04f ? "+" + texte : texte;
        },
        juce::String());
}

juce::AudioProcessorValueTreeState::ParameterLayout SorvettaProcessor::creerParametres()
{
    using Float = ParametreReel;
    using Choice = juce::AudioParameterChoice;
    using Bool = ParametreBascule;
    using juce::ParameterID;
    using juce::NormalisableRange;

    const auto pourcent = juce::AudioParameterFloatAttributes().withLabel ("%");
    const auto decibels = juce::AudioParameterFloatAttributes().withLabel ("dB").withStringFromValueFunction (texteDb);
    const NormalisableRange<float> plagePourcent (0.0f, 100.0f, 1.0f);

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<Float> (ParameterID { "grain", 1 }, "Bias", plagePourcent, 30.0f, pourcent));
    layout.add (std::make_unique<Choice> (ParameterID { "vitesse", 1 }, "Speed (1.1)",
                                          juce::StringArray { "15 ips", "30 ips" }, 0));
    layout.add (
        std::make_unique<Float> (ParameterID { "pleurage", 1 }, "Wow & Flutter", plagePourcent, 0.0f, pourcent));
    layout.add (std::make_unique<Float> (ParameterID { "souffle", 1 }, juce::String::fromUTF8 ("Souffle (retiré)"),
                                         plagePourcent, 0.0f,
                                         juce::AudioParameterFloatAttributes (pourcent).withAutomatable (false)));
    layout.add (std::make_unique<Float> (ParameterID { "sortie", 1 }, "Output (1.1)",
                                         NormalisableRange<float> (-12.0f, 12.0f, 0.1f), 0.0f, decibels));
    layout.add (std::make_unique<Float> (ParameterID { "drive", 2 }, "Input",
                                         NormalisableRange<float> (-12.0f, 24.0f, 0.1f), 0.0f, decibels));
    layout.add (std::make_unique<Float> (ParameterID { "output", 3 }, "Output",
                                         NormalisableRange<float> (-12.0f, 24.0f, 0.1f), 0.0f, decibels));
    layout.add (std::make_unique<Choice> (ParameterID { "bande", 3 }, "Tape",
                                          juce::StringArray { "250", "456", "900", "GP9" }, 1));
    layout.add (std::make_unique<Choice> (ParameterID { "cal", 3 }, "Cal Level",
                                          juce::StringArray { "+3 dB", "+6 dB", "+7.5 dB", "+9 dB" }, 1));
    layout.add (std::make_unique<Choice> (ParameterID { "ips", 3 }, "IPS",
                                          juce::StringArray { "Off", "7.5 ips", "15 ips", "30 ips" }, 2));
    layout.add (std::make_unique<Choice> (ParameterID { "ecoute", 3 }, "Mode",
                                          juce::StringArray { "Thru", "Input", "Sync", "Repro" }, 3));
    layout.add (std::make_unique<Bool> (ParameterID { "lien", 3 }, "Link", true));
    layout.add (std::make_unique<Bool> (ParameterID { "bruit", 3 }, "Noise", false));
    return layout;
}
