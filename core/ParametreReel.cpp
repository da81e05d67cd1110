#include "core/ParametreReel.h"
#include "core/AppelHote.h"

#include <cmath>

float ParametreReel::getValueForText (const juce::String& texte) const
{
    const float actuelle = convertTo0to1 (get());
    return korvane::hote::proteger (
        [&] {
        // JUCE's own conversion for a parameter without a text-to-value function.
        const float v = texte.getFloatValue();
        return std::isfinite (v) ? convertTo0to1 (v) : actuelle;
        },
        actuelle);
}
