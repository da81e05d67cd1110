#pragma once

#include "editor/SorvettaEditor.h"

/** Two-position metal lever with its name and the texts of both positions, vertical (lever
    up is on) or horizontal (lever right is on). Bound to a bool parameter, a press is one
    complete host gesture; unbound, it keeps its own state and reports each flip through
    `quandChange`. A press anywhere on it flips it. */
class SorvettaEditor::Interrupteur : public juce::Component, public juce::SettableTooltipClient
{
public:
    Interrupteur (juce::String nom, juce::String texteOn, juce::String texteOff, bool horizontal);
    ~Interrupteur() override;

    void attacher (juce::RangedAudioParameter& parametre);
    void activer (bool actif);
    void annoncerTexte();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    //==============================================================================
    std::function<void (bool)> quandChange;
    std::function<void (const juce::String&)> quandTexte;
    std::function<juce::String (bool)> texteValeur;
    bool etat = false;
    juce::String nom;
    juce::String texteOn;
    juce::String texteOff;
    bool horizontal;
    std::unique_ptr<juce::ParameterAttachment> attachement;
    bool actif = true;
    bool survole = false;

private:
    void quandValeur (float v);

    JUCE_DECLARE_NON_COPYABLE (Interrupteur)
};
