/*
 * Lays out the drawer's children and paints its plate. The plate (texture, bevel, dividers, titles
 * and screws) is rendered into an image at the context's pixel scale. Each paint blits that image
 * back. It is rebuilt only when the pixel size or scale changes, or after libererImages. The AUTO
 * button is not painted as an ordinary child. RenduAuto, installed as its cached image, turns each
 * repaint of the button into the autoARefaire flag. The next paint then restores the saved plate
 * pixels under the button and draws the button into the plate image. Children are placed in 940 ×
 * 240 design units scaled by width / 940.
 */
#include "editor/widgets/Tiroir.h"

#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/pixels/ImageSansAlpha.h"
#include "editor/Textures.h"

#include <cmath>

using namespace korvane;
using parametres::Parametre;

namespace
{
juce::RangedAudioParameter& parametre (SorvettaProcessor& p, Parametre id)
{
    return parametres::trouver (p.parametres, id);
}

// The plate's whole extent in design units, used as the area of the brushed texture.
const juce::Rectangle<float> plaque (0.0f, 0.0f, 940.0f, 240.0f);
} // namespace

/** Stands for the AUTO button's painting: the drawer draws the button into its plate, and a
    repaint of the button only marks that drawing stale. */
struct SorvettaEditor::Tiroir::RenduAuto final : juce::CachedComponentImage
{
    explicit RenduAuto (Tiroir& t)
        : tiroir (t)
    {
    }

    // The parent draws a child that has a cached image through that image's paint, so this empty
    // body keeps the button from drawing itself over the plate. rendreAuto calls
    // paintEntireComponent instead, which draws the real button.
    void paint (juce::Graphics&) override {}
    // Any invalidation of the button only marks the plate drawing stale. Returning true lets the
    // repaint carry on up to the drawer, whose paint then redraws the button.
    bool invalidateAll() override
    {
        tiroir.autoARefaire = true;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override { return invalidateAll(); }
    void releaseResources() override {}

    Tiroir& tiroir;
};

SorvettaEditor::Tiroir::Tiroir (SorvettaProcessor& p)
    : molGrain ("BIAS", Molette::Mode::continu, true),
      molPleurage ("WOW & FLUTTER", Molette::Mode::continu, true),
      intBruit ("NOISE", "ON", "OFF", false),
      intLien ("LINK", "ON", "OFF", false),
      intSon ("SON", "2.0", "1.1", true)
{
    molGrain.attacher (parametre (p, Parametre::grain), { "0", "50", "100" }, { 0.0f, 50.0f, 100.0f }, 10.0f);
    molPleurage.attacher (parametre (p, Parametre::pleurage), { "0", "50", "100" }, { 0.0f, 50.0f, 100.0f }, 10.0f);
    intBruit.attacher (parametre (p, Parametre::bruit));
    intLien.attacher (parametre (p, Parametre::lien));
    boutonAuto = std::make_unique<BoutonAuto> (p);

    for (auto* enfant : std::initializer_list<juce::Component*> { &molGrain, &molPleurage, &intBruit, &intLien, &intSon,
                                                                  boutonAuto.get() })
        addAndMakeVisible (enfant);
    // The component takes ownership of the RenduAuto. From here on, the button's repaints reach
    // the drawer as the stale flag.
    boutonAuto->setCachedComponentImage (new RenduAuto (*this));
}

SorvettaEditor::Tiroir::~Tiroir()
{
    // Removing the cached image deletes the RenduAuto before the members go. No invalidation
    // raised while the button is destroyed can then write into this half-destroyed drawer.
    boutonAuto->setCachedComponentImage (nullptr);
}

void SorvettaEditor::Tiroir::resized()
{
    const auto x = (float) getWidth() / 940.0f;
    // Both edges are rounded and then subtracted, so children sharing an edge (BIAS and WOW &
    // FLUTTER at 184) meet without a gap or overlap. For example, at width 470 (x = 0.5), BIAS
    // gets left 12 and width 92 − 12 = 80.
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
    // Rendered and drawn back as JUCE renders and draws a buffered component, so that the
    // plate's pixels are those a buffered drawer shows.
    const auto densite = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bords = getLocalBounds();
    const auto bordsImage = bords * densite;
    // kept without its alpha, it is right only at the scale it was rendered at
    if (! plaqueRendue.isValid() || plaqueRendue.getBounds() != bordsImage.withZeroOrigin() || densite != densitePlaque)
    {
        // Rebuilt when there is no image, when its size no longer equals bounds × scale, or when
        // the scale changed. For example, a 470 × 120 drawer at scale 2 needs a 940 × 240 image.
        densitePlaque = densite;
        plaqueRendue = {};
        piecesPlaque.clear();
        // Cleared to transparent and at least 1 × 1 even for an empty drawer. Drawing under the
        // scale transform puts design units onto device pixels.
        juce::Image rendue (juce::Image::ARGB, juce::jmax (1, bordsImage.getWidth()),
                            juce::jmax (1, bordsImage.getHeight()), true);
        {
            juce::Graphics gi (rendue);
            gi.addTransform (juce::AffineTransform::scale (densite));
            dessinerPlaque (gi);
        }
        // Blitted pixel for pixel, it is kept without its alpha but in its top corners.
        auto gardee = dessin::echelleExacte (densite)
                          ? dessin::sansAlpha (rendue, (int) densite, juce::SoftwareImageType())
                          : dessin::ImageSansAlpha { rendue, {} };
        plaqueRendue = std::move (gardee.image);
        piecesPlaque = std::move (gardee.pieces);
        // The button's area in image pixels, rounded outward and kept within the image. Its plate
        // pixels are saved before any button is drawn, so every redraw of the button starts from
        // the bare plate.
        zoneAuto = (boutonAuto->getBounds().toFloat() * densite)
                       .getSmallestIntegerContainer()
                       .getIntersection (plaqueRendue.getBounds());
        plaqueSousAuto = plaqueRendue.getClippedImage (zoneAuto).createCopy();
        // A new plate has no button on it yet.
        autoARefaire = true;
    }
    if (autoARefaire)
        rendreAuto (densite);
    g.setColour (juce::Colours::black);
    // The transform maps image pixels back to component units: 1 / densite when the image is
    // exactly bounds × densite. At scale 2, each component unit takes 2 image pixels.
    dessin::poserSansAlpha (
        g, plaqueRendue, piecesPlaque, plaqueRendue.getBounds(),
        juce::AffineTransform::scale ((float) bords.getWidth() / (float) plaqueRendue.getWidth(),
                                      (float) bords.getHeight() / (float) plaqueRendue.getHeight()));
}

void SorvettaEditor::Tiroir::rendreAuto (float densite)
{
    // Cleared before drawing, so an invalidation raised while the button draws sets it again for
    // the next paint.
    autoARefaire = false;
    // Without saved plate pixels there is nothing to restore, and the button is not drawn.
    if (! plaqueSousAuto.isValid())
        return;
    // Restores the bare plate under the button first. Otherwise the button's previous look would
    // show through any translucent part of the new one.
    dessin::copierPixels (plaqueSousAuto, plaqueRendue, zoneAuto.getPosition());
    juce::Graphics gi (plaqueRendue);
    gi.addTransform (juce::AffineTransform::scale (densite));
    // Clip and origin are given in component units, since the scale transform is already applied,
    // the way a parent paints a child. The clip fails for a button with empty bounds.
    if (gi.reduceClipRegion (boutonAuto->getBounds()))
    {
        gi.setOrigin (boutonAuto->getPosition());
        boutonAuto->paintEntireComponent (gi, false);
    }
}

void SorvettaEditor::Tiroir::libererImages()
{
    // zoneAuto and densitePlaque are left as they are. The invalid plate alone makes the next
    // paint rebuild everything, the saved pixels under AUTO included.
    plaqueRendue = {};
    piecesPlaque.clear();
    plaqueSousAuto = {};
}

size_t SorvettaEditor::Tiroir::octetsEnCache() const noexcept
{
    return dessin::octetsSansAlpha (plaqueRendue, piecesPlaque) + dessin::octetsImage (plaqueSousAuto);
}

void SorvettaEditor::Tiroir::dessinerPlaque (juce::Graphics& g) const
{
    const auto x = (float) getWidth() / 940.0f;
    // Drawn in 940 × 240 design units scaled by width / 940. The caller has already applied the
    // pixel scale.
    g.addTransform (juce::AffineTransform::scale (x));

    // Top corners are rounded with radius 7; the cubic handles at 3.85 (0.55 × 7) from each corner
    // give the 3.15 offsets. The bottom corners are square.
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
        // Clipped to the outline, so the texture and the top bevel stay inside the rounded
        // corners.
        g.reduceClipRegion (P);

        // made for this rendering only: the rendering keeps what it gives
        dessin::dessinerImageDans (
            g, dessin::textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f),
            plaque);

        // A 10-unit top bevel: a gradient, a highlight one unit down, and a dark line along its
        // lower edge.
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

    // Screws 14 units in from each side, 24 from the top and 18 from the bottom.
    for (auto vis : { juce::Point<float> (14, 24), { 926, 24 }, { 14, 222 }, { 926, 222 } })
        dessin::dessinerVis (g, vis, 5.0f, 0.7f);
}
