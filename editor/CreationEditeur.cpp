#include "core/AppelHote.h"
#include "core/SorvettaProcessor.h"
#include "editor/SorvettaEditor.h"

// The processor's one use of the editor, kept with the editor so that core includes
// nothing of the folder built on top of it.
juce::AudioProcessorEditor* SorvettaProcessor::createEditor()
{
    // The wrapper shows no editor for a null one.
    return korvane::hote::proteger ([this]() -> juce::AudioProcessorEditor* { return new SorvettaEditor (*this); },
                                    static_cast<juce::AudioProcessorEditor*> (nullptr));
}
