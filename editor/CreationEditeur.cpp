#include "core/SorvettaProcessor.h"
#include "editor/SorvettaEditor.h"

// The processor's one use of the editor, kept with the editor so that core includes
// nothing of the folder built on top of it.
juce::AudioProcessorEditor* SorvettaProcessor::createEditor()
{
    return new SorvettaEditor (*this);
}
