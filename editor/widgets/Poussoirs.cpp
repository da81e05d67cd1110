/*
 * Draws the four MONITOR push-buttons and maps pointer events onto them. Everything scales with a
 * = width / 300, and paint and boutonSous share one geometry through gauche. A press writes the
 * parameter through `attachement`. The value comes back through quandValeur, which sets `choisi`
 * and repaints, so the lit button follows the parameter rather than the click. A change of hovered
 * button sends that button's explanation to `quandTexte`.
 */
#include "editor/widgets/Poussoirs.h"

#include "editor/Polices.h"
#include "editor/widgets/Activation.h"

using namespace korvane;

namespace
{
// Indexed by button number, in the same 0–3 order as the parameter values; paint indexes it
// directly with the loop counter.
const char* const etiquettes[] = { "THRU", "INPUT", "SYNC", "REPRO" };

const char* const explications[] = {
    u8"THRU · contourné : le son ne change pas",
    u8"INPUT · l'électronique seule, sans la bande",
    u8"SYNC · relu par la tête d'enregistrement : un peu moins d'aigus",
    u8"REPRO · la tête de lecture : toute la couleur de la bande",
};

// Left edge of button i's face at scale a. For example, at width 300 (a = 1) button 2 starts at
// 74·2 + 6 = 154; at width 150 it starts at 77.
float gauche (int i, float a)
{
    return (74.0f * (float) i + 6.0f) * a;
}
} // namespace

// The attachment calls quandValeur for each value it reports, after passing the value through
// parametres::fini.
SorvettaEditor::Poussoirs::Poussoirs (juce::RangedAudioParameter& ecoute)
    : attachement (ecoute, [this] (float v) { quandValeur (korvane::parametres::fini (v)); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

SorvettaEditor::Poussoirs::~Poussoirs() = default;

void SorvettaEditor::Poussoirs::activer (bool a)
{
    dessin::activerControle (*this, actif, a);
}

juce::String SorvettaEditor::Poussoirs::explication (int bouton)
{
    // Any index outside 0–3, including the −1 that means no button, gives an empty string.
    return bouton >= 0 && bouton < 4 ? juce::String (juce::CharPointer_UTF8 (explications[bouton])) : juce::String();
}

void SorvettaEditor::Poussoirs::quandValeur (float v)
{
    // Rounding then clamping means any value lights exactly one button. For example, 2.4 lights
    // SYNC and 7 lights REPRO.
    choisi = juce::jlimit (0, 3, juce::roundToInt (v));
    repaint();
    // If the pointer rests on a button, its explanation is sent again after the value change.
    if (survol >= 0 && quandTexte)
        quandTexte (explication (survol));
}

int SorvettaEditor::Poussoirs::boutonSous (juce::Point<float> p) const
{
    // A hit square is the face grown by 4 px on each side. At a = 1, button 0's square spans x
    // 2–72 and y 30–100. Buttons sit 74·a apart, so squares overlap once 62·a + 8 > 74·a, that is
    // a < 2/3. There the loop's first match, the left button, wins.
    const auto a = (float) getWidth() / 300.0f;
    const auto cote = juce::jmax (0.0f, 62.0f * a + 8.0f);
    for (int i = 0; i < 4; ++i)
    {
        const auto x = gauche (i, a) - 4.0f, y = 34.0f * a - 4.0f;
        if (p.x >= x && p.x < x + cote && p.y >= y && p.y < y + cote)
            return i;
    }
    return -1;
}

//==============================================================================
void SorvettaEditor::Poussoirs::paint (juce::Graphics& g)
{
    const auto a = (float) getWidth() / 300.0f;
    const auto largeur = (float) getWidth();

    g.setColour (theme::encre);
    g.setFont (dessin::policeDefaut (15.0f * a, 0.2f));
    g.drawText ("MONITOR", juce::Rectangle<float> (0.0f, 0.0f, largeur, 22.0f * a), juce::Justification::centred,
                false);

    g.setColour (theme::encre.withAlpha (0.5f));
    // jmax keeps the rule at least 0.6 px wide when the control is drawn small.
    g.drawLine (6.0f * a, 26.0f * a, largeur - 6.0f * a, 26.0f * a, juce::jmax (0.8f * a, 0.6f));

    const auto s = 62.0f * a;
    const auto y = 34.0f * a;
    for (int i = 0; i < 4; ++i)
    {
        const auto x = gauche (i, a);
        const bool allume = i == choisi;

        g.setColour (juce::Colour (0xff0d0c0b));
        // A dark well 3·a larger than the face on every side, so it shows around both the lit and
        // the raised faces.
        g.fillRoundedRectangle (x - 3.0f * a, y - 3.0f * a, juce::jmax (0.0f, s + 6.0f * a),
                                juce::jmax (0.0f, s + 6.0f * a), 6.0f * a);

        g.setColour (theme::blanc.withAlpha (0.45f));
        g.drawLine (x - 2.0f * a, y + s + 3.6f * a, x + s + 2.0f * a, y + s + 3.6f * a, juce::jmax (0.8f * a, 0.6f));

        juce::Rectangle<float> face;
        // A lit face is drawn pressed in: 3·a lower, 2·a narrower, with a radial amber gradient.
        // An unlit face gets a shadow 2·a below and sits half a unit higher.
        if (allume)
        {
            face = { x + a, y + 3.0f * a, s - 2.0f * a, s - 2.0f * a };
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffe3a3),
                                                     { face.getCentreX(), face.getCentreY() - 0.1f * face.getWidth() },
                                                     juce::Colour (0xfff08c12), face.getBottomRight(), true));
        }
        else
        {
            g.setColour (theme::noir.withAlpha (0.5f));
            g.fillRoundedRectangle (x, y + 2.0f * a, s, s, 5.0f * a);
            face = { x, y - 0.5f * a, s, s };
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4efe3), 0.0f, face.getY(),
                                                     juce::Colour (0xffc9c1ae), 0.0f, face.getBottom(), false));
        }
        g.fillRoundedRectangle (face, 5.0f * a);

        g.setColour (theme::blanc.withAlpha (allume ? 0.35f : 0.7f));
        g.drawLine (face.getX() + 4.0f * a, face.getY() + 1.2f * a, face.getRight() - 4.0f * a, face.getY() + 1.2f * a,
                    juce::jmax (a, 0.6f));

        g.setColour (theme::noir.withAlpha (0.35f));
        g.drawRoundedRectangle (face, 5.0f * a, juce::jmax (0.8f * a, 0.5f));

        g.setColour (juce::Colour (allume ? 0xff4a2a05 : 0xff3a3631));
        g.setFont (dessin::policeDefaut (12.5f * a, 0.06f));
        const juce::Rectangle<int> zoneTexte (juce::roundToInt (face.getX() + 3.0f * a),
                                              juce::roundToInt (face.getY() + 3.0f * a),
                                              juce::jmax (0, juce::roundToInt (face.getWidth() - 6.0f * a)),
                                              juce::jmax (0, juce::roundToInt (face.getHeight() - 6.0f * a)));
        // A single line that may be squeezed horizontally to 70% before it is shortened, so the
        // labels still fit small buttons.
        g.drawFittedText (etiquettes[i], zoneTexte, juce::Justification::centred, 1, 0.7f);
    }
}

//==============================================================================
void SorvettaEditor::Poussoirs::mouseMove (const juce::MouseEvent& e)
{
    // While disabled, no button counts as hovered, so hovering a dimmed control yields −1 and an
    // empty explanation.
    const auto i = actif ? boutonSous (e.position) : -1;
    // Text is sent only when the hovered button changes, not on every mouse move.
    if (i == survol)
        return;

    survol = i;
    if (quandTexte)
        quandTexte (explication (i));
}

void SorvettaEditor::Poussoirs::mouseExit (const juce::MouseEvent&)
{
    // Leaving the component clears the hover, so the next entry reports text even over the same
    // button.
    survol = -1;
    if (quandTexte)
        quandTexte ({});
}

void SorvettaEditor::Poussoirs::mouseDown (const juce::MouseEvent& e)
{
    if (! actif)
        return;

    const auto i = boutonSous (e.position);
    // Pressing the selected button does nothing. Otherwise the index is sent as one complete
    // gesture, and the lit button changes only when the attachment reports the value through
    // quandValeur.
    if (i >= 0 && i != choisi)
        attachement.setValueAsCompleteGesture ((float) i);
}
