#pragma once

#include "editor/SorvettaEditor.h"

/** The "MONITOR" row of four push-buttons bound to `ecoute` (0 THRU, 1 INPUT, 2 SYNC, 3 REPRO).
    A press on another button selects its mode at once, as one complete host gesture; hovering
    a button explains it in the status line. The editor binds it, sends the attachment's
    initial update and dims it under the legacy sound. */
class SorvettaEditor::Poussoirs : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit Poussoirs (juce::RangedAudioParameter& ecoute);
    ~Poussoirs() override;

    /** The button whose hit square (its face grown by 4 pixels) holds a point; −1 for none.
        Where squares overlap at small sizes, the left button wins. */
    int boutonSous (juce::Point<float> position) const;

    /** The status-line explanation of a button. */
    static juce::String explication (int bouton);

    void activer (bool actif);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    std::function<void (const juce::String&)> quandTexte;
    int choisi = 3;
    juce::ParameterAttachment attachement;
    int survol = -1;
    bool actif = true;

private:
    void quandValeur (float v);

    JUCE_DECLARE_NON_COPYABLE (Poussoirs)
};
