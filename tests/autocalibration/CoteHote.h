#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What these tests do on the host's side: count the gestures the processor reports, and
    turn the message loop, where the auto's timer and its results live. */
namespace cotehote
{
/** Counts the host gestures the processor reports. */
struct CompteurGestes final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changements; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++debuts; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++fins; }
    int debuts = 0, fins = 0, changements = 0;
};

/** Turns the message loop until the condition holds (or the bound passes). */
template <typename Condition>
bool attendreQue (Condition condition, int limiteMs)
{
    const auto fin = juce::Time::getMillisecondCounter() + (juce::uint32) limiteMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > fin)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    return true;
}
} // namespace cotehote
