#include "editor/pixels/Compositeur.h"

#include "editor/pixels/CacheImages.h"
#include "editor/pixels/PoseImages.h"

#include <cmath>

namespace korvane::dessin
{
namespace
{
/** A rectangle of user space to the device pixels that hold it. */
juce::Rectangle<int> pixelsDe (juce::Rectangle<int> r, const juce::AffineTransform& vers)
{
    return r.toFloat().transformedBy (vers).getSmallestIntegerContainer();
}

} // namespace

juce::Rectangle<int> Placement::versEcran (juce::Rectangle<float> r) const noexcept
{
    return { juce::roundToInt (r.getX() * echelle + origine.x), juce::roundToInt (r.getY() * echelle + origine.y),
             juce::roundToInt (r.getWidth() * echelle), juce::roundToInt (r.getHeight() * echelle) };
}

juce::AffineTransform Placement::versPixels() const noexcept
{
    return juce::AffineTransform::scale (echelle).translated (origine).scaled (juce::jmax (1.0f, echellePixels));
}

Compositeur::Compositeur (std::vector<DisqueTournant> d)
    : disques (std::move (d)),
      alignees (3 * disques.size())
{
}

void Compositeur::oublierFacade()
{
    imageFacade = {};
}

bool Compositeur::pixelPourPixel (juce::Graphics& g, float unite) const
{
    const float k = placement.echellePixels;
    if (! imageFacade.isValid() || ! echelleExacte (k))
        return false;
    const float attendu = k * unite, contexte = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::abs (contexte - attendu) <= 1.0e-5f * attendu;
}

juce::Point<int> Compositeur::origineFacade() const
{
    // the blit's translation, rounded as JUCE rounds it
    const auto arrondi = [] (float v) { return ((int) (v * 256.0f) + 128) >> 8; };
    return { arrondi ((float) placement.rectPanneau.getX() * placement.echellePixels),
             arrondi ((float) placement.rectPanneau.getY() * placement.echellePixels) };
}

juce::Rectangle<int> Compositeur::zoneDisque (int i) const
{
    // the timer's repaint square, and every pixel the sampler may reach
    const auto& d = disques[(size_t) i];
    const auto c = d.centre;
    const auto vers = placement.versPixels();
    const float k = juce::jmax (1.0f, placement.echellePixels);
    const double cx = vers.mat00 * c.x + vers.mat02, cy = vers.mat11 * c.y + vers.mat12;
    const double rho = (double) d.rayonCorps * vers.mat00 + 2.0;
    const auto disque = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::floor (std::floor (cx - rho) / k), (int) std::floor (std::floor (cy - rho) / k),
        (int) std::ceil (std::ceil (cx + rho) / k), (int) std::ceil (std::ceil (cy + rho) / k));
    return placement.versEcran (d.zoneRepeinte).getUnion (disque);
}

//==============================================================================
void Compositeur::garderFacade (juce::Image rendue, juce::Graphics& g)
{
    // blitted pixel for pixel, it is kept without its alpha but where it is not opaque
    const float k = placement.echellePixels;
    garderFacade (std::move (rendue), echelleExacte (k) && g.getInternalContext().getPhysicalPixelScaleFactor() == k);
}

void Compositeur::garderFacade (juce::Image rendue, bool sansSonAlpha)
{
    coins.clear();
    imageFacade = {};
    if (sansSonAlpha)
    {
        auto gardee = sansAlpha (rendue, (int) placement.echellePixels, juce::SoftwareImageType());
        imageFacade = std::move (gardee.image);
        coins = std::move (gardee.pieces);
        return;
    }
    imageFacade = std::move (rendue);
}

void Compositeur::poserFacade (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    auto& facade = imageFacade;
    if (! facade.isValid() || g.isClipEmpty())
        return;
    const float k = placement.echellePixels;
    const bool exacte = pixelPourPixel (g, 1.0f);
    // Kept without its alpha, the panel is right only where it lands pixel for pixel;
    // anywhere else (another display's scale within the rebuild's tolerance, a scale below
    // 1) it is drawn with its alpha, resampled as the paint draws it.
    if (! exacte && facade.getFormat() != juce::Image::ARGB)
    {
        facade = avecSonAlpha (facade, coins);
        coins.clear();
    }
    // Only the part within the clip is blitted: JUCE would build its coverage table over the
    // whole image. At a power-of-two scale the part lands exactly where the whole would.
    const auto& panneau = placement.rectPanneau;
    const auto partie =
        exacte ? (((g.getClipBounds() - panneau.getPosition()).toFloat() * k).getSmallestIntegerContainer())
                     .getIntersection (facade.getBounds())
               : facade.getBounds();
    if (! partie.isEmpty())
        poserSansAlpha (
            g, facade, coins, partie,
            juce::AffineTransform::scale (1.0f / k).translated ((float) panneau.getX(), (float) panneau.getY()));
}

void Compositeur::poserPanneau (juce::Graphics& g)
{
    if (! composer || ! pixelPourPixel (g, 1.0f))
    {
        poserFacade (g);
        return;
    }
    // The discs' areas are composed whole, panel included: the panel goes under the rest of
    // the clip, a rectangle at a time (JUCE builds a blit's coverage over its clip's bounds).
    juce::RectangleList<int> reste (g.getClipBounds());
    for (int i = 0; i < (int) disques.size(); ++i)
        reste.subtract (zoneDisque (i));
    for (const auto& r : reste)
    {
        juce::Graphics::ScopedSaveState etat (g);
        if (g.reduceClipRegion (r))
            poserFacade (g);
    }
    g.setOpacity (1.0f);
}

//==============================================================================
const Compositeur::ImageAlignee& Compositeur::aligner (size_t emplacement, const juce::Image& source,
                                                       juce::Point<float> centre)
{
    // An image drawn unturned at a disc's centre is a blit at a fraction of a pixel, which
    // JUCE resamples: laid once in an image at whole device pixels, as JUCE lays it on the
    // device, it is then copied as it is.
    const float f = facteurPixels (placement.echellePixels, placement.echelle);
    const float demi = (float) source.getWidth() * 0.5f;
    const auto t = juce::AffineTransform::translation (-demi, -demi)
                       .scaled (1.0f / f)
                       .translated (centre)
                       .followedBy (placement.versPixels());
    const juce::Point<float> position (t.getTranslationX(), t.getTranslationY());
    auto& a = alignees[emplacement];
    if (! a.image.isValid() || a.cle != source.getPixelData() || a.position != position)
    {
        a.cle = source.getPixelData();
        a.position = position;
        // within an eighth of a pixel JUCE does not resample: it blits at the nearest pixel
        const int tx = (int) (position.x * 256.0f), ty = (int) (position.y * 256.0f);
        a.partagee = position.x >= 0.0f && position.y >= 0.0f && ((tx | ty) & 224) == 0;
        if (a.partagee)
        {
            a.image = source;
            a.origine = { (tx + 128) >> 8, (ty + 128) >> 8 };
            return a;
        }
        a.origine = { (int) std::floor (position.x), (int) std::floor (position.y) };
        a.image = juce::Image (juce::Image::ARGB, source.getWidth() + 1, source.getHeight() + 1, true);
        juce::Graphics g (a.image);
        g.drawImageTransformed (source, juce::AffineTransform::translation (position.x - (float) a.origine.x,
                                                                            position.y - (float) a.origine.y));
    }
    return a;
}

void Compositeur::poserAuPixel (juce::Graphics& g, const juce::Image& image, juce::Point<int> origine) const
{
    // at whole device pixels JUCE copies it as it is; it builds the blit's coverage over the
    // image's area and cuts out of it every part of the clip's bounds the clip leaves out, so
    // the clip is first narrowed to the image
    const auto inverse = placement.versPixels().inverted();
    juce::Graphics::ScopedSaveState etat (g);
    g.reduceClipRegion (image.getBounds()
                            .translated (origine.x, origine.y)
                            .toFloat()
                            .transformedBy (inverse)
                            .getSmallestIntegerContainer());
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (
        image, juce::AffineTransform::translation ((float) origine.x, (float) origine.y).followedBy (inverse));
}

void Compositeur::poserFixe (juce::Graphics& g, int disque, int rang, const juce::Image& image)
{
    const auto c = disques[(size_t) disque].centre;
    if (! pixelPourPixel (g, placement.echelle))
    {
        dessinerImageTournee (g, image, facteurPixels (placement.echellePixels, placement.echelle), c, 0.0f);
        return;
    }
    const auto& a = aligner (3 * (size_t) disque + 1 + (size_t) rang, image, c);
    poserAuPixel (g, a.image, a.origine);
}

void Compositeur::dessinerCorps (juce::Graphics& g, int i, const juce::Image& corps, const juce::Image& reflet,
                                 float angle)
{
    const auto& d = disques[(size_t) i];
    const auto c = d.centre;
    const float f = facteurPixels (placement.echellePixels, placement.echelle);
    const auto vers = placement.versPixels();

    if (! composer || ! pixelPourPixel (g, placement.echelle))
    {
        // the area being repainted: the clip is narrowed to the disc and tested, as JUCE
        // answers a scaled context's intersection test from the bounds of all dirty areas
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (rectCercle (c, d.rayonCorps + 3.0f).getSmallestIntegerContainer());
            if (g.isClipEmpty())
                return;
        }
        tourneur.dessiner (g, corps, f, c, angle, d.rayonCorps, vers);
        // the light stays still while the metal turns under it
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (d.metal, juce::AffineTransform::rotation (angle).translated (c));
        dessinerImageTournee (g, reflet, f, c, 0.0f);
        return;
    }

    // the composed area within the clip, in device pixels: the clip narrowed to the area
    // gives bounds of what is repainted there, not of every dirty area
    const int k = (int) placement.echellePixels;
    const auto zone = zoneDisque (i) * k;
    juce::Rectangle<int> region;
    {
        juce::Graphics::ScopedSaveState etat (g);
        const auto inverse = vers.inverted();
        g.reduceClipRegion (zone.toFloat().transformedBy (inverse).getSmallestIntegerContainer());
        if (g.isClipEmpty())
            return;
        region = zone.getIntersection (pixelsDe (g.getClipBounds(), vers));
    }
    if (region.isEmpty())
        return;
    // Where the panel under it is opaque (it is, kept without its alpha, but for its corners),
    // the area is laid as RGB: JUCE sets an RGB pixel where it blends an ARGB one, the same
    // bytes for an opaque pixel, at a fraction of the cost.
    bool opaque = imageFacade.getFormat() == juce::Image::RGB;
    const auto sousPanneau = region - origineFacade();
    for (const auto& piece : coins)
        opaque = opaque && ! piece.zone.intersects (sousPanneau);
    auto& sortie = opaque ? composeeRgb : composee;
    if (sortie.getWidth() < region.getWidth() || sortie.getHeight() < region.getHeight())
        sortie = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB,
                              juce::jmax (region.getWidth(), sortie.getWidth()),
                              juce::jmax (region.getHeight(), sortie.getHeight()), false);

    ImageTournee::Composition composition;
    composition.sortie = &sortie;
    composition.zone = region;
    composition.panneau = &imageFacade;
    composition.originePanneau = origineFacade();
    const auto& aligne = aligner (3 * (size_t) i, reflet, c);
    composition.reflet = &aligne.image;
    composition.origineReflet = aligne.origine;
    composition.metal = &d.metal;
    tourneur.composer (composition, corps, f, c, angle, d.rayonCorps, vers);
    poserAuPixel (g, sortie.getClippedImage (region.withZeroOrigin()), region.getPosition());
}

//==============================================================================
bool Compositeur::cadransAPart (juce::Graphics& g) const
{
    return pixelPourPixel (g, placement.echelle);
}

bool Compositeur::dessinerCadrans (juce::Graphics& g, const std::vector<CadranVivant>& cadrans)
{
    if (! pixelPourPixel (g, 1.0f))
        return false;
    // g is in the window's pixels here, at a power-of-two density that the panel's pixels share
    const auto& p = placement;
    const auto versFenetre = juce::AffineTransform::scale (p.echelle).translated (p.origine);
    const auto vers = p.versPixels();
    if (cadransFixes.size() < cadrans.size())
        cadransFixes.resize (cadrans.size());
    for (size_t i = 0; i < cadrans.size(); ++i)
    {
        const auto& cadran = cadrans[i];
        const auto zone = p.versEcran (cadran.zone);
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (zone);
            if (g.isClipEmpty())
                continue;
        }
        const auto zonePixels = (zone.toFloat() * p.echellePixels).getSmallestIntegerContainer();

        // the still layers, then the strips the needle and its shadow cross drawn whole
        // the glass's rim reaches 0.4 units outside the face, and its antialiasing a pixel more
        const auto boite = cadran.cadre.expanded (0.4f)
                               .transformedBy (vers)
                               .getSmallestIntegerContainer()
                               .expanded (2)
                               .getIntersection (zonePixels);
        const auto& fixe = cadransFixes[i].image (imageFacade, origineFacade(), boite, zonePixels, vers, cadran.dessus);
        g.setOpacity (1.0f);
        g.drawImageTransformed (fixe, juce::AffineTransform::translation ((float) boite.getX(), (float) boite.getY())
                                          .scaled (1.0f / p.echellePixels));

        auto bandes =
            bandesAiguille ({ cadran.traits[0], cadran.traits[1] }, cadran.largeur, cadran.cadre, versFenetre, 8);
        if (bandes.isEmpty())
            continue;
        // JUCE cuts its edge tables to the clip's bounds (stepping from their top, clamping at
        // their right), so the strips' clip spans the meter's whole repaint area, as the still
        // layer's did: one pixel at two opposite corners of it, where nothing but the panel is
        bandes.add ({ zone.getX(), zone.getY(), 1, 1 });
        bandes.add ({ zone.getRight() - 1, zone.getBottom() - 1, 1, 1 });
        // as a path: JUCE then clips each fill over the strips to them row by row, with the
        // same levels, where a list of rectangles has it cut out every rectangle between them
        juce::Path strips;
        for (const auto& r : bandes)
            strips.addRectangle (r);
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (strips);
        if (g.isClipEmpty())
            continue;
        poserFacade (g);
        g.addTransform (versFenetre);
        cadran.aiguille (g);
        cadran.dessus (g);
    }
    return true;
}

size_t Compositeur::octets() const noexcept
{
    size_t n = octetsImage (composee) + octetsImage (composeeRgb) + tourneur.octets();
    for (const auto& piece : coins)
        n += octetsImage (piece.pixels);
    for (const auto& a : alignees)
        if (! a.partagee)
            n += octetsImage (a.image);
    for (const auto& cadran : cadransFixes)
        n += cadran.octets();
    return n;
}
} // namespace korvane::dessin
