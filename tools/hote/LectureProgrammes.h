#pragma once

// Kept free of JUCE: the reader of the program lists uses the SDK's own headers.
#include <string>
#include <vector>

namespace Steinberg::Vst
{
class IComponent;
}

struct ProgrammeLu
{
    std::u16string liste, nom;
    bool nomLu = false; // the plug-in answered the name request
};

/** Every program of every program list the component publishes, as a VST3 host (and
    Steinberg's validator) reads them through the unit interface. */
std::vector<ProgrammeLu> lireProgrammes (Steinberg::Vst::IComponent* composant);
