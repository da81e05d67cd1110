/*
 * Drives a rotary control bound to a host parameter. attacher stores the parameter, labels and
 * tick step and creates the attachment, whose callbacks set valeur through quandValeur. paint,
 * clicks and wheel all go through angleDeValeur and pointAngle, which map a value to an angle and
 * a point on the 160-wide layout. A drag is one gesture opened at the press and closed at the
 * release; wheel steps and double-clicks are complete gestures of their own. A click without
 * movement that lands near a label selects that label's value.
 */
#include "editor/widgets/Molette.h"

#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/widgets/Activation.h"

#include <cmath>

using namespace korvane;

namespace
{
// π / 180: multiplies degrees into radians.
constexpr float degre = 0.017453292f;
constexpr float ecartCrans = 41.33f; // degrees between neighbouring choices

// Equality written as two less-than tests.
bool egales (float a, float b) noexcept
{
    return ! (a < b) && ! (b < a);
}
} // namespace

SorvettaEditor::Molette::Molette (juce::String n, Mode m, bool fonce)
    : nom (std::move (n)),
      mode (m),
      surFonce (fonce)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setBufferedToImage (true);
}

SorvettaEditor::Molette::~Molette()
{
    // A host must not be left with a gesture that never ends.
    if (enGlisse && attachement != nullptr)
        attachement->endGesture();
}

void SorvettaEditor::Molette::attacher (juce::RangedAudioParameter& p, juce::StringArray e, std::vector<float> valeurs,
                                        float pas)
{
    // Closes a gesture still open on the old parameter before its attachment is dropped.
    if (enGlisse && attachement != nullptr)
        attachement->endGesture();

    enGlisse = false;
    aBouge = false;
    attachement.reset();

    parametre = &p;
    etiquettes = std::move (e);
    valeursEtiquettes = std::move (valeurs);
    pasGraduation = pas;

    attachement = std::make_unique<juce::ParameterAttachment> (
        p, [this] (float v) { quandValeur (korvane::parametres::fini (v)); });
    // Sets valeur from the parameter's current value at once.
    attachement->sendInitialUpdate();
    repaint();
}

void SorvettaEditor::Molette::activer (bool a)
{
    dessin::activerControle (*this, actif, a);
}

int SorvettaEditor::Molette::indexChoisi() const
{
    const auto i = juce::roundToInt (valeur);
    // Rounded then clamped: 2.6 with three labels gives 3, clamped to 2; with no labels the result
    // is 0.
    return i < 0 ? 0 : juce::jmin (i, juce::jmax (0, etiquettes.size() - 1));
}

float SorvettaEditor::Molette::angleDeValeur (float v) const
{
    // Choices spread evenly about straight up: with five labels, index 0 is at −82.66° and index 4
    // at +82.66°.
    if (mode == Mode::crans)
        return (v - (float) (etiquettes.size() - 1) * 0.5f) * ecartCrans * degre;

    const auto t = parametre != nullptr ? parametre->convertTo0to1 (v) : 0.0f;
    // Continuous: the normalised value 0..1 sweeps 270°, from −135° to +135°; while unbound it
    // rests at −135°.
    return (t * 270.0f - 135.0f) * degre;
}

void SorvettaEditor::Molette::annoncerTexte()
{
    if (! quandTexte)
        return;

    // Text order: the custom formatter, then the chosen label, then the name with the rounded
    // value.
    if (texteValeur)
        quandTexte (texteValeur (valeur));
    else if (mode == Mode::crans)
        quandTexte (nom + " " + etiquettes[indexChoisi()]);
    else
        quandTexte (nom + " " + juce::String (juce::roundToInt (valeur)));
}

void SorvettaEditor::Molette::quandValeur (float v)
{
    valeur = v;
    repaint();
    // Value changes are announced only while dragging or hovered.
    if (enGlisse || survole)
        annoncerTexte();
}

juce::Point<float> SorvettaEditor::Molette::pointAngle (float angle, float rayon) const
{
    const auto b = (float) getWidth() / 160.0f;
    // The knob centre is (80, 90) in units of width / 160. Angle 0 points up: x grows with sin,
    // and y falls with cos because screen y grows downward.
    return { 80.0f * b + rayon * std::sin (angle), 90.0f * b - rayon * std::cos (angle) };
}

//==============================================================================
void SorvettaEditor::Molette::paint (juce::Graphics& g)
{
    if (parametre == nullptr)
        return;

    const auto b = (float) getWidth() / 160.0f;
    const auto couleur = surFonce ? theme::creme : theme::encre;
    const auto n = etiquettes.size();

    g.setColour (couleur);
    g.setFont (dessin::policeDefaut (17.0f * b, 0.12f));
    g.drawFittedText (nom, { 0, 0, getWidth(), juce::roundToInt (22.0f * b) }, juce::Justification::centred, 1, 0.7f);

    g.setColour (couleur.withAlpha (0.75f));
    const auto graduer = [&] (float angle, float r0, float r1, float epaisseur) {
        g.drawLine ({ pointAngle (angle, r0), pointAngle (angle, r1) }, epaisseur);
    };

    if (mode == Mode::crans)
    {
        // One tick per choice, at the same angles as the labels.
        for (int i = 0; i < n; ++i)
            graduer (((float) i - (float) (n - 1) / 2.0f) * ecartCrans * degre, 41.0f * b, 47.0f * b,
                     juce::jmax (1.6f * b, 0.8f));
    }
    else
    {
        // Major ticks, at label values, are longer and thicker than minor ones.
        pourChaqueGraduation ([&] (float v, bool majeure) {
            graduer (angleDeValeur (v), 42.0f * b, (majeure ? 49.0f : 46.0f) * b,
                     majeure ? juce::jmax (1.6f * b, 0.7f) : juce::jmax (b, 0.7f));
        });
    }

    for (int i = 0; i < n; ++i)
    {
        // A continuous knob shows only as many labels as it has positions for.
        if (mode == Mode::continu && (size_t) i >= valeursEtiquettes.size())
            break;

        const bool choisie = mode == Mode::crans && i == indexChoisi();
        const bool grasse = choisie || mode == Mode::continu;
        g.setColour (couleur.withAlpha (mode == Mode::crans ? (choisie ? 1.0f : 0.55f) : 0.85f));
        g.setFont (dessin::policeSimple (14.0f * b, grasse ? juce::Font::bold : juce::Font::plain));

        const auto angle = angleDeValeur (mode == Mode::crans ? (float) i : valeursEtiquettes[(size_t) i]);
        // Labels sit on a ring of radius 61, outside the ticks; mouseUp tests clicks against the
        // same centres.
        const auto boite = juce::Rectangle<float> (44.0f * b, 16.0f * b).withCentre (pointAngle (angle, 61.0f * b));
        g.drawText (etiquettes[i], boite, juce::Justification::centred, false);
    }

    const juce::Point<float> centre (80.0f * b, 90.0f * b);
    if (mode == Mode::crans)
        dessin::dessinerBoutonPointeur (g, centre, 31.0f * b, angleDeValeur (valeur), b);
    else
        dessin::dessinerBoutonStrie (g, centre, 37.0f * b, angleDeValeur (valeur), b);
}

//==============================================================================
void SorvettaEditor::Molette::mouseEnter (const juce::MouseEvent&)
{
    survole = true;
    if (actif)
        annoncerTexte();
}

void SorvettaEditor::Molette::mouseExit (const juce::MouseEvent&)
{
    survole = false;
    // While dragging, the text stays up even after the pointer leaves.
    if (! enGlisse && quandTexte)
        quandTexte ({});
}

void SorvettaEditor::Molette::mouseDown (const juce::MouseEvent&)
{
    if (! actif || attachement == nullptr)
        return;

    // The gesture opens at the press, even if the mouse never moves, so mouseUp always has one to
    // close.
    valeurDepart = valeur;
    aBouge = false;
    cumulDefilement = 0.0f;
    attachement->beginGesture();
    enGlisse = true;
}

void SorvettaEditor::Molette::mouseDrag (const juce::MouseEvent& e)
{
    if (! enGlisse)
        return;

    const auto ecart = e.position - e.mouseDownPosition;
    // Upward movement counts fully and rightward at 0.3, on rounded offsets: 10 px up and 10 px
    // right give 10 + 3 = 13.
    const auto d = 0.3f * (float) juce::roundToInt (ecart.x) - (float) juce::roundToInt (ecart.y);

    // Until the drag first passes 3 units it stays a click; after that, even small moves count.
    if (! aBouge && std::abs (d) < 3.0f)
        return; // dead zone: still a click
    aBouge = true;

    float v;
    if (mode == Mode::crans)
    {
        // 26 units per choice, from the value at the press: d = 40 from choice 1 gives round(1 +
        // 1.54) = 3, then clamped to the last index.
        v = std::round (d / 26.0f + valeurDepart);
        v = v < 0.0f ? 0.0f : juce::jmin (v, (float) (etiquettes.size() - 1));
    }
    else
    {
        const auto k = e.mods.isShiftDown() ? 0.2f : 1.0f;
        // 260 units cover the whole normalised range, so d = 130 moves it by 0.5, or by 0.1 with
        // Shift held.
        const auto t = juce::jlimit (0.0f, 1.0f, parametre->convertTo0to1 (valeurDepart) + k * d / 260.0f);
        v = parametre->convertFrom0to1 (t);
    }

    // Unchanged values are not written to the host.
    if (! egales (v, valeur))
        attachement->setValueAsPartOfGesture (v);
    annoncerTexte();
}

void SorvettaEditor::Molette::mouseUp (const juce::MouseEvent& e)
{
    if (! enGlisse)
        return;

    // A click without movement selects the label within 15 units of the pointer, inside the
    // gesture opened at the press.
    if (! aBouge)
    {
        const auto b = (float) getWidth() / 160.0f;
        for (int i = 0; i < etiquettes.size(); ++i)
        {
            if (mode == Mode::continu && (size_t) i >= valeursEtiquettes.size())
                break;

            const auto v = mode == Mode::crans ? (float) i : valeursEtiquettes[(size_t) i];
            if (e.position.getDistanceFrom (pointAngle (angleDeValeur (v), 61.0f * b)) < 15.0f * b)
            {
                attachement->setValueAsPartOfGesture (v);
                break;
            }
        }
    }

    // The gesture closes here on every path after a press, moved or not.
    attachement->endGesture();
    enGlisse = false;
    aBouge = false;

    if (survole)
        annoncerTexte();
    else if (quandTexte)
        quandTexte ({});
}

void SorvettaEditor::Molette::mouseDoubleClick (const juce::MouseEvent&)
{
    if (! actif || attachement == nullptr)
        return;

    // getDefaultValue is normalised, so it is converted back to a real value before being written.
    attachement->setValueAsCompleteGesture (parametre->convertFrom0to1 (parametre->getDefaultValue()));
}

void SorvettaEditor::Molette::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& molette)
{
    // The wheel is ignored during a drag, so it never adds to the open gesture.
    if (! actif || attachement == nullptr || enGlisse)
        return;

    // The larger axis wins; the horizontal delta is negated, and reversed (natural) scrolling
    // flips the sign again.
    auto w = std::abs (molette.deltaX) > std::abs (molette.deltaY) ? -molette.deltaX : molette.deltaY;
    if (molette.isReversed)
        w = -w;

    if (mode == Mode::crans)
    {
        // Small wheel deltas add up until they reach 0.14, then move one choice and reset: three
        // deltas of 0.05 give 0.15 and one step.
        cumulDefilement += w;
        if (std::abs (cumulDefilement) < 0.14f)
            return;

        const auto cible =
            juce::jlimit (0, juce::jmax (0, etiquettes.size() - 1), indexChoisi() + (cumulDefilement > 0.0f ? 1 : -1));
        cumulDefilement = 0.0f;
        if (! egales ((float) cible, valeur))
            attachement->setValueAsCompleteGesture ((float) cible);
    }
    else
    {
        // Continuous: each wheel unit moves 0.12 of the normalised range, clamped to 0..1.
        const auto t = juce::jlimit (0.0f, 1.0f, parametre->convertTo0to1 (valeur) + 0.12f * w);
        attachement->setValueAsCompleteGesture (parametre->convertFrom0to1 (t));
    }

    annoncerTexte();
}
