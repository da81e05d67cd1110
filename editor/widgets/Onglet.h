#pragma once

#include "editor/SorvettaEditor.h"
#include "editor/widgets/BoutonSurvole.h"

/** The dark tab under the drawer: "OPEN" with an amber triangle up while the drawer is
    closed, "CLOSE" with it down while open. It only reports clicks; the editor sets
    `ouvert` and repaints it. */
class SorvettaEditor::Onglet : public BoutonSurvole
{
public:
    Onglet();
    ~Onglet() override;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool ouvert = false;

private:
    JUCE_DECLARE_NON_COPYABLE (Onglet)
};
