#pragma once

#include "editor/SorvettaEditor.h"
#include "editor/widgets/BoutonSurvole.h"

/** The AUTO button of the drawer. It drives the processor's auto-calibration on the message
    thread (start, stop while listening, undo once applied) and shows its progress: countdown,
    progress bar, pulsing LED. The editor's tick calls `rafraichir`; painting uses the state
    that call stored, so one paint never mixes two states. */
class SorvettaEditor::BoutonAuto : public BoutonSurvole
{
public:
    explicit BoutonAuto (SorvettaProcessor& processeur);
    ~BoutonAuto() override;

    /** Recomputes the label; repaints when the label, state or progress changed, and always
        while listening or computing (the LED pulses). Returns whether it repainted. */
    bool rafraichir();

    /** The label for a calibration state and capture progress. */
    static juce::String libelleEtat (int etat, int position, float progression);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    SorvettaProcessor& processeur;
    juce::String libelle;
    juce::int32 dernierEtat = 0;
    float derniereProgression = 0.0f;

private:
    float progression (int position) const;

    JUCE_DECLARE_NON_COPYABLE (BoutonAuto)
};
