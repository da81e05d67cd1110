#pragma once

#include "editor/SorvettaEditor.h"
#include "editor/widgets/BoutonAuto.h"
#include "editor/widgets/Interrupteur.h"
#include "editor/widgets/Molette.h"

/** The drawer of secondary controls: a dark brushed plate of 940 × 240 design units with the
    ALIGNMENT section (BIAS, WOW & FLUTTER), the OPTIONS section (NOISE, LINK) and the AUTO
    button above the SON switch. It builds and binds its children; the editor slides it in
    its clipping container and wires the children's texts and the SON switch. */
class SorvettaEditor::Tiroir : public juce::Component
{
public:
    explicit Tiroir (SorvettaProcessor& processeur);
    ~Tiroir() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    Molette molGrain;
    Molette molPleurage;
    Interrupteur intBruit;
    Interrupteur intLien;
    Interrupteur intSon;
    std::unique_ptr<BoutonAuto> boutonAuto;

private:
    /** The plate's brushed texture, made once: child repaints redraw the plate behind them. */
    juce::Image texture;

    JUCE_DECLARE_NON_COPYABLE (Tiroir)
};
