#pragma once

#include "editor/pixels/CadranFixe.h"
#include "editor/pixels/ImageSansAlpha.h"
#include "editor/pixels/ImageTournee.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

namespace korvane::dessin
{
/** Where a window lays its panel: design units to the window's pixels, and the device
    density the panel's image is rendered at. */
struct Placement
{
    /** Window pixels per design unit. */
    float echelle = 1.0f;
    /** The design (0, 0), window pixels. */
    juce::Point<float> origine;
    /** Device pixels per window pixel the panel is rendered at; 0 before it is. */
    float echellePixels = 0.0f;
    /** The panel's image laid in the window, window pixels. */
    juce::Rectangle<int> rectPanneau;

    /** A design rectangle to whole window pixels, as the timer's repaints map it. */
    juce::Rectangle<int> versEcran (juce::Rectangle<float> design) const noexcept;
    /** Design units to device pixels, relative to the window's origin. */
    juce::AffineTransform versPixels() const noexcept;
};

/** A disc that turns over the panel, composed whole with the panel under it: its body, and
    a still sheen that shows in its turned metal. */
struct DisqueTournant
{
    juce::Point<float> centre;
    /** The body is transparent beyond it. */
    float rayonCorps = 0.0f;
    /** What the timer repaints for it, design units. */
    juce::Rectangle<float> zoneRepeinte;
    /** Its metal face about its centre, unturned: where the sheen shows. */
    juce::Path metal;
};

/** A live meter, laid from its still layer: what lies over the needle is drawn once on the
    panel's pixels, then each tick draws again only the strips the needle crosses. */
struct CadranVivant
{
    /** The face, which clips the needle, design units. */
    juce::Rectangle<float> cadre;
    /** The needle and its shadow, and their width, design units. */
    std::array<juce::Line<float>, 2> traits;
    float largeur = 0.0f;
    /** What the timer repaints for it, design units. */
    juce::Rectangle<float> zone;
    /** The needle, then what lies over it (g in design units). */
    std::function<void (juce::Graphics&)> aiguille, dessus;
};

/** The pixel work a window does itself, all of it laid through juce::Graphics: its panel
    kept without its alpha, the turning discs' areas composed whole (panel, turned body,
    still sheen in the turned metal) in an image of their own, images that do not turn laid
    at whole device pixels, and the live meters laid from their still layers. It does so
    where the context draws pixel for pixel at the panel's density (a power-of-two pixel
    scale, the one the panel was rendered at), and takes the window's (0, 0) for a whole
    device pixel, as a window's peer has it; anywhere else each part is drawn through JUCE
    as the paint describes it. */
class Compositeur
{
public:
    explicit Compositeur (std::vector<DisqueTournant> disques);

    /** Where the panel lies now: set before each paint that uses the compositor. */
    void placer (const Placement& p) noexcept { placement = p; }
    const Placement& place() const noexcept { return placement; }

    /** The panel's image as kept: RGB where it is blitted pixel for pixel, but for its
        transparent pieces (coinsFacade), else ARGB; invalid while none is kept. */
    const juce::Image& facade() const noexcept { return imageFacade; }
    /** Drops the panel's image, so that the next paint renders it again. */
    void oublierFacade();

    /** Keeps the panel just rendered (ARGB, at the placement's echellePixels): without its
        alpha when `g` blits it pixel for pixel. */
    void garderFacade (juce::Image rendue, juce::Graphics& g);
    /** The same, kept without its alpha or as it is. */
    void garderFacade (juce::Image rendue, bool sansSonAlpha);

    /** The panel under the clip (g in window pixels), but the discs' areas that
        dessinerCorps composes; right at any scale of the context. */
    void poserPanneau (juce::Graphics& g);

    /** Disc `disque` turned by `angle` (g in design units): its body and the still sheen in
        its turned metal, composed with the panel under them; or all of it through JUCE.
        The images are made at facteurPixels of the placement, their centre the disc's. */
    void dessinerCorps (juce::Graphics& g, int disque, const juce::Image& corps, const juce::Image& reflet,
                        float angle);

    /** An image that does not turn, drawn about disc `disque`'s centre (g in design units):
        at whole device pixels where that is how JUCE would lay it. `rang` (0 or 1) keeps
        apart two such images of a disc. */
    void poserFixe (juce::Graphics& g, int disque, int rang, const juce::Image& image);

    /** The live meters from their still layers (g in window pixels), where the context is
        drawn pixel for pixel; returns whether it drew them (else the caller does). */
    bool dessinerCadrans (juce::Graphics& g, const std::vector<CadranVivant>& cadrans);

    /** Whether the caller leaves the live meters to dessinerCadrans (g in design units). */
    bool cadransAPart (juce::Graphics& g) const;

    /** Where the panel is not opaque while the facade is kept without its alpha. */
    const std::vector<PieceTransparente>& coinsFacade() const noexcept { return coins; }

    /** Bytes of the compositor's own images: the panel's pieces, the composed area, the
        still images laid at device pixels, the meters' still layers and the sampler's
        band (the panel's image itself not counted). */
    size_t octets() const noexcept;

    /** Off, the discs are drawn through JUCE at every scale (for comparison). */
    bool composer = true;

private:
    /** Whether g (whose user unit is `unite` window pixels) draws pixel for pixel at the
        panel's density. */
    bool pixelPourPixel (juce::Graphics& g, float unite) const;
    /** Disc i's composed area, in window pixels: every pixel its body and sheen reach. */
    juce::Rectangle<int> zoneDisque (int disque) const;
    /** The panel's pixel (0, 0) in device pixels, as its blit places it. */
    juce::Point<int> origineFacade() const;
    /** The part of the panel under the clip (g in window pixels). */
    void poserFacade (juce::Graphics& g);
    /** An image drawn unturned about a disc's centre, as JUCE lays it on the device, in an
        image at whole device pixels (emplacement: 3 per disc, sheen and two still images). */
    struct ImageAlignee
    {
        juce::Image image;
        juce::Point<int> origine; // its pixel (0, 0), device pixels
        const void* cle = nullptr;
        juce::Point<float> position;
        bool partagee = false; // the source itself, which JUCE would not resample
    };
    const ImageAlignee& aligner (size_t emplacement, const juce::Image& source, juce::Point<float> centre);
    /** Draws an image at whole device pixels, its pixel (0, 0) there (g in design units). */
    void poserAuPixel (juce::Graphics& g, const juce::Image& image, juce::Point<int> origine) const;

    const std::vector<DisqueTournant> disques;
    Placement placement;
    juce::Image imageFacade;
    std::vector<PieceTransparente> coins;
    ImageTournee tourneur;
    /** A disc's area as it is composed, then as it is laid. */
    juce::Image composee, composeeRgb;
    std::vector<ImageAlignee> alignees;
    std::vector<CadranFixe> cadransFixes;
};
} // namespace korvane::dessin
