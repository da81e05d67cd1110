/*
 * Shows the auto-calibration as an AUTO button. rafraichir reads the processor's state and
 * position once, builds the label and stores the state and progress. paint then draws only from
 * those stored fields. A release inside the button starts, stops or undoes the calibration by the
 * live state, then refreshes at once and calls quandClic. While listening or computing, the LED
 * and outline pulse over time, so each refresh repaints.
 */
#include "editor/widgets/BoutonAuto.h"

#include "editor/Polices.h"

#include <cmath>

using namespace korvane;
using Auto = korvane::autoreglage::Auto;

namespace
{
juce::String utf8 (const char* texte)
{
    return juce::String (juce::CharPointer_UTF8 (texte));
}

// The two states in which the LED pulses and every refresh repaints.
bool anime (int etat)
{
    return etat == Auto::enEcoute || etat == Auto::enCalcul;
}
} // namespace

SorvettaEditor::BoutonAuto::BoutonAuto (SorvettaProcessor& p)
    : processeur (p)
{
    setTooltip (utf8 (u8"Auto : lance la lecture et clique. Il écoute ta piste 6 secondes, puis règle INPUT pour que "
                      u8"la bande tasse ses crêtes de 2 à 4 dB (plus pour une piste très piquée, moins pour une piste "
                      u8"déjà tenue). Clique encore pour revenir au réglage d'avant."));
    rafraichir();
}

SorvettaEditor::BoutonAuto::~BoutonAuto() = default;

// Capture position as a fraction of the capacity; a capacity of zero or less gives 0 instead of
// dividing by zero.
float SorvettaEditor::BoutonAuto::progression (int position) const
{
    const auto capacite = processeur.reglageAuto.lireCapacite();
    return capacite > 0 ? (float) position / (float) capacite : 0.0f;
}

juce::String SorvettaEditor::BoutonAuto::libelleEtat (int etat, int position, float p)
{
    switch (etat)
    {
        case Auto::enEcoute:
        {
            // Whole seconds left, rounded up: p = 0.5 gives 3 s and p = 0.95 gives 1 s. At p = 1
            // or beyond, n is 0 or less and the label already reads CALCUL.
            const auto n = (int) std::ceil ((1.0 - (double) p) * 6.0);
            if (n <= 0)
                return utf8 (u8"CALCUL…");
            // Tested after n because position 0 gives p = 0 and n = 6; an empty capture asks the
            // user to start playback instead of counting down.
            if (position == 0)
                return utf8 (u8"LANCE LA LECTURE…");
            return utf8 (u8"ÉCOUTE… ") + juce::String (n) + " s";
        }
        case Auto::enCalcul: return utf8 (u8"CALCUL…");
        case Auto::applique: return "ANNULER L'AUTO";
        default: return "AUTO";
    }
}

bool SorvettaEditor::BoutonAuto::rafraichir()
{
    // One read of each: the label, the stored state and the bar must agree.
    const auto& reglage = processeur.reglageAuto;
    const auto etat = reglage.lireEtat();
    const auto position = reglage.lirePosition();
    const auto p = progression (position);
    const auto texte = libelleEtat (etat, position, p);

    // Progress moves under 0.004 (0.4 %) do not repaint on their own. The test reads the previous
    // state, so the tick that leaves listening or computing still repaints and the LED stops
    // pulsing.
    const bool change =
        texte != libelle || etat != dernierEtat || std::abs (p - derniereProgression) > 0.004f || anime (dernierEtat);

    libelle = texte;
    dernierEtat = etat;
    derniereProgression = p;

    if (change)
        repaint();
    return change;
}

//==============================================================================
void SorvettaEditor::BoutonAuto::paint (juce::Graphics& g)
{
    // The body sits inside a 2-pixel margin on each side; tiny sizes clamp to zero rather than
    // going negative.
    const auto w = (float) juce::jmax (0, getWidth() - 4), h = (float) juce::jmax (0, getHeight() - 4);
    const auto r = 0.2f * h;
    const auto E = dernierEtat;
    // f swings between 0 and 1 at 6 rad/s, one pulse about every 1.05 s, and stays 0 when nothing
    // is running.
    const auto f =
        anime (E) ? 0.5f + 0.5f * (float) std::sin (6.0 * juce::Time::getMillisecondCounterHiRes() / 1000.0) : 0.0f;

    g.setColour (theme::noir.withAlpha (0.65f));
    // Drop shadow: 1.5 px wider than the body all round and shifted down, so it shows mostly
    // below.
    g.fillRoundedRectangle (0.5f, 1.5f, juce::jmax (0.0f, w + 3.0f), juce::jmax (0.0f, h + 3.0f), r + 1.5f);

    const juce::Rectangle<float> corps (2.0f, 2.0f, w, h);
    float reflet;
    // Applied: horizontal amber gradient, with a white veil over it while hovered.
    if (E == Auto::applique)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffca8a04), 2.0f, 0.0f, juce::Colour (0xffd97706),
                                                 2.0f + w, 0.0f, false));
        g.fillRoundedRectangle (corps, r);
        if (survole)
        {
            g.setColour (theme::blanc.withAlpha (0.15f));
            g.fillRoundedRectangle (corps, r);
        }
        reflet = 0.3f;
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (survole ? 0xff45413d : 0xff36332f), 0.0f, 2.0f,
                                                 juce::Colour (0xff181715), 0.0f, 2.0f + h, false));
        g.fillRoundedRectangle (corps, r);
        // The outline is strongest on failure (0.8), pulses between 0.55 and 0.95 while running,
        // and otherwise stays at 0.55.
        const auto alpha = E == Auto::echec ? 0.8f : (anime (E) ? 0.55f + 0.4f * f : 0.55f);
        g.setColour (theme::ambreAccent.withAlpha (alpha));
        g.drawRoundedRectangle (corps, r, 1.0f);
        reflet = 0.12f;
    }

    g.setColour (theme::blanc.withAlpha (reflet));
    // The top highlight is inset by the corner radius so it stays off the rounded corners.
    g.drawLine (2.0f + r, 3.0f, w + 2.0f - r, 3.0f, 1.0f);

    // The LED sits centred in an h × h square at the body's left edge; the label starts after that
    // square.
    const juce::Point<float> c (h / 2.0f + 2.0f, h / 2.0f + 2.0f);
    if (anime (E))
    {
        g.setColour (theme::ambreAccent.withAlpha (0.15f + 0.25f * f));
        g.fillEllipse (juce::Rectangle<float> (0.6f * h, 0.6f * h).withCentre (c));
    }
    g.setColour (E == Auto::applique ? juce::Colour (0xff1c1206)
                 : anime (E)         ? theme::ambreAccent.interpolatedWith (theme::jauneVif, f)
                                     : juce::Colour (0xff4a3a1e));
    g.fillEllipse (juce::Rectangle<float> (0.26f * h, 0.26f * h).withCentre (c));

    g.setColour (E == Auto::applique ? theme::blanc : theme::creme);
    g.setFont (dessin::policeDefaut (0.34f * h, 0.14f));
    // Label box after the LED square: with w = 100 and h = 20 it starts at x = 22 and is 100 − 20
    // − 6 = 74 wide.
    g.drawFittedText (libelle,
                      { juce::roundToInt (2.0f + h), 2,
                        juce::roundToInt (juce::jmax (0.0f, juce::jmax (0.0f, w - h) - 0.3f * h)),
                        juce::roundToInt (h) },
                      juce::Justification::centred, 1, 0.7f);

    if (E == Auto::enEcoute)
    {
        // The bar spans w − 1.4h, sits 0.84h down the body and is at least 2 px thick; its fill
        // clamps progress to 0..1.
        const auto largeur = w - 1.4f * h;
        const juce::Rectangle<float> piste (2.0f + h, 2.0f + 0.84f * h, juce::jmax (0.0f, largeur),
                                            juce::jmax (0.06f * h, 2.0f));
        g.setColour (theme::blanc.withAlpha (0.15f));
        g.fillRoundedRectangle (piste, 1.2f);
        g.setColour (theme::ambreAccent);
        g.fillRoundedRectangle (
            piste.withWidth (juce::jmax (0.0f, largeur * juce::jlimit (0.0f, 1.0f, derniereProgression))), 1.2f);
    }
}

//==============================================================================
void SorvettaEditor::BoutonAuto::mouseUp (const juce::MouseEvent& e)
{
    // A release outside the button cancels the click.
    if (! getLocalBounds().contains (e.getPosition()))
        return;

    auto& reglage = processeur.reglageAuto;

    // The action follows the processor's live state, not the stored dernierEtat, which can be one
    // tick old.
    switch (reglage.lireEtat())
    {
        case Auto::repos:
        case Auto::echec: reglage.lancer(); break;
        case Auto::enEcoute: reglage.arreter(); break;
        case Auto::applique: reglage.annuler(); break;
        default: break; // a running computation cannot be interrupted
    }

    // Refreshing at once shows the new state without waiting for the next tick; the owner's
    // callback comes after.
    rafraichir();
    if (quandClic)
        quandClic();
}
