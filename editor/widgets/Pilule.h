#pragma once

#include "editor/SorvettaEditor.h"

/** A pill-shaped text button ("Passer au son 2.0"). Palette style by default (it follows the
    theme), or the amber accent style. It only reports clicks. */
class SorvettaEditor::Pilule : public juce::Component,
                               public juce::SettableTooltipClient
{
public:
    explicit Pilule (juce::String texte);
    ~Pilule() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> quandClic;
    bool accent = false;
    juce::String texte;
    bool survole = false;

private:
    JUCE_DECLARE_NON_COPYABLE (Pilule)
};
