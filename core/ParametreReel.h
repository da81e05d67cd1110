#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** JUCE's float parameter, but text from the host that reads as a number that is not finite
    ("nan", "inf", "1e999") leaves the value as it is: JUCE would store it and show "nan". */
class ParametreReel final : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;

private:
    float getValueForText (const juce::String& texte) const override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParametreReel)
};
