/*
 * Draws and drives a two-position lever. Bound to a parameter, the attachment feeds each value to
 * quandValeur, which sets etat and repaints, and a press writes the opposite value as one gesture.
 * Unbound, a press flips etat itself and reports through quandChange. Hovering, value changes
 * while hovered, and presses pass the texteValeur text to quandTexte, and leaving clears it.
 */
#include "editor/widgets/Interrupteur.h"

#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/widgets/Activation.h"

using namespace korvane;

SorvettaEditor::Interrupteur::Interrupteur (juce::String n, juce::String on, juce::String off, bool h)
    : nom (std::move (n)),
      texteOn (std::move (on)),
      texteOff (std::move (off)),
      horizontal (h)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Cached as an image, so repaints come only from the explicit repaint calls on state changes.
    setBufferedToImage (true);
}

SorvettaEditor::Interrupteur::~Interrupteur() = default;

void SorvettaEditor::Interrupteur::attacher (juce::RangedAudioParameter& p)
{
    // The old attachment is destroyed before the new one exists, so only one attachment drives
    // etat at a time.
    attachement.reset();
    attachement = std::make_unique<juce::ParameterAttachment> (
        p, [this] (float v) { quandValeur (korvane::parametres::fini (v)); });
    // Sets etat from the parameter's current value right away instead of waiting for its next
    // change.
    attachement->sendInitialUpdate();
}

void SorvettaEditor::Interrupteur::quandValeur (float v)
{
    // Any value above 0.5 counts as on.
    etat = v > 0.5f;
    repaint();
    if (survole)
        annoncerTexte();
}

void SorvettaEditor::Interrupteur::activer (bool a)
{
    dessin::activerControle (*this, actif, a);
}

void SorvettaEditor::Interrupteur::annoncerTexte()
{
    // Needs both callbacks; without a formatter nothing is announced.
    if (quandTexte && texteValeur)
        quandTexte (texteValeur (etat));
}

//==============================================================================
void SorvettaEditor::Interrupteur::paint (juce::Graphics& g)
{
    const auto largeur = (float) getWidth();
    const auto fort = theme::creme;
    const auto faible = theme::creme.withAlpha (0.45f);

    if (! horizontal)
    {
        // Vertical layout is drawn in units of a 110-wide reference: on text at the top, off text
        // lower down, lever between.
        const auto d = largeur / 110.0f;
        g.setColour (fort);
        g.setFont (dessin::policeDefaut (16.0f * d, 0.16f));
        g.drawFittedText (nom, { 0, 0, getWidth(), juce::roundToInt (22.0f * d) }, juce::Justification::centred, 1,
                          0.7f);

        g.setFont (dessin::policeSimple (13.0f * d, juce::Font::bold));
        g.setColour (etat ? fort : faible);
        g.drawText (texteOn, juce::Rectangle<float> (0.0f, 30.0f * d, largeur, 16.0f * d), juce::Justification::centred,
                    false);
        g.setColour (etat ? faible : fort);
        g.drawText (texteOff, juce::Rectangle<float> (0.0f, 122.0f * d, largeur, 16.0f * d),
                    juce::Justification::centred, false);

        // The lever points up (y −1) when on and down when off.
        dessin::dessinerLevier (g, { 55.0f * d, 84.0f * d }, d, { 0.12f, etat ? -1.0f : 1.0f });
        return;
    }

    // Horizontal layout uses a 70-high reference: name at the left, off text at 96, lever at 176,
    // on text at 206, lever pointing right when on.
    const auto d = (float) getHeight() / 70.0f;
    g.setColour (fort);
    g.setFont (dessin::policeDefaut (16.0f * d, 0.16f));
    g.drawText (nom, juce::Rectangle<float> (4.0f * d, 0.0f, 90.0f * d, 70.0f * d), juce::Justification::centredLeft,
                false);

    g.setFont (dessin::policeSimple (16.0f * d, juce::Font::bold));
    g.setColour (etat ? faible : fort);
    g.drawText (texteOff, juce::Rectangle<float> (96.0f * d, 0.0f, 50.0f * d, 70.0f * d), juce::Justification::centred,
                false);
    g.setColour (etat ? fort : faible);
    g.drawText (texteOn, juce::Rectangle<float> (206.0f * d, 0.0f, 50.0f * d, 70.0f * d), juce::Justification::centred,
                false);

    dessin::dessinerLevier (g, { 176.0f * d, 35.0f * d }, d, { etat ? 1.0f : -1.0f, -0.12f });
}

//==============================================================================
void SorvettaEditor::Interrupteur::mouseEnter (const juce::MouseEvent&)
{
    survole = true;
    // A disabled lever does not announce, but leaving still clears the text.
    if (actif)
        annoncerTexte();
}

void SorvettaEditor::Interrupteur::mouseExit (const juce::MouseEvent&)
{
    survole = false;
    if (quandTexte)
        quandTexte ({});
}

void SorvettaEditor::Interrupteur::mouseDown (const juce::MouseEvent&)
{
    if (! actif)
        return;

    if (attachement != nullptr)
    {
        // etat is not flipped here; it follows through the attachment's callback to quandValeur.
        attachement->setValueAsCompleteGesture (etat ? 0.0f : 1.0f);
    }
    else
    {
        // Unbound: the lever is its own state, so it flips, repaints and reports the new position.
        etat = ! etat;
        repaint();
        if (quandChange)
            quandChange (etat);
    }
    annoncerTexte();
}
