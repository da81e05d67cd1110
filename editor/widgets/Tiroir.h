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

    /** Lets the plate's rendering go; the next paint makes it again, the same. The editor
        calls it once the drawer has slid out of sight. */
    void libererImages();

    /** Bytes the drawer's images hold. */
    size_t octetsEnCache() const noexcept;

    /** The plate's rendering; empty until painted and once released. */
    const juce::Image& imagePlaque() const noexcept { return plaqueRendue; }

private:
    struct RenduAuto;

    void dessinerPlaque (juce::Graphics&) const;
    void rendreAuto (float densite);

    /** The plate, its titles and screws, at the device resolution it is shown at, and the
        AUTO button drawn on it. The other children are buffered themselves and paint over
        it: their repaints copy the plate behind them back and nothing is generated again. */
    juce::Image plaqueRendue;
    /** Where the plate is not opaque, when it is kept as RGB (as the panel is). */
    std::vector<korvane::dessin::PieceTransparente> piecesPlaque;
    /** The context's pixel scale the plate was rendered at. */
    float densitePlaque = 0.0f;
    /** The plate under the AUTO button, to draw the button again on it when it changes.
        The button is drawn here, in the drawer's own pixels, as a buffered drawer draws it:
        drawn straight into the window its edges would round a little differently. */
    juce::Image plaqueSousAuto;
    juce::Rectangle<int> zoneAuto;
    bool autoARefaire = true;

    JUCE_DECLARE_NON_COPYABLE (Tiroir)
};
