#pragma once

#include "editor/SorvettaEditor.h"
#include "editor/widgets/BoutonSurvole.h"

/** A pill-shaped text button ("Passer au son 2.0"). Palette style by default (it follows the
    theme), or the amber accent style. It only reports clicks. */
class SorvettaEditor::Pilule : public BoutonSurvole
{
public:
    explicit Pilule (juce::String texte);
    ~Pilule() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool accent = false;
    juce::String texte;

private:
    JUCE_DECLARE_NON_COPYABLE (Pilule)
};
