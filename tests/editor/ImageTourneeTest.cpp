#include "editor/BobinesVivantes.h"
#include "editor/pixels/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/pixels/ImageTournee.h"
#include "editor/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace korvane::dessin;

/** A square of noise, opaque or with a transparent margin, every channel below alpha. */
juce::Image bruit (int cote, int marge, std::uint32_t graine)
{
    juce::Image image (juce::Image::ARGB, cote, cote, true, juce::SoftwareImageType());
    juce::Image::BitmapData d (image, juce::Image::BitmapData::writeOnly);
    for (int y = marge; y < cote - marge; ++y)
        for (int x = marge; x < cote - marge; ++x)
        {
            graine = graine * 1664525u + 1013904223u;
            const std::uint32_t a = (graine >> 24) | 1u;
            const auto canal = [a] (std::uint32_t n) { return (n % (a + 1u)) & 255u; };
            const std::uint32_t p =
                (a << 24) | (canal (graine >> 3) << 16) | (canal (graine >> 9) << 8) | canal (graine >> 15);
            std::memcpy (d.getPixelPointer (x, y), &p, 4);
        }
    return image;
}

struct Densite
{
    float k, echelle;
};

/** Where the tests lay the image: the origin of design units, and the centre it turns about. */
const juce::Point<float> origineEssai { 3.0f, 5.0f };
juce::Point<float> centreEssai (float cote)
{
    return { cote * 0.5f + 1.0f, cote * 0.5f + 2.0f };
}

/** The turned image drawn by the sampler over a transparent image. */
juce::Image tournee (const juce::Image& image, Densite d, float angle, float rayon, juce::Rectangle<float> coupe)
{
    const float f = d.k * d.echelle;
    const float cote = (float) image.getWidth() / f;
    const int taille = (int) std::ceil ((cote + 12.0f) * d.echelle * d.k);
    juce::Image cible (juce::Image::ARGB, taille + 3, taille + 1, true, juce::SoftwareImageType());
    juce::Graphics g (cible);
    g.addTransform (juce::AffineTransform::scale (d.k));
    g.addTransform (juce::AffineTransform::scale (d.echelle).translated (origineEssai));
    if (! coupe.isEmpty())
        g.reduceClipRegion (coupe.getSmallestIntegerContainer());
    const auto vers = juce::AffineTransform::scale (d.echelle).translated (origineEssai).scaled (d.k);
    ImageTournee().dessiner (g, image, f, centreEssai (cote), angle, rayon, vers);
    return cible;
}

/** Premultiplied channel `canal` (0 blue to 3 alpha) of a pixel, 0 outside the image. */
double canalDe (const juce::Image::BitmapData& d, int x, int y, int canal)
{
    if (x < 0 || y < 0 || x >= d.width || y >= d.height)
        return 0.0;
    return (double) d.getPixelPointer (x, y)[canal];
}

/** Where the drawing departs from plain bilinear sampling of the turned image, written from
    the geometry alone: each device pixel's centre taken back to the image (pixel centres at
    half units), the four pixels around it weighed by their distance in doubles. The sampler
    cuts each fraction to 8 bits (less than 1/256 of a step of at most 255 levels, on each
    axis) and rounds its sums, so within a disc and a clip it stays within 2.5 levels; outside
    either it leaves the pixels alone. Pixels the disc's rim,
    the clip's edge or the image's last row or column cut are not judged. Empty if none. */
std::string ecartsAuBilineaire (const juce::Image& image, Densite d, float angle, float rayon,
                                juce::Rectangle<float> coupe)
{
    const auto dessinee = tournee (image, d, angle, rayon, coupe);
    const double f = (double) d.k * d.echelle, s = f; // image pixels, device pixels per design unit
    const double cote = image.getWidth() / f;
    const auto c = centreEssai ((float) cote);
    const double ox = (double) origineEssai.x * d.k, oy = (double) origineEssai.y * d.k;
    const auto clip = coupe.isEmpty()
                          ? dessinee.getBounds().toDouble()
                          : coupe.getSmallestIntegerContainer().toDouble() * s + juce::Point<double> (ox, oy);
    const double cosA = std::cos ((double) angle), sinA = std::sin ((double) angle);
    const double rayonPixels = rayon * s;
    const juce::Image::BitmapData source (image, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData rendu (dessinee, juce::Image::BitmapData::readOnly);
    const int dernier = image.getWidth() - 1;
    const double marge = 2.0 / 256.0;

    for (int y = 0; y < dessinee.getHeight(); ++y)
        for (int x = 0; x < dessinee.getWidth(); ++x)
        {
            const juce::Rectangle<double> pixel (x, y, 1.0, 1.0);
            const double px = (x + 0.5 - ox) / s - c.x, py = (y + 0.5 - oy) / s - c.y;
            const double distance = std::hypot (px, py) * s;
            const auto* ecrit = rendu.getPixelPointer (x, y);
            const auto ou = [&] { return "pixel (" + std::to_string (x) + ", " + std::to_string (y) + ")"; };
            if (! clip.intersects (pixel) || distance > rayonPixels + 4.0)
            {
                if (ecrit[0] != 0 || ecrit[1] != 0 || ecrit[2] != 0 || ecrit[3] != 0)
                    return ou() + " written outside the disc or the clip";
                continue;
            }
            if (! clip.contains (pixel) || distance > rayonPixels - 1.0)
                continue;
            const double u = f * (cosA * px + sinA * py) + image.getWidth() * 0.5 - 0.5;
            const double v = f * (-sinA * px + cosA * py) + image.getHeight() * 0.5 - 0.5;
            const double u0 = std::floor (u), v0 = std::floor (v);
            if (u0 < 0.0 || v0 < 0.0 || u0 >= dernier || v0 >= dernier || u - u0 < marge || u - u0 > 1.0 - marge
                || v - v0 < marge || v - v0 > 1.0 - marge)
                continue;
            const double a = u - u0, b = v - v0;
            const int i = (int) u0, j = (int) v0;
            for (int canal = 0; canal < 4; ++canal)
            {
                const double attendu = (1.0 - a) * (1.0 - b) * canalDe (source, i, j, canal)
                                       + a * (1.0 - b) * canalDe (source, i + 1, j, canal)
                                       + (1.0 - a) * b * canalDe (source, i, j + 1, canal)
                                       + a * b * canalDe (source, i + 1, j + 1, canal);
                if (std::abs (ecrit[canal] - attendu) > 2.5)
                    return ou() + " channel " + std::to_string (canal) + ": " + std::to_string ((int) ecrit[canal])
                           + " where bilinear sampling gives " + std::to_string (attendu);
            }
        }
    return {};
}

std::vector<float> angles()
{
    const float pi = juce::MathConstants<float>::pi;
    std::vector<float> a { 0.0f,  pi / 2, -pi / 2, pi,    -pi,   1e-7f,     -1e-7f, 1e-4f,   -3e-3f,       0.05f,
                           -0.4f, -1.1f,  -2.345f, -3.0f, -5.9f, 2.0f * pi, pi / 4, -pi / 4, 3.0f * pi / 4 };
    // steps of the source position near whole multiples of 1/256 and of one pixel
    for (float c : { 0.5f, 0.25f, 1.0f / 256.0f, 255.0f / 256.0f })
        for (float e : { 0.0f, 1e-6f, -1e-6f })
            a.push_back (std::acos (std::clamp (c + e, -1.0f, 1.0f)));
    return a;
}

TEST (ImageTournee, EchantillonnageBilineaireADeuxNiveauxEtDemiPres)
{
    // the reel body at the editor's densities, and noise: opaque to its edges, with a
    // transparent margin, at odd widths
    struct Cas
    {
        Densite d;
        juce::Image image;
        float rayon;
    };
    std::vector<Cas> cas;
    for (Densite d : { Densite { 1.0f, 0.616f }, Densite { 2.0f, 0.616f }, Densite { 1.0f, 0.431f },
                       Densite { 1.0f, 1.476f }, Densite { 1.25f, 0.616f }, Densite { 2.0f, 0.3203f } })
    {
        std::array<juce::Image, 6> images;
        float e = 0.0f;
        rafraichirImagesBobines (images, e, d.k * d.echelle);
        cas.push_back ({ d, images[0], rayonBobine + 1.0f });
    }
    for (int cote : { 2, 3, 17, 64, 101, 256, 333 })
        for (int marge : { 0, 5 })
            if (marge * 2 < cote)
                for (Densite d : { Densite { 1.0f, 1.0f }, Densite { 2.0f, 1.0f }, Densite { 1.0f, 0.7f } })
                {
                    const float f = d.k * d.echelle;
                    cas.push_back (
                        { d, bruit (cote, marge, (std::uint32_t) (cote * 7 + marge)), (float) cote / f * 0.75f });
                }

    for (const auto& c : cas)
    {
        const float cote = (float) c.image.getWidth() / (c.d.k * c.d.echelle);
        const std::vector<juce::Rectangle<float>> coupes { {},
                                                           { 0.0f, 0.0f, cote * 0.4f, cote },
                                                           { cote * 0.3f, cote * 0.55f, cote * 0.5f, cote * 0.2f },
                                                           { cote * 0.9f, 0.0f, cote, cote * 0.33f } };
        for (float angle : angles())
            for (const auto& coupe : coupes)
                EXPECT_EQ (ecartsAuBilineaire (c.image, c.d, angle, c.rayon, coupe), "")
                    << c.image.getWidth() << " px, k " << c.d.k << ", scale " << c.d.echelle << ", angle " << angle
                    << ", clip " << coupe.toString();
    }
}
} // namespace
