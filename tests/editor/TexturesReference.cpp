// The texture generators as they stood before their rewrite for speed, kept to check
// that the rewrite gives the same bytes. Pixel by pixel, through JUCE's bitmap accessors.
#include "TexturesReference.h"

#include "editor/Primitives.h"

#include <cmath>

namespace korvane::essais::reference
{
using namespace korvane::dessin;

namespace
{
float carre (float x) noexcept
{
    return x * x;
}

float borne (float x, float lo, float hi) noexcept
{
    return juce::jlimit (lo, hi, x);
}

// Packs the four bytes as 0xAARRGGBB. Callers pass 255 or octetCanal results, so each field stays
// within its 8 bits.
std::uint32_t pixel (int a, int r, int g, int b) noexcept
{
    return ((std::uint32_t) a << 24) | ((std::uint32_t) r << 16) | ((std::uint32_t) g << 8) | (std::uint32_t) b;
}

/** Writes 32-bit 0xAARRGGBB values straight into an ARGB image. */
class Pixels
{
public:
    // The write-only BitmapData is held for the Pixels' lifetime; the pixels land in the image
    // when it is destroyed.
    explicit Pixels (juce::Image& image)
        : donnees (image, juce::Image::BitmapData::writeOnly)
    {
    }

    void ecrire (int colonne, int ligne, std::uint32_t argb) noexcept
    {
        *reinterpret_cast<std::uint32_t*> (donnees.getPixelPointer (colonne, ligne)) = argb;
    }

private:
    juce::Image::BitmapData donnees;
};

/** Circular overlay: white at alpha v where the profile is positive, black where it is not;
    pixels beyond the radius limit stay transparent and never call the profile. */
template <typename Profil>
juce::Image imageRadiale (int n, float a, float rayonMax, Profil&& profil)
{
    // Sizes below 2 are raised to 2. The image starts cleared, so skipped pixels stay zero.
    n = juce::jmax (2, n);
    juce::Image image (juce::Image::ARGB, n, n, true);
    Pixels pixels (image);
    const auto milieu = (float) n * 0.5f;

    for (int i = 0; i < n; ++i)
    {
        // Pixel centres are measured from the image centre and divided by a to get design units.
        // For n = 400 and a = 1, row 0 is at y = -199.5.
        const auto y = ((float) i + 0.5f - milieu) / a;
        for (int j = 0; j < n; ++j)
        {
            const auto x = ((float) j + 0.5f - milieu) / a;
            const auto rho = std::sqrt (x * x + y * y);
            if (rho > rayonMax)
                continue;

            const auto t = profil (rho, x, y);
            // The magnitude of the profile becomes the alpha and its sign picks white or black.
            // For t = -0.5, v = octetCanal(127.5) = 128, giving pixel(128, 0, 0, 0). The colour
            // never exceeds the alpha, as JUCE's premultiplied ARGB expects.
            const auto v = octetCanal (std::abs (t) * 255.0f);
            pixels.ecrire (j, i, t > 0.0f ? pixel (v, v, v, v) : pixel (v, 0, 0, 0));
        }
    }
    return image;
}

/** A radial table read at two entries per pixel of radius, plus fine per-pixel noise. */
juce::Image imageGrain (int n, float a, float rayonMax, const std::vector<float>& table, std::uint32_t etat)
{
    // The index is 2·a·rho, truncated and capped at the last entry. For a = 1 and rho = 10.3 it is
    // 20.
    const auto dernier = (float) ((int) table.size() - 1);
    return imageRadiale (n, a, rayonMax, [&] (float rho, float, float) {
        const auto k = (int) juce::jmin (2.0f * a * rho, dernier);
        // etat is a by-value parameter advanced once per drawn pixel in row order, so the noise
        // depends on the scan order and on which pixels are skipped.
        return table[(size_t) k] + 0.022f * aleaSuivant (etat);
    });
}

float profilReflet (float rho, float x, float y, float R0) noexcept
{
    // g is the projection onto the upper-left diagonal (y grows downward) and c is its cosine with
    // the point's direction. Within 0.01 units of the centre c is set to 0 rather than dividing by
    // a near-zero rho.
    const auto g = -(x + y) * 0.70710677f;
    const auto c = rho > 0.01f ? g / rho : 0.0f;
    const auto q = c * c;
    // The radial gain is 0.64 at the centre and reaches 1 at rho = 0.8·R0.
    return (0.55f + 0.45f * borne (rho / R0 + 0.2f, 0.0f, 1.0f))
           * (0.24f * carre (carre (q)) + 0.06f * q - 0.1f * carre (1.0f - q) * (1.0f - q) + 0.2f * g / R0);
}

int cotePlaque (float longueur)
{
    // Two pixels per design unit, rounded up, with at least 2. A length of 7.3 gives 15, and 1
    // gives 2.
    return juce::jmax (2, (int) std::ceil (2.0f * longueur));
}
} // namespace

//==============================================================================
juce::Image textureBobine (int n, float a, float R0, int graine)
{
    // Two entries per pixel of radius plus 4 spare. For a = 1 and R0 = 196 that is 396 entries.
    const auto nombre = (int) std::ceil (2.0f * a * R0) + 4;
    const auto lisse = tableBruitLisse (nombre, 18.0f, graine + 1);

    std::vector<float> table ((size_t) nombre);
    auto etat = hacherGraine (graine);
    // Seeds graine, graine + 1 and graine + 9 give three separate streams: fresh draws, the smooth
    // table and the per-pixel noise.
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = 0.05f * aleaSuivant (etat) + 0.045f * lisse[i];

    // The limit R0 + 1 keeps one unit of rim beyond R0.
    return imageGrain (n, a, R0 + 1.0f, table, hacherGraine (graine + 9));
}

juce::Image imageReflet (int n, float a, float R0)
{
    return imageRadiale (n, a, R0 + 1.0f, [R0] (float rho, float x, float y) { return profilReflet (rho, x, y, R0); });
}

juce::Image textureRadiale (float R, int graine)
{
    // Three pixels per design unit; for R = 109.76 the tests get 683.
    const auto n = tailleImage (3.0f, R);
    // The profile is read at six entries per unit, which is two per pixel at three pixels per
    // unit.
    const auto nombre = (int) std::ceil (6.0f * R) + 4;
    const auto t30 = tableBruitLisse (nombre, 30.0f, graine + 1);
    const auto t3 = tableBruitLisse (nombre, 3.0f, graine + 2);

    std::vector<float> profil ((size_t) nombre);
    auto etat = hacherGraine (graine);
    for (size_t i = 0; i < profil.size(); ++i)
        profil[i] = 0.05f * aleaSuivant (etat) + 0.06f * t3[i] + 0.09f * t30[i];

    juce::Image image (juce::Image::ARGB, n, n, true);
    Pixels pixels (image);
    etat = hacherGraine (graine + 5);
    const auto milieu = (float) n * 0.5f;
    const auto dernier = (float) (nombre - 1);

    for (int i = 0; i < n; ++i)
    {
        const auto y = ((float) i + 0.5f - milieu) / 3.0f;
        for (int j = 0; j < n; ++j)
        {
            const auto x = ((float) j + 0.5f - milieu) / 3.0f;
            const auto C = std::sqrt (x * x + y * y);
            if (C > R + 0.5f)
                continue;

            // An edge ramp one pixel wide: E is 0.5 at C = R, 1 from R − 1/6 inward and 0 from R +
            // 1/6 outward.
            const auto E = borne ((R - C) * 3.0f + 0.5f, 0.0f, 1.0f);
            const auto g = -(x + y) * 0.70710677f;
            const auto c = C > 0.01f ? g / C : 0.0f;
            // The c to the sixteenth term keeps the bright highlight narrow around the upper-left
            // direction, with a broad c² term underneath.
            const auto H = 0.42f * carre (carre (carre (carre (c)))) + 0.1f * carre (c);
            const auto k = (size_t) (int) juce::jmin (6.0f * C, dernier);
            // The noise stream advances only for pixels inside the cut, in row order.
            const auto I = borne (0.1f * g / R + (1.6f * profil[k] + 0.42f) + 0.03f * aleaSuivant (etat), 0.0f, 1.0f);
            // Darkens toward the rim: 0.72 at the edge rising to 1 at 2.5 units inside.
            // Multiplying by E keeps the colour channels within the alpha.
            const auto J = (0.72f + 0.28f * borne ((R - C) / 2.5f, 0.0f, 1.0f)) * E;

            const auto canal = [&] (float base) { return octetCanal ((base + (235.0f - base) * 0.45f * H) * J); };
            pixels.ecrire (j, i,
                           pixel (octetCanal (255.0f * E), canal (50.0f + 58.0f * I), canal (33.0f + 44.0f * I),
                                  canal (21.0f + 29.0f * I)));
        }
    }
    return image;
}

juce::Image texturePlaque (juce::Rectangle<float> zone, int graine)
{
    const auto W = cotePlaque (zone.getWidth());
    const auto H = cotePlaque (zone.getHeight());
    // t1 and t2 vary by row (length H) and t3 and t4 by column (length W). Each has its own seed
    // offset.
    const auto t1 = tableBruitLisse (H, 90.0f, graine + 1);
    const auto t2 = tableBruitLisse (H, 300.0f, graine + 2);
    const auto t3 = tableBruitLisse (W, 4.0f, graine + 3);
    const auto t4 = tableBruitLisse (W, 1.5f, graine + 4);

    // Not cleared, because every pixel is written below.
    juce::Image image (juce::Image::ARGB, W, H, false);
    Pixels pixels (image);
    auto etat = hacherGraine (graine);

    for (int i = 0; i < H; ++i)
    {
        for (int j = 0; j < W; ++j)
        {
            const auto phi = 4.0f * t1[(size_t) i] + 0.95f * (float) j + 10.0f * t2[(size_t) i] + 1.6f * t3[(size_t) j];
            const auto l = 0.5f * std::sin (phi) + 0.5f;
            // k = 0.55·l⁵, so the darkening is confined to where the sine peaks.
            const auto k = 0.55f * carre (carre (l)) * l;
            const auto m = borne (0.22f * std::sin (0.23f * phi + 1.3f) + 0.55f + 0.1f * t4[(size_t) j]
                                      + 0.06f * aleaSuivant (etat),
                                  0.0f, 1.0f);
            // cotePlaque makes W at least 2, so W − 1 is never zero.
            const auto x = (float) j / (float) (W - 1);
            // Horizontal lighting: a bump near x = 0.32, a slope lighter on the left and a dip
            // toward both edges. At x = 0.5, T is about 1.037.
            const auto T = 0.13f * std::exp (-carre ((x - 0.32f) / 0.16f)) + (1.0f + 0.14f * (0.5f - x))
                           - 0.35f * carre (x - 0.5f);

            const auto canal = [&] (float base, float fonce) {
                return octetCanal ((base + (fonce - base) * 0.6f * k) * T);
            };
            pixels.ecrire (j, i,
                           pixel (255, canal (78.0f + 72.0f * m, 40.0f), canal (45.0f + 51.0f * m, 21.0f),
                                  canal (24.0f + 32.0f * m, 10.0f)));
        }
    }
    return image;
}

juce::Image textureBrossee (juce::Rectangle<float> zone, juce::Colour A, juce::Colour B, int graine, float d, float e)
{
    const auto W = cotePlaque (zone.getWidth());
    const auto H = cotePlaque (zone.getHeight());

    // A single stream feeds the row values, then one column pick per row, then per-pixel noise.
    // Reordering these draws changes every byte.
    auto etat = hacherGraine (graine);
    std::vector<float> lignes ((size_t) H);
    for (auto& v : lignes)
        v = aleaSuivant (etat);

    const auto t22 = tableBruitLisse (H, 22.0f, graine + 1);
    const auto t90 = tableBruitLisse (H, 90.0f, graine + 2);
    std::vector<std::vector<float>> colonnes;
    // 16 column tables with node spacings 40, 65, … 415 and seeds graine + 10 to graine + 25.
    for (int k = 0; k < 16; ++k)
        colonnes.push_back (tableBruitLisse (W, 40.0f + 25.0f * (float) k, graine + 10 + k));

    // A lookup over u in [0, 1.25] made of two bumps centred at 0.4 and 0.8, scaled by e.
    float reflets[1024];
    for (int j = 0; j < 1024; ++j)
    {
        const auto u = (float) j * 1.25f / 1023.0f;
        reflets[j] =
            (0.1f * std::exp (-carre ((u - 0.4f) / 0.15f)) + 0.045f * std::exp (-carre ((u - 0.8f) / 0.09f))) * e;
    }

    const float a[3] = { (float) A.getRed(), (float) A.getGreen(), (float) A.getBlue() };
    const float b[3] = { (float) B.getRed(), (float) B.getGreen(), (float) B.getBlue() };

    juce::Image image (juce::Image::ARGB, W, H, false);
    Pixels pixels (image);

    for (int r = 0; r < H; ++r)
    {
        // The unit draw times 16, truncated, picks one of tables 0 to 15 for the whole row.
        const auto& colonne = colonnes[(size_t) (int) (16.0f * aleaUnitaire (etat))];
        // H is at least 2, so y runs over [0, 1] and the tint goes from A at the top row to B at
        // the bottom.
        const auto y = (float) r / (float) (H - 1);
        const auto I = 0.034f * lignes[(size_t) r] + 0.02f * t22[(size_t) r] + 0.012f * t90[(size_t) r];
        float teinte[3];
        for (int c = 0; c < 3; ++c)
            teinte[c] = a[c] + (b[c] - a[c]) * y;

        for (int j = 0; j < W; ++j)
        {
            const auto x = (float) j / (float) (W - 1);
            // For x = y = 1: 1.22 / 1.25 · 1023 = 998.4, which gives entry 998.
            const auto O = (int) (borne (0.72f * x + 0.5f * y, 0.0f, 1.25f) / 1.25f * 1023.0f);
            // A brightness factor around 1: the brushed noise scaled by d, plus the highlight,
            // minus a vignette centred at (0.5, 0.42).
            const auto P = (((colonne[(size_t) j] + 1.0f) * 0.275f + 0.45f) * I + 0.012f * aleaSuivant (etat)) * d
                           + 1.0f + reflets[O] - 0.09f * (carre (x - 0.5f) + carre (y - 0.42f));
            pixels.ecrire (
                j, r, pixel (255, octetCanal (teinte[0] * P), octetCanal (teinte[1] * P), octetCanal (teinte[2] * P)));
        }
    }
    return image;
}
} // namespace korvane::essais::reference
