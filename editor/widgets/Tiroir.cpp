#include "editor/widgets/Tiroir.h"

#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/Textures.h"

using namespace korvane;

namespace
{
juce::RangedAudioParameter& parametre (SorvettaProcessor& p, const char* id)
{
    auto* trouve = p.parametres.getParameter (id);
    jassert (trouve != nullptr);
    return *trouve;
}

const juce::Rectangle<float> plaque (0.0f, 0.0f, 940.0f, 240.0f);
} // namespace

SorvettaEditor::Tiroir::Tiroir (SorvettaProcessor& p)
    : molGrain ("BIAS", Molette::Mode::continu, true),
      molPleurage ("WOW & FLUTTER", Molette::Mode::continu, true),
      intBruit ("NOISE", "ON", "OFF", false),
      intLien ("LINK", "ON", "OFF", false),
      intSon ("SON", "2.0", "1.1", true)
{
    molGrain.attacher (parametre (p, "grain"), { "0", "50", "100" }, { 0.0f, 50.0f, 100.0f }, 10.0f);
    molPleurage.attacher (parametre (p, "pleurage"), { "0", "50", "100" }, { 0.0f, 50.0f, 100.0f }, 10.0f);
    intBruit.attacher (parametre (p, "bruit"));
    intLien.attacher (parametre (p, "lien"));
    boutonAuto = std::make_unique<BoutonAuto> (p);

    for (auto* enfant : std::initializer_list<juce::Component*> { &molGrain, &molPleurage, &intBruit, &intLien, &intSon,
                                                                  boutonAuto.get() })
        addAndMakeVisible (enfant);

    setBufferedToImage (true);
}

SorvettaEditor::Tiroir::~Tiroir() = default;

void SorvettaEditor::Tiroir::resized()
{
    const auto x = (float) getWidth() / 940.0f;
    const auto placer = [x] (juce::Component& enfant, float l, float t, float r, float b) {
        const auto L = juce::roundToInt (l * x), T = juce::roundToInt (t * x);
        enfant.setBounds (L, T, juce::roundToInt (r * x) - L, juce::roundToInt (b * x) - T);
    };

    placer (molGrain, 24, 58, 184, 208);
    placer (molPleurage, 184, 58, 344, 208);
    placer (intBruit, 372, 66, 482, 206);
    placer (intLien, 488, 66, 598, 206);
    placer (*boutonAuto, 626, 70, 916, 122);
    placer (intSon, 626, 144, 916, 214);
}

void SorvettaEditor::Tiroir::paint (juce::Graphics& g)
{
    const auto x = (float) getWidth() / 940.0f;
    g.addTransform (juce::AffineTransform::scale (x));

    juce::Path P;
    P.startNewSubPath (0.0f, 7.0f);
    P.cubicTo (0.0f, 3.15f, 3.15f, 0.0f, 7.0f, 0.0f);
    P.lineTo (933.0f, 0.0f);
    P.cubicTo (936.85f, 0.0f, 940.0f, 3.15f, 940.0f, 7.0f);
    P.lineTo (940.0f, 240.0f);
    P.lineTo (0.0f, 240.0f);
    P.closeSubPath();

    g.setColour (juce::Colour (0xff1c1b1a));
    g.fillPath (P);

    {
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (P);

        if (! texture.isValid())
            texture =
                dessin::textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f);
        dessin::dessinerImageDans (g, texture, plaque);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4b4743), 0.0f, 0.0f, juce::Colour (0xff2a2826), 0.0f,
                                                 10.0f, false));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 940.0f, 10.0f));
        g.setColour (theme::blanc.withAlpha (0.3f));
        g.fillRect (juce::Rectangle<float> (6.0f, 1.0f, 928.0f, 1.0f));
        g.setColour (theme::noir.withAlpha (0.6f));
        g.fillRect (juce::Rectangle<float> (0.0f, 10.0f, 940.0f, 1.0f));
    }

    g.setColour (theme::noir.withAlpha (0.7f));
    g.strokePath (P, juce::PathStrokeType (1.2f));

    for (auto sx : { 358.0f, 610.0f })
    {
        g.setColour (theme::noir.withAlpha (0.6f));
        g.drawLine (sx, 34.0f, sx, 214.0f, 1.2f);
        g.setColour (theme::blanc.withAlpha (0.08f));
        g.drawLine (sx + 1.2f, 34.0f, sx + 1.2f, 214.0f, 1.0f);
    }

    g.setColour (theme::creme.withAlpha (0.55f));
    g.setFont (dessin::policeDefaut (12.0f, 0.3f));
    g.drawText ("ALIGNMENT", juce::Rectangle<float> (24.0f, 20.0f, 320.0f, 18.0f), juce::Justification::centredLeft,
                false);
    g.drawText ("OPTIONS", juce::Rectangle<float> (372.0f, 20.0f, 226.0f, 18.0f), juce::Justification::centredLeft,
                false);
    g.drawText ("KORVANE", juce::Rectangle<float> (626.0f, 20.0f, 290.0f, 18.0f), juce::Justification::centredRight,
                false);

    for (auto vis : { juce::Point<float> (14, 24), { 926, 24 }, { 14, 222 }, { 926, 222 } })
        dessin::dessinerVis (g, vis, 5.0f, 0.7f);
}
