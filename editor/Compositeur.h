#pragma once

#include "editor/CoucheAnimeeVitres.h"
#include "editor/ImageSansAlpha.h"
#include "editor/ImageTournee.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

class SorvettaEditor;

namespace korvane::dessin
{
/** The pixel work the editor does itself, all of it laid through juce::Graphics: the panel
    kept without its alpha, the reels' areas composed whole (panel, turned body, still sheen
    in the turned metal) in an image of its own, and the live meters laid from their still
    layers. It does so where the context draws pixel for pixel at the panel's density (a
    power-of-two pixel scale, the one the panel was rendered at), and takes the editor's
    (0, 0) for a whole device pixel, as a window's peer has it; anywhere else each part is
    drawn through JUCE as the paint describes it. */
class Compositeur
{
public:
    explicit Compositeur (SorvettaEditor&);

    /** Keeps the panel just rendered (ARGB, at the editor's echellePixels) as the editor's
        imageFacade: without its alpha when `g` blits it pixel for pixel. */
    void garderFacade (juce::Image rendue, juce::Graphics& g);
    /** The same, kept without its alpha or as it is. */
    void garderFacade (juce::Image rendue, bool sansSonAlpha);

    /** The panel under the clip (g in editor pixels), but the reels' areas that
        dessinerCorpsBobine composes; right at any scale of the context. */
    void poserPanneau (juce::Graphics& g);

    /** Reel 0 or 1 turned by `angle` (g in design units): its body and the still sheen in
        its turned metal, composed with the panel under them, then the hub cap, spokes,
        spindle cap and hole; or all of it through JUCE. */
    void dessinerBobine (juce::Graphics& g, int reel, float angle);

    /** The three live meters from their still layers (g in editor pixels), where the context
        is drawn pixel for pixel; returns whether it drew them (else the moving layer does). */
    bool dessinerVuMetres (juce::Graphics& g);

    /** Whether the moving layer leaves the live meters to dessinerVuMetres (g in design units). */
    bool vuMetresAPart (juce::Graphics& g) const;

    /** Where the panel is not opaque while the facade is kept without its alpha. */
    const std::vector<PieceTransparente>& coinsFacade() const noexcept { return coins; }

    /** Bytes of the compositor's own images: the panel's pieces, the composed area, the
        still reel images laid at device pixels, the meters' still layers and the sampler's
        band. */
    size_t octets() const noexcept;

    /** Off, the reels are drawn through JUCE at every scale (for comparison). */
    bool composer = true;

private:
    /** Whether g (whose user unit is `unite` editor pixels) draws pixel for pixel at the
        panel's density. */
    bool pixelPourPixel (juce::Graphics& g, float unite) const;
    /** Reel 0 or 1's composed area, in editor pixels: every pixel its body and sheen reach. */
    juce::Rectangle<int> zoneBobine (int reel) const;
    /** The panel's pixel (0, 0) in device pixels, as its blit places it. */
    juce::Point<int> origineFacade() const;
    /** Design units to device pixels, relative to the editor's origin. */
    juce::AffineTransform versPixels() const;
    /** The part of the panel under the clip (g in editor pixels). */
    void poserFacade (juce::Graphics& g);
    void dessinerCorpsBobine (juce::Graphics& g, int reel, float angle);
    /** An image drawn unturned about a reel's centre, as JUCE lays it on the device, in an
        image at whole device pixels (emplacement: 3 per reel, sheen, hub cap, spindle cap). */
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

    SorvettaEditor& editeur;
    std::vector<PieceTransparente> coins;
    ImageTournee tourneur;
    /** A reel's area as it is composed, then as it is laid. */
    juce::Image composee, composeeRgb;
    std::array<ImageAlignee, 6> alignees;
    std::array<CadranFixe, 3> cadransFixes;
};
} // namespace korvane::dessin
