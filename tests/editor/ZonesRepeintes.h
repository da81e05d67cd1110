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

    /** Shows `enfant` in `parent`, sized to it, and collects the parent's repaints: the
        recorder returned belongs to the parent. */
    static ZonesRepeintes& installer (juce::Component& parent, juce::Component& enfant)
    {
        parent.setSize (enfant.getWidth(), enfant.getHeight());
        parent.addAndMakeVisible (enfant);
        parent.setVisible (true);
        auto* zones = new ZonesRepeintes (parent);
        parent.setCachedComponentImage (zones);
        return *zones;
    }

    juce::Component& composant;
    juce::RectangleList<int> zones;
};
} // namespace korvane::essais
