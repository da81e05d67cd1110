#include "editor/Compositeur.h"

#include "editor/Bobines.h"
#include "editor/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/Primitives.h"
#include "editor/SorvettaEditor.h"
#include "editor/Theme.h"
#include "editor/Vumetres.h"

#include <cmath>
#include <functional>

namespace korvane::dessin
{
namespace
{
/** The body is transparent beyond its rim line (R + 0.55). */
constexpr float rayonCorps = rayonBobine + 1.0f;

/** The reel's metal face, shared by every editor of the process. */
const juce::Path& metalBobine()
{
    static const juce::Path metal = cheminMetalBobine (rayonBobine);
    return metal;
}

/** A design rectangle to whole editor pixels, as the timer's repaints map it. */
juce::Rectangle<int> versEcran (const SorvettaEditor& e, juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX() * e.echelle + e.origine.x),
             juce::roundToInt (r.getY() * e.echelle + e.origine.y), juce::roundToInt (r.getWidth() * e.echelle),
             juce::roundToInt (r.getHeight() * e.echelle) };
}

/** A rectangle of user space to the device pixels that hold it. */
juce::Rectangle<int> pixelsDe (juce::Rectangle<int> r, const juce::AffineTransform& vers)
{
    return r.toFloat().transformedBy (vers).getSmallestIntegerContainer();
}

/** A live meter: its geometry, what it shows, the needle's width, what lies over the needle,
    and the area the timer repaints for it. */
struct VuVivant
{
    GeometrieVu m;
    float niveau, largeur;
    std::function<void (juce::Graphics&)> dessus;
    juce::Rectangle<float> zone;
};
} // namespace

Compositeur::Compositeur (SorvettaEditor& e)
    : editeur (e)
{
}

bool Compositeur::pixelPourPixel (juce::Graphics& g, float unite) const
{
    const float k = editeur.echellePixels;
    if (! editeur.imageFacade.isValid() || ! echelleExacte (k))
        return false;
    const float attendu = k * unite, contexte = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::abs (contexte - attendu) <= 1.0e-5f * attendu;
}

juce::AffineTransform Compositeur::versPixels() const
{
    return juce::AffineTransform::scale (editeur.echelle)
        .translated (editeur.origine)
        .scaled (juce::jmax (1.0f, editeur.echellePixels));
}

juce::Point<int> Compositeur::origineFacade() const
{
    // the blit's translation, rounded as JUCE rounds it
    const auto arrondi = [] (float v) { return ((int) (v * 256.0f) + 128) >> 8; };
    return { arrondi ((float) editeur.rectPanneau.getX() * editeur.echellePixels),
             arrondi ((float) editeur.rectPanneau.getY() * editeur.echellePixels) };
}

juce::Rectangle<int> Compositeur::zoneBobine (int i) const
{
    // the timer's repaint square, and every pixel the sampler may reach
    const auto c = centresBobines[i];
    const auto vers = versPixels();
    const float k = juce::jmax (1.0f, editeur.echellePixels);
    const double cx = vers.mat00 * c.x + vers.mat02, cy = vers.mat11 * c.y + vers.mat12;
    const double rho = (double) rayonCorps * vers.mat00 + 2.0;
    const auto disque = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::floor (std::floor (cx - rho) / k), (int) std::floor (std::floor (cy - rho) / k),
        (int) std::ceil (std::ceil (cx + rho) / k), (int) std::ceil (std::ceil (cy + rho) / k));
    return versEcran (editeur, zoneRepeinteBobine (i)).getUnion (disque);
}

//==============================================================================
void Compositeur::garderFacade (juce::Image rendue, juce::Graphics& g)
{
    // blitted pixel for pixel, it is kept without its alpha but where it is not opaque
    const float k = editeur.echellePixels;
    garderFacade (std::move (rendue), echelleExacte (k) && g.getInternalContext().getPhysicalPixelScaleFactor() == k);
}

void Compositeur::garderFacade (juce::Image rendue, bool sansSonAlpha)
{
    coins.clear();
    editeur.imageFacade = {};
    if (sansSonAlpha)
    {
        auto gardee = sansAlpha (rendue, (int) editeur.echellePixels, juce::SoftwareImageType());
        editeur.imageFacade = std::move (gardee.image);
        coins = std::move (gardee.pieces);
        return;
    }
    editeur.imageFacade = std::move (rendue);
}

void Compositeur::poserFacade (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    auto& facade = editeur.imageFacade;
    if (! facade.isValid() || g.isClipEmpty())
        return;
    const float k = editeur.echellePixels;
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
    const auto& panneau = editeur.rectPanneau;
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
    // The reels' areas are composed whole, panel included: the panel goes under the rest of
    // the clip, a rectangle at a time (JUCE builds a blit's coverage over its clip's bounds).
    juce::RectangleList<int> reste (g.getClipBounds());
    for (int i = 0; i < 2; ++i)
        reste.subtract (zoneBobine (i));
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
    // An image drawn unturned at a reel's centre is a blit at a fraction of a pixel, which
    // JUCE resamples: laid once in an image at whole device pixels, as JUCE lays it on the
    // device, it is then copied as it is.
    const float f = facteurPixels (editeur.echellePixels, editeur.echelle);
    const float demi = (float) source.getWidth() * 0.5f;
    const auto t = juce::AffineTransform::translation (-demi, -demi)
                       .scaled (1.0f / f)
                       .translated (centre)
                       .followedBy (versPixels());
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
    const auto inverse = versPixels().inverted();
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

void Compositeur::dessinerBobine (juce::Graphics& g, int i, float angle)
{
    dessinerCorpsBobine (g, i, angle);

    // what does not turn over the body (hub cap, spindle cap), the spokes, which do, and
    // the spindle hole, all within the hub cap's image (47.04 units and its 4-unit margin):
    // JUCE builds each fill's coverage over the clip's bounds and cuts out of it whatever the
    // clip leaves out there, so the clip is narrowed to the hub, which every part lies well
    // inside, first
    const auto c = centresBobines[i];
    juce::Graphics::ScopedSaveState etat (g);
    g.reduceClipRegion (rectCercle (c, 0.3f * rayonBobine + 4.0f).getSmallestIntegerContainer());
    if (g.isClipEmpty())
        return;
    const auto& images = editeur.imagesBobines;
    const float f = facteurPixels (editeur.echellePixels, editeur.echelle);
    const bool auPixel = pixelPourPixel (g, editeur.echelle);
    const auto fixe = [&] (size_t image, size_t emplacement) {
        if (! auPixel)
        {
            dessinerImageTournee (g, images[image], f, c, 0.0f);
            return;
        }
        const auto& a = aligner (emplacement, images[image], c);
        poserAuPixel (g, a.image, a.origine);
    };
    fixe (4, (size_t) (3 * i + 1));
    dessinerRayons (g, c, rayonBobine, angle);
    fixe (5, (size_t) (3 * i + 2));
    g.setColour (theme::noir.withAlpha ((juce::uint8) 178));
    g.fillEllipse (rectCercle (c, 4.312f));
}

void Compositeur::dessinerCorpsBobine (juce::Graphics& g, int i, float angle)
{
    const auto c = centresBobines[i];
    const auto& images = editeur.imagesBobines;
    const float f = facteurPixels (editeur.echellePixels, editeur.echelle);
    const auto vers = versPixels();

    if (! composer || ! pixelPourPixel (g, editeur.echelle))
    {
        // the area being repainted: the clip is narrowed to the reel and tested, as JUCE
        // answers a scaled context's intersection test from the bounds of all dirty areas
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (rectCercle (c, rayonBobine + 4.0f).getSmallestIntegerContainer());
            if (g.isClipEmpty())
                return;
        }
        tourneur.dessiner (g, images[(size_t) i], f, c, angle, rayonCorps, vers);
        // the light stays still while the metal turns under it
        juce::Graphics::ScopedSaveState etat (g);
        g.reduceClipRegion (metalBobine(), juce::AffineTransform::rotation (angle).translated (c));
        dessinerImageTournee (g, images[(size_t) (2 + i)], f, c, 0.0f);
        return;
    }

    // the composed area within the clip, in device pixels: the clip narrowed to the area
    // gives bounds of what is repainted there, not of every dirty area
    const int k = (int) editeur.echellePixels;
    const auto zone = zoneBobine (i) * k;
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
    bool opaque = editeur.imageFacade.getFormat() == juce::Image::RGB;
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
    composition.panneau = &editeur.imageFacade;
    composition.originePanneau = origineFacade();
    const auto& reflet = aligner ((size_t) (3 * i), images[(size_t) (2 + i)], c);
    composition.reflet = &reflet.image;
    composition.origineReflet = reflet.origine;
    composition.metal = &metalBobine();
    tourneur.composer (composition, images[(size_t) i], f, c, angle, rayonCorps, vers);
    poserAuPixel (g, sortie.getClippedImage (region.withZeroOrigin()), region.getPosition());
}

//==============================================================================
bool Compositeur::vuMetresAPart (juce::Graphics& g) const
{
    return pixelPourPixel (g, editeur.echelle);
}

bool Compositeur::dessinerVuMetres (juce::Graphics& g)
{
    if (! pixelPourPixel (g, 1.0f))
        return false;
    // g is in the editor's pixels here, at a power-of-two density that the panel's pixels share
    const auto& e = editeur;
    const auto versEditeur = juce::AffineTransform::scale (e.echelle).translated (e.origine);
    const auto vers = versPixels();
    const auto petit = [] (int j) {
        const auto m = geometriePetitVu (j);
        return std::function<void (juce::Graphics&)> ([m] (juce::Graphics& gd) { dessinerVitre (gd, m.cadre); });
    };
    // the areas the timer repaints: the two small meters as one
    const auto zonePetits = zonePetitsVuVivants();
    const VuVivant vus[] {
        { geometriePetitVu (0), e.niveauxVu[0], 0.9f, petit (0), zonePetits },
        { geometriePetitVu (1), e.niveauxVu[1], 0.9f, petit (1), zonePetits },
        { geometrieGrandVu(), std::max (e.niveauxVu[0], e.niveauxVu[1]), 1.5f, dessinerDessusGrandVu, zoneGrandVu() },
    };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& vu = vus[i];
        const auto zone = versEcran (e, vu.zone);
        {
            juce::Graphics::ScopedSaveState etat (g);
            g.reduceClipRegion (zone);
            if (g.isClipEmpty())
                continue;
        }
        const auto zonePixels = (zone.toFloat() * e.echellePixels).getSmallestIntegerContainer();

        // the still layers, then the strips the needle and its shadow cross drawn whole
        // the glass's rim reaches 0.4 units outside the face, and its antialiasing a pixel more
        const auto boite =
            vu.m.cadre.expanded (0.4f).transformedBy (vers).getSmallestIntegerContainer().expanded (2).getIntersection (
                zonePixels);
        const auto& fixe = cadransFixes[i].image (e.imageFacade, origineFacade(), boite, zonePixels, vers, vu.dessus);
        g.setOpacity (1.0f);
        g.drawImageTransformed (fixe, juce::AffineTransform::translation ((float) boite.getX(), (float) boite.getY())
                                          .scaled (1.0f / e.echellePixels));

        const auto p = vu.m.pivot;
        const auto pointe = p + directionAngle (angleVu (vu.niveau, vu.m.demiAngle)) * vu.m.longueurAiguille;
        const juce::Point<float> ombre (1.6f * vu.largeur, 2.2f * vu.largeur);
        auto bandes =
            bandesAiguille ({ { p, pointe }, { p + ombre, pointe + ombre } }, vu.largeur, vu.m.cadre, versEditeur, 8);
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
        g.addTransform (versEditeur);
        dessinerAiguille (g, vu.m, vu.niveau, vu.largeur);
        vu.dessus (g);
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
