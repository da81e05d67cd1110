#pragma once

#include "editor/SorvettaEditor.h"

#include <cmath>
#include <vector>

/** The rotary control. In `crans` mode a stepped selector over its labels (the value is the
    choice index); in `continu` mode it turns over the parameter's range with a tick scale.
    Changed by dragging (one host gesture from press to release), by clicking a label, by the
    wheel and by double-clicking back to the default. Paints nothing until it is bound. */
class SorvettaEditor::Molette : public juce::Component, public juce::SettableTooltipClient
{
public:
    enum class Mode : juce::int32
    {
        continu = 0,
        crans = 1
    };

    Molette (juce::String nom, Mode mode, bool surFonce);
    ~Molette() override;

    /** Binds (or rebinds) to a parameter; ends a gesture left open on the old one. */
    void attacher (juce::RangedAudioParameter& parametre, juce::StringArray etiquettes,
                   std::vector<float> valeursEtiquettes, float pasGraduation);

    void activer (bool actif);

    /** The selected label: the value rounded, within 0 .. n − 1. */
    int indexChoisi() const;

    /** Angle of a value, radians clockwise from straight up. */
    float angleDeValeur (float v) const;

    void annoncerTexte();

    /** Calls f (value, major) for each tick of a continuous knob's scale, from the start of
        the range in steps of `pasGraduation`; major ticks stand at a label value. */
    template <typename Fonction>
    void pourChaqueGraduation (Fonction&& f) const
    {
        if (mode != Mode::continu || pasGraduation <= 0.0f || parametre == nullptr)
            return;

        const auto& plage = parametre->getNormalisableRange();
        for (int k = 0;; ++k)
        {
            const auto v = plage.start + (float) k * pasGraduation;
            if (v > plage.end + 0.001f)
                return;

            bool majeure = false;
            for (auto e : valeursEtiquettes)
                majeure = majeure || std::abs (e - v) <= 0.001f;
            f (v, majeure);
        }
    }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    std::function<juce::String (float)> texteValeur;
    std::function<void (const juce::String&)> quandTexte;

private:
    friend struct AccesEssaisMolette; // the binding and the drag and wheel state, for the tests

    juce::String nom;
    Mode mode;
    bool surFonce;
    juce::RangedAudioParameter* parametre = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachement;
    juce::StringArray etiquettes;
    std::vector<float> valeursEtiquettes;
    float pasGraduation = 0.0f;
    float valeur = 0.0f;
    float valeurDepart = 0.0f;
    float cumulDefilement = 0.0f;
    bool actif = true;
    bool survole = false;
    bool enGlisse = false;
    bool aBouge = false;

    void quandValeur (float v);
    juce::Point<float> pointAngle (float angle, float rayon) const;

    JUCE_DECLARE_NON_COPYABLE (Molette)
};
