#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane::essais
{
/** The areas a component asks to repaint, collected headless: set on its (visible) parent,
    JUCE hands every repaint of the children to the parent's cached image. */
struct ZonesRepeintes final : juce::CachedComponentImage
{
    explicit ZonesRepeintes (juce::Component& c)
        : composant (c)
    {
    }
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        zones.add (composant.getLocalBounds());
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& r) override
    {
        zones.add (r);
        return true;
    }
    void releaseResources() override {}

    juce::Component& composant;
    juce::RectangleList<int> zones;
};
} // namespace korvane::essais
