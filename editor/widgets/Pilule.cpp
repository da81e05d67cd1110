/*
 * Paints the pill button and turns a mouse release into its click callback. paint chooses one of
 * two looks from `accent` and `survole`: an amber gradient with white text, or the active
 * palette's surface and outline. It then centres `texte` over it. mouseUp calls `quandClic` only
 * when the release point is still inside the button and inside every ancestor.
 */
#include "editor/widgets/Pilule.h"

#include "editor/Polices.h"

using namespace korvane;

namespace
{
/** Like juce::Component::contains (the point must pass every parent's hit test too), minus
    its final test against a native window, so a release is judged the same in or out of one. */
bool contientDansSesParents (juce::Component& composant, juce::Point<int> p)
{
    // Walks up the parent chain, converting the point into each parent's coordinates. A miss at
    // any level, whether on bounds or on hitTest, rejects the release, so dragging off before
    // letting go cancels the click.
    for (auto* c = &composant;;)
    {
        if (! c->getLocalBounds().contains (p) || ! c->hitTest (p.x, p.y))
            return false;

        auto* parent = c->getParentComponent();
        if (parent == nullptr)
            return true;

        p = parent->getLocalPoint (c, p);
        c = parent;
    }
}
} // namespace

SorvettaEditor::Pilule::Pilule (juce::String t)
    : texte (std::move (t))
{
}

SorvettaEditor::Pilule::~Pilule() = default;

void SorvettaEditor::Pilule::paint (juce::Graphics& g)
{
    // The half-pixel inset and the size less one keep the 1-pixel outline on whole pixels inside
    // the component. jmax stops a zero-size component from giving a negative rectangle. A radius
    // of half the height makes the ends semicircles.
    const auto w = (float) juce::jmax (0, getWidth() - 1), h = (float) juce::jmax (0, getHeight() - 1);
    const juce::Rectangle<float> pilule (0.5f, 0.5f, w, h);
    const auto coin = h / 2.0f;

    if (accent)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffca8a04), 0.5f, 0.0f, juce::Colour (0xffd97706),
                                                 w + 0.5f, 0.0f, false));
        g.fillRoundedRectangle (pilule, coin);
        if (survole)
        {
            g.setColour (theme::blanc.withAlpha (0.12f));
            g.fillRoundedRectangle (pilule, coin);
        }
        g.setColour (theme::blanc);
        g.setFont (dessin::policeSimple (13.5f, juce::Font::bold));
    }
    else
    {
        const auto& palette = theme::paletteActive();
        g.setColour (survole ? palette.contour : palette.surface);
        g.fillRoundedRectangle (pilule, coin);
        g.setColour (survole ? theme::ambreAccent : palette.contour);
        g.drawRoundedRectangle (pilule, coin, 1.0f);
        g.setColour (survole ? palette.texte : palette.texteSecondaire);
        g.setFont (dessin::policeSimple (12.5f, juce::Font::bold));
    }

    g.drawText (texte, getLocalBounds(), juce::Justification::centred, true);
}

void SorvettaEditor::Pilule::mouseUp (const juce::MouseEvent& e)
{
    if (contientDansSesParents (*this, e.getPosition()) && quandClic)
        quandClic();
}
