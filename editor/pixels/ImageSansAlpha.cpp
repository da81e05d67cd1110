#include "editor/pixels/ImageSansAlpha.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace korvane::dessin
{
namespace
{
int versLeHaut (int v, int pas) noexcept
{
    return (v + pas - 1) / pas * pas;
}

int versLeBas (int v, int pas) noexcept
{
    return v / pas * pas;
}

/** A picture's RGB copy, and where its alpha is not full. */
struct Releve
{
    juce::Image rgb;
    std::vector<juce::Point<int>> transparents;
    /** Rows holding such a pixel in their middle half, and columns in theirs: they run along
        an edge the plate covers only partly. */
    std::vector<char> ligneAuBord, colonneAuBord;
};

/** The RGB copy, noting every pixel whose alpha is not full; none past `plafond` of them. */
std::optional<Releve> relever (const juce::Image& argb, size_t plafond, const juce::ImageType& typeRgb)
{
    const int w = argb.getWidth(), h = argb.getHeight();
    Releve r { juce::Image (juce::Image::RGB, w, h, false, typeRgb),
               {},
               std::vector<char> ((size_t) h, 0),
               std::vector<char> ((size_t) w, 0) };
    const juce::Image::BitmapData s (argb, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData d (r.rgb, juce::Image::BitmapData::writeOnly);
    if (s.pixelStride != (int) sizeof (juce::PixelARGB) || d.pixelStride != (int) sizeof (juce::PixelRGB))
        return std::nullopt;
    for (int y = 0; y < h; ++y)
    {
        const auto* ps = reinterpret_cast<const juce::PixelARGB*> (s.getLinePointer (y));
        auto* pd = reinterpret_cast<juce::PixelRGB*> (d.getLinePointer (y));
        const bool rangeeDuMilieu = y >= h / 4 && y < h - h / 4;
        juce::uint8 alphas = 255;
        for (int x = 0; x < w; ++x)
        {
            pd[x].set (ps[x]);
            alphas &= ps[x].getAlpha();
        }
        if (alphas == 255)
            continue; // the row is opaque, as most are
        for (int x = 0; x < w; ++x)
        {
            if (ps[x].getAlpha() == 255)
                continue;
            if (r.transparents.size() == plafond)
                return std::nullopt;
            r.transparents.push_back ({ x, y });
            if (x >= w / 4 && x < w - w / 4)
                r.ligneAuBord[(size_t) y] = 1;
            if (rangeeDuMilieu)
                r.colonneAuBord[(size_t) x] = 1;
        }
    }
    return r;
}

/** How many of the marks run unbroken from the start, or from the end. */
int auBord (const std::vector<char>& marques, bool depuisLaFin)
{
    int n = 0;
    const int taille = (int) marques.size();
    while (n < taille && marques[(size_t) (depuisLaFin ? taille - 1 - n : n)] != 0)
        ++n;
    return n;
}

/** What the edge strips leave, on whole units; empty when they leave nothing. */
juce::Rectangle<int> interieur (const Releve& r, int pas)
{
    const int w = r.rgb.getWidth(), h = r.rgb.getHeight();
    const int y0 = versLeHaut (auBord (r.ligneAuBord, false), pas),
              y1 = versLeBas (h - auBord (r.ligneAuBord, true), pas);
    const int x0 = versLeHaut (auBord (r.colonneAuBord, false), pas),
              x1 = versLeBas (w - auBord (r.colonneAuBord, true), pas);
    if (y0 >= y1 || x0 >= x1)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1, y1);
}

/** The pieces: the edge strips around `dedans`, then, at each of its corners, the smallest
    rectangle on whole units that holds the other such pixels of that quarter; none when a
    corner's would not fit in it. */
std::optional<std::vector<juce::Rectangle<int>>> zonesTransparentes (const Releve& r, juce::Rectangle<int> dedans,
                                                                     int pas)
{
    const int w = r.rgb.getWidth(), h = r.rgb.getHeight();
    const int x0 = dedans.getX(), y0 = dedans.getY(), x1 = dedans.getRight(), y1 = dedans.getBottom();

    // how far from each corner the other such pixels reach: by quarter, left to right then
    // top to bottom
    std::array<int, 4> largeurs {}, hauteurs {};
    const auto milieu = dedans.getCentre();
    for (const auto& p : r.transparents)
    {
        if (! dedans.contains (p))
            continue;
        const bool aDroite = p.x >= milieu.x, enBas = p.y >= milieu.y;
        const size_t q = (aDroite ? 1u : 0u) + (enBas ? 2u : 0u);
        largeurs[q] = std::max (largeurs[q], aDroite ? x1 - p.x : p.x - x0 + 1);
        hauteurs[q] = std::max (hauteurs[q], enBas ? y1 - p.y : p.y - y0 + 1);
    }

    std::vector<juce::Rectangle<int>> zones;
    const auto ajouter = [&zones] (juce::Rectangle<int> z) {
        if (! z.isEmpty())
            zones.push_back (z);
    };
    ajouter ({ 0, 0, w, y0 });
    ajouter ({ 0, y1, w, h - y1 });
    ajouter ({ 0, y0, x0, y1 - y0 });
    ajouter ({ x1, y0, w - x1, y1 - y0 });
    for (size_t q = 0; q < 4; ++q)
    {
        if (largeurs[q] == 0)
            continue;
        const int lw = versLeHaut (largeurs[q], pas), lh = versLeHaut (hauteurs[q], pas);
        if (lw > dedans.getWidth() || lh > dedans.getHeight())
            return std::nullopt;
        ajouter ({ (q & 1) != 0 ? x1 - lw : x0, (q & 2) != 0 ? y1 - lh : y0, lw, lh });
    }
    return zones;
}

/** Whether the pieces stay apart (pieces that met would blend their shared pixels twice)
    and cover no more than `plafond` pixels in all. */
bool apartEtPetites (const std::vector<juce::Rectangle<int>>& zones, size_t plafond)
{
    size_t aire = 0;
    for (size_t i = 0; i < zones.size(); ++i)
    {
        aire += (size_t) zones[i].getWidth() * (size_t) zones[i].getHeight();
        for (size_t j = 0; j < i; ++j)
            if (zones[i].intersects (zones[j]))
                return false;
    }
    return aire <= plafond;
}
} // namespace

ImageSansAlpha sansAlpha (const juce::Image& argb, int pas, const juce::ImageType& typeRgb)
{
    const int w = argb.getWidth(), h = argb.getHeight();
    ImageSansAlpha telleQuelle { argb, {} };
    if (argb.getFormat() != juce::Image::ARGB || pas < 1 || w % pas != 0 || h % pas != 0)
        return telleQuelle;

    const size_t plafond = (size_t) w * (size_t) h / 10;
    const auto releve = relever (argb, plafond, typeRgb);
    if (! releve)
        return telleQuelle;
    const auto dedans = interieur (*releve, pas);
    if (dedans.isEmpty())
        return telleQuelle;
    const auto zones = zonesTransparentes (*releve, dedans, pas);
    if (! zones || ! apartEtPetites (*zones, plafond))
        return telleQuelle;

    ImageSansAlpha resultat { releve->rgb, {} };
    for (const auto& zone : *zones)
    {
        juce::Image piece (juce::Image::ARGB, zone.getWidth(), zone.getHeight(), false, juce::SoftwareImageType());
        copierPixels (argb.getClippedImage (zone), piece, {});
        resultat.pieces.push_back ({ zone, piece });
    }
    if (octetsSansAlpha (resultat.image, resultat.pieces) >= octetsImage (argb))
        return telleQuelle;
    return resultat;
}

void poserSansAlpha (juce::Graphics& g, const juce::Image& image, const std::vector<PieceTransparente>& pieces,
                     juce::Rectangle<int> partie, const juce::AffineTransform& vers)
{
    const auto poser = [&g, &vers] (const juce::Image& source, juce::Rectangle<int> zone, juce::Point<int> ou) {
        g.drawImageTransformed (source.getClippedImage (zone),
                                juce::AffineTransform::translation ((float) ou.x, (float) ou.y).followedBy (vers));
    };

    // The pieces the clip meets, in g's units.
    std::array<std::pair<const PieceTransparente*, juce::Rectangle<int>>, 8> touchees {};
    size_t n = 0;
    for (const auto& piece : pieces)
    {
        if (n == touchees.size())
        {
            jassertfalse; // sansAlpha makes eight at most
            break;
        }
        if (! piece.zone.intersects (partie))
            continue;
        const auto enUnites = piece.zone.toFloat().transformedBy (vers).getSmallestIntegerContainer();
        if (g.clipRegionIntersects (enUnites))
            touchees[n++] = { &piece, enUnites };
    }
    if (n == 0)
    {
        poser (image, partie, partie.getPosition());
        return;
    }

    {
        juce::Graphics::ScopedSaveState etat (g);
        for (size_t i = 0; i < n; ++i)
            g.excludeClipRegion (touchees[i].second);
        poser (image, partie, partie.getPosition());
    }
    for (size_t i = 0; i < n; ++i)
    {
        const auto& piece = *touchees[i].first;
        const auto zone = piece.zone.getIntersection (partie);
        poser (piece.pixels, zone - piece.zone.getPosition(), zone.getPosition());
    }
}

juce::Image avecSonAlpha (const juce::Image& image, const std::vector<PieceTransparente>& pieces)
{
    auto argb = image.convertedToFormat (juce::Image::ARGB);
    if (argb.getPixelData() == image.getPixelData())
        argb = image.createCopy();
    for (const auto& piece : pieces)
        copierPixels (piece.pixels, argb, piece.zone.getPosition());
    return argb;
}

size_t octetsImage (const juce::Image& image) noexcept
{
    if (! image.isValid())
        return 0;
    return (size_t) image.getWidth() * (size_t) image.getHeight()
           * (image.getFormat() == juce::Image::SingleChannel ? 1u : (image.getFormat() == juce::Image::RGB ? 3u : 4u));
}

size_t octetsSansAlpha (const juce::Image& image, const std::vector<PieceTransparente>& pieces) noexcept
{
    size_t octets = octetsImage (image);
    for (const auto& piece : pieces)
        octets += octetsImage (piece.pixels);
    return octets;
}

void copierPixels (const juce::Image& source, juce::Image& cible, juce::Point<int> position)
{
    jassert (source.getFormat() == cible.getFormat());
    const juce::Image::BitmapData s (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData c (cible, position.x, position.y, source.getWidth(), source.getHeight(),
                                     juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.getHeight(); ++y)
        std::memcpy (c.getLinePointer (y), s.getLinePointer (y), (size_t) source.getWidth() * (size_t) s.pixelStride);
}
} // namespace korvane::dessin
