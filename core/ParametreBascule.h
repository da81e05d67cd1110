#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** A two-state host parameter that holds exactly 0 or 1 whatever normalised value it is
    given; 0.5 and above is on, as everywhere else a toggle is read. JUCE's own toggle keeps
    the raw value: a host that wrote 0.27 would read 0.27 back while the saved state says
    off, and a restore would then move the parameter. Texts are JUCE's toggle texts. */
class ParametreBascule final : public juce::RangedAudioParameter
{
public:
    ParametreBascule (const juce::ParameterID& id, const juce::String& nom, bool parDefaut);

    bool get() const noexcept { return valeur.load() >= 0.5f; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return plage; }
    float getValue() const override { return valeur.load(); }
    void setValue (float nouvelle) override;
    float getDefaultValue() const override { return valeurDefaut; }
    int getNumSteps() const override { return 2; }
    bool isDiscrete() const override { return true; }
    bool isBoolean() const override { return true; }
    juce::String getText (float normalisee, int longueurMax) const override;
    float getValueForText (const juce::String& texte) const override;

private:
    const juce::NormalisableRange<float> plage { 0.0f, 1.0f, 1.0f };
    const float valeurDefaut;
    std::atomic<float> valeur;
    // JUCE's toggle, only for its value texts, so that hosts show and parse the same words.
    juce::AudioParameterBool textes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParametreBascule)
};
