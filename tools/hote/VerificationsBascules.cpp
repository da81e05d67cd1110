// The two toggles as a host sees them: whatever normalised value the host writes, the
// saved state and the value read back after restoring it agree, 0 or 1.
#include "AudioHote.h"

namespace
{
const Verification bascules (85, "toggles keep 0 or 1 through a saved state", [] (Contexte& c) {
    auto instance = c.creerInstance();
    if (instance == nullptr)
        return;

    // Each case writes a value, saves, moves the toggle to another value on the same side
    // (so that only a held snapped value reads back right), restores and reads.
    const struct
    {
        float ecrite, ensuite, attendue;
    } cas[] = {
        { 0.272f, 0.1f, 0.0f },
        { 0.4999f, 0.3f, 0.0f },
        { 0.5f, 0.9f, 1.0f },
        { 0.73f, 0.6f, 1.0f },
    };
    for (const char* nom : { "Link", "Noise" })
    {
        auto* p = parametreNomme (*instance, nom);
        c.verifier (p != nullptr, juce::String (nom) + " found");
        if (p == nullptr)
            continue;
        for (const auto& k : cas)
        {
            reglerNormalise (*p, k.ecrite);
            juce::MemoryBlock sauve;
            instance->getStateInformation (sauve);
            reglerNormalise (*p, k.ensuite);
            instance->setStateInformation (sauve.getData(), (int) sauve.getSize());
            pomperMessages();
            c.verifier (p->getValue() == k.attendue && p->getCurrentValueAsText() == (k.attendue > 0.5f ? "On" : "Off"),
                        juce::String (nom) + " written " + juce::String (k.ecrite) + ", saved, restored: reads "
                            + juce::String (p->getValue()) + " (" + p->getCurrentValueAsText() + ")");
        }
    }
});
} // namespace
