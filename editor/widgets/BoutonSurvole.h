#pragma once

#include "editor/SorvettaEditor.h"

/** What the tab, the pill and the AUTO button share: the pointing hand, a tooltip, the hover
    flag their painting reads and the click callback. Each judges its own release. */
class SorvettaEditor::BoutonSurvole : public juce::Component, public juce::SettableTooltipClient
{
public:
    BoutonSurvole();
    ~BoutonSurvole() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    std::function<void()> quandClic;
    bool survole = false;

private:
    JUCE_DECLARE_NON_COPYABLE (BoutonSurvole)
};
