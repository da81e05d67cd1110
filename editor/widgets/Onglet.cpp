/*
 * Paints the drawer tab: a rounded dark body with a shadow, a triangle and an OPEN or CLOSE label,
 * all drawn from the ouvert flag and the inherited hover flag. A release inside the tab calls
 * quandClic; the owner decides what opening does.
 */
#include "editor/widgets/Onglet.h"

#include "editor/Polices.h"

using namespace korvane;

SorvettaEditor::Onglet::Onglet() = default;

SorvettaEditor::Onglet::~Onglet() = default;

void SorvettaEditor::Onglet::paint (juce::Graphics& g)
{
    const auto largeur = (float) getWidth(), hauteur = (float) getHeight();
    // Everything is drawn in units of a 28-high reference, so the tab scales with its height.
    const auto b = hauteur / 28.0f;

    juce::Path corps;
    // The body is inset by one unit at left and right and clamped to zero width when the tab is
    // very narrow.
    corps.addRoundedRectangle (b, 0.0f, juce::jmax (0.0f, largeur - 2.0f * b), juce::jmax (0.0f, hauteur), 6.0f * b);

    g.setColour (theme::noir.withAlpha (0.4f));
    // The same path shifted down 2 units serves as the shadow.
    g.fillPath (corps, juce::AffineTransform::translation (0.0f, 2.0f * b));

    g.setGradientFill (juce::ColourGradient (juce::Colour (survole ? 0xff3a3734 : 0xff2b2927), 0.0f, 0.0f,
                                             juce::Colour (0xff121110), 0.0f, hauteur, false));
    g.fillPath (corps);

    g.setColour (theme::blanc.withAlpha (0.25f));
    g.strokePath (corps, juce::PathStrokeType (juce::jmax (0.8f * b, 0.5f)));

    const auto m = hauteur / 2.0f;
    const auto sens = ouvert ? 1.0f : -1.0f; // the point: down when open, up when closed
    juce::Path triangle;
    // The base lies 3 units on one side of the middle and the tip 4 units on the other; when open,
    // the base is above and the tip below.
    triangle.addTriangle (16.0f * b, m - sens * 3.0f * b, 26.0f * b, m - sens * 3.0f * b, 21.0f * b,
                          m + sens * 4.0f * b);
    g.setColour (theme::ambreLed);
    g.fillPath (triangle);

    g.setColour (theme::creme);
    g.setFont (dessin::policeDefaut (13.0f * b, 0.22f));
    // The label names what the next click will do: CLOSE while open, OPEN while closed.
    g.drawText (ouvert ? "CLOSE" : "OPEN",
                juce::Rectangle<float> (35.0f * b, 0.0f, juce::jmax (0.0f, largeur - 36.0f * b), hauteur),
                juce::Justification::centredLeft, false);
}

void SorvettaEditor::Onglet::mouseUp (const juce::MouseEvent& e)
{
    // Only a release inside the tab counts as a click, and only when a callback is set.
    if (getLocalBounds().contains (e.getPosition()) && quandClic)
        quandClic();
}
