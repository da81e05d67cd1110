/*
 * Generates the editor's procedural panel textures as JUCE ARGB images: grain and reflection
 * overlays for the reels, a shaded radial disc, a striped plate and a brushed plate. Each
 * generator hashes its seed with hacherGraine into separate linear-congruential streams and builds
 * its smooth-noise tables with tableBruitLisse before filling rows. The circular images go through
 * imageDisque, which calls a kernel written once as a template, so the same kernel runs on one
 * float or on a four-lane Lot. When KORVANE_SSE2 is set, four pixels are computed together and a
 * scalar loop finishes the row.
 */
#include "editor/Textures.h"

#include "commun/JeuInstructions.h"
#include "editor/Primitives.h"

#include <array>
#include <cmath>

#if KORVANE_SSE2
#include <emmintrin.h>
#endif

// The generators work a row at a time: what depends only on the column or only on the row
// is computed once, with the very operations the pixel formula applies, the row's random
// draws are taken in their order first, and the pixels are then computed four at a time.
// Every operation is one IEEE single-precision step (add, multiply, divide, square root,
// compare, truncation) in the same order, so four lanes give the bytes one pixel gives.
namespace korvane::dessin
{
namespace
{
// Constants of the generator that aleaUnitaire steps; tirerSuivants derives its four-step jump
// from them.
constexpr std::uint32_t multiplicateurAlea = 1664525u, incrementAlea = 1013904223u;

/** The same formula works on one float or on four (a `Lot`): these are its operations. */
template <typename F>
F carre (F x) noexcept
{
    return x * x;
}

inline float choisir (bool condition, float oui, float non) noexcept
{
    return condition ? oui : non;
}

inline float absolu (float x) noexcept
{
    return std::abs (x);
}

/** A table entry at the truncated position. */
inline float lire (const float* table, float position) noexcept
{
    // Truncates toward zero; the callers cap the position at the last entry with minimum, and
    // their positions come from non-negative radii.
    return table[(size_t) (int) position];
}

/** juce::jlimit (lo, hi, x), compare for compare. */
template <typename F>
F borne (F x, float lo, float hi) noexcept
{
    // Compares in the same order as jlimit, so lane and scalar results agree even for values equal
    // to a bound.
    return choisir (x < F (lo), F (lo), choisir (F (hi) < x, F (hi), x));
}

/** juce::jmin (a, b), compare for compare. */
template <typename F>
F minimum (F a, F b) noexcept
{
    return choisir (b < a, b, a);
}

std::uint32_t pixel (int a, int r, int g, int b) noexcept
{
    return ((std::uint32_t) a << 24) | ((std::uint32_t) r << 16) | ((std::uint32_t) g << 8) | (std::uint32_t) b;
}

/** One pixel from its four channel values before rounding. */
inline std::uint32_t octets (float a, float r, float g, float b) noexcept
{
    return pixel (octetCanal (a), octetCanal (r), octetCanal (g), octetCanal (b));
}

#if KORVANE_SSE2
// A comparison result whose lanes are all ones or all zeros; choisir uses it to blend two Lots bit
// by bit.
struct Masque
{
    __m128 v;
};

/** Four floats, one per pixel. */
struct Lot
{
    Lot (float x) noexcept
        : v (_mm_set1_ps (x))
    {
    }
    explicit Lot (__m128 x) noexcept
        : v (x)
    {
    }
    static Lot charger (const float* p) noexcept { return Lot (_mm_loadu_ps (p)); }
    __m128 v;
};

inline Lot operator+ (Lot a, Lot b) noexcept
{
    return Lot (_mm_add_ps (a.v, b.v));
}
inline Lot operator- (Lot a, Lot b) noexcept
{
    return Lot (_mm_sub_ps (a.v, b.v));
}
inline Lot operator* (Lot a, Lot b) noexcept
{
    return Lot (_mm_mul_ps (a.v, b.v));
}
inline Lot operator/ (Lot a, Lot b) noexcept
{
    return Lot (_mm_div_ps (a.v, b.v));
}
inline Lot operator- (Lot a) noexcept
{
    // XOR with −0.0 flips only the sign bit, which is exactly what scalar negation does.
    return Lot (_mm_xor_ps (a.v, _mm_set1_ps (-0.0f)));
}
inline Masque operator<(Lot a, Lot b) noexcept
{
    return { _mm_cmplt_ps (a.v, b.v) };
}
inline Masque operator> (Lot a, Lot b) noexcept
{
    return { _mm_cmpgt_ps (a.v, b.v) };
}
inline Lot choisir (Masque m, Lot oui, Lot non) noexcept
{
    return Lot (_mm_or_ps (_mm_and_ps (m.v, oui.v), _mm_andnot_ps (m.v, non.v)));
}
inline Lot absolu (Lot x) noexcept
{
    // Clearing the sign bit gives std::abs in every lane.
    return Lot (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v));
}
inline Lot lire (const float* table, Lot position) noexcept
{
    // Each lane is truncated like the scalar lire and then looked up on its own; _mm_set_ps takes
    // its arguments from the high lane down, hence k[3] first.
    alignas (16) std::int32_t k[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (k), _mm_cvttps_epi32 (position.v));
    return Lot (_mm_set_ps (table[k[3]], table[k[2]], table[k[1]], table[k[0]]));
}

/** Four pixels: each channel + 0.5 truncated, clamped to 0..255 by the saturating packs,
    then laid out as four 0xAARRGGBB words. */
inline __m128i octets (Lot a, Lot r, Lot g, Lot b) noexcept
{
    // Adds 0.5 and truncates as octetCanal does; the signed and unsigned saturating packs then
    // clamp to 0..255 where octetCanal uses jlimit.
    const auto entier = [] (Lot x) { return _mm_cvttps_epi32 (_mm_add_ps (x.v, _mm_set1_ps (0.5f))); };
    const __m128i bv = _mm_packus_epi16 (_mm_packs_epi32 (entier (b), entier (g)),
                                         _mm_packs_epi32 (entier (r), entier (a))); // b0..b3 g0..g3 r0..r3 a0..a3
    // The shifts and unpacks interleave the bytes into b0 g0 r0 a0, b1 g1 r1 a1 and so on, which
    // reads as one 0xAARRGGBB word per pixel in little-endian memory.
    const __m128i ra = _mm_srli_si128 (bv, 8);
    const __m128i bg = _mm_unpacklo_epi8 (bv, _mm_srli_si128 (bv, 4));
    const __m128i rouge = _mm_unpacklo_epi8 (ra, _mm_srli_si128 (ra, 4));
    return _mm_unpacklo_epi16 (bg, rouge);
}

inline void ecrire4 (std::uint32_t* p, __m128i quatre) noexcept
{
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), quatre);
}
#endif

/** `nombre` successive aleaSuivant draws. Four interleaved streams, each jumping four steps,
    give the same sequence with four independent multiplications in flight. */
void tirerSuivants (std::uint32_t& etat, float* sortie, int nombre) noexcept
{
    // Four steps of s → m·s + c compose to s → m⁴·s + c·(1 + m + m² + m³), computed in the same
    // wrapping 32-bit arithmetic as a single step.
    constexpr std::uint32_t m2 = multiplicateurAlea * multiplicateurAlea;
    constexpr std::uint32_t m4 = m2 * m2;
    constexpr std::uint32_t c4 = incrementAlea * (1u + multiplicateurAlea + m2 + m2 * multiplicateurAlea);
    // Same formula as aleaSuivant: the top 24 bits scaled into [0, 1), then mapped to [−1, 1).
    const auto valeur = [] (std::uint32_t s) { return ((float) (s >> 8) * (1.0f / 16777216.0f)) * 2.0f - 1.0f; };

    int i = 0;
    if (nombre >= 4)
    {
        std::uint32_t s0 = etat * multiplicateurAlea + incrementAlea;
        std::uint32_t s1 = s0 * multiplicateurAlea + incrementAlea;
        std::uint32_t s2 = s1 * multiplicateurAlea + incrementAlea;
        std::uint32_t s3 = s2 * multiplicateurAlea + incrementAlea;
        for (;;)
        {
            sortie[i] = valeur (s0);
            sortie[i + 1] = valeur (s1);
            sortie[i + 2] = valeur (s2);
            sortie[i + 3] = valeur (s3);
            // etat holds the last state written out, so the serial tail and the next call carry on
            // the same sequence.
            etat = s3;
            i += 4;
            // Example with nombre = 6: the lanes fill entries 0..3, i becomes 4, and 8 > 6 ends
            // the block, so the loop below draws entries 4 and 5 one at a time, starting from s3.
            if (i + 4 > nombre)
                break;
            s0 = s0 * m4 + c4;
            s1 = s1 * m4 + c4;
            s2 = s2 * m4 + c4;
            s3 = s3 * m4 + c4;
        }
    }
    for (; i < nombre; ++i)
        sortie[i] = aleaSuivant (etat);
}

/** A circular image of n × n pixels, cleared, whose pixels within `rayonMax` units of the
    centre (at `diviseur` pixels per unit) come from `noyau` (ρ, x, y, draw) as four channel
    values. With `tirage`, each of those pixels takes one aleaSuivant draw, in reading order;
    the pixels beyond stay transparent and draw nothing. */
template <typename Noyau>
juce::Image imageDisque (int n, float diviseur, float rayonMax, std::uint32_t* tirage, Noyau&& noyau)
{
    // The image is at least 2 pixels a side and starts cleared, so every pixel outside the disc
    // stays transparent.
    n = juce::jmax (2, n);
    auto image = juce::Image (juce::Image::ARGB, n, n, true);
    const juce::Image::BitmapData donnees (image, juce::Image::BitmapData::writeOnly);
    const auto milieu = (float) n * 0.5f;

    std::vector<float> xs ((size_t) n), xx ((size_t) n), rhos ((size_t) n), tirages ((size_t) n, 0.0f);
    for (int j = 0; j < n; ++j)
    {
        // Pixel centres in units from the image centre: with n = 4 and diviseur = 2, the columns
        // sit at −0.75, −0.25, 0.25 and 0.75.
        xs[(size_t) j] = ((float) j + 0.5f - milieu) / diviseur;
        xx[(size_t) j] = xs[(size_t) j] * xs[(size_t) j];
    }

    for (int i = 0; i < n; ++i)
    {
        const auto y = ((float) i + 0.5f - milieu) / diviseur;
        const auto yy = y * y;
        // premier and dernier bracket the row's inside pixels; a row with none leaves premier = n
        // and dernier = −1, so neither pixel loop runs.
        int premier = n, dernier = -1;
        for (int j = 0; j < n; ++j)
        {
            const auto rho = std::sqrt (xx[(size_t) j] + yy);
            rhos[(size_t) j] = rho;
            if (rho > rayonMax)
                continue;
            // The draws are taken here, in column order, before any pixel of the row is computed,
            // so the stream is the same whether pixels go four at a time or one by one.
            if (tirage != nullptr)
                tirages[(size_t) j] = aleaSuivant (*tirage);
            premier = juce::jmin (premier, j);
            dernier = j;
        }

        auto* ligne = reinterpret_cast<std::uint32_t*> (donnees.getLinePointer (i));
        int j = premier;
#if KORVANE_SSE2
        const Lot yLot (y);
        // Blocks start at premier while four columns still fit up to dernier; a block pixel beyond
        // the radius is zeroed by the dedans mask, matching the scalar loop's skip.
        for (; j + 4 <= dernier + 1; j += 4)
        {
            const auto rho = Lot::charger (rhos.data() + j);
            const auto quatre = noyau (rho, Lot::charger (xs.data() + j), yLot, Lot::charger (tirages.data() + j));
            const __m128i dedans = _mm_castps_si128 (_mm_cmple_ps (rho.v, _mm_set1_ps (rayonMax)));
            ecrire4 (ligne + j, _mm_and_si128 (octets (quatre[0], quatre[1], quatre[2], quatre[3]), dedans));
        }
#endif
        for (; j <= dernier; ++j)
        {
            const auto rho = rhos[(size_t) j];
            if (rho > rayonMax)
                continue;
            const auto un = noyau (rho, xs[(size_t) j], y, tirages[(size_t) j]);
            ligne[j] = octets (un[0], un[1], un[2], un[3]);
        }
    }
    return image;
}

/** The overlays' pixel: white at alpha v where t is positive, black at alpha v where not. */
template <typename F>
std::array<F, 4> canauxSurcouche (F t) noexcept
{
    // JUCE's ARGB pixels are premultiplied, so white at alpha v stores v in each colour channel; a
    // t of zero or below gives black.
    const F v = absolu (t) * 255.0f;
    const F couleur = choisir (t > F (0.0f), v, F (0.0f));
    return { v, couleur, couleur, couleur };
}

/** A radial table read at two entries per pixel of radius, plus fine per-pixel noise. */
juce::Image imageGrain (int n, float a, float rayonMax, const std::vector<float>& table, std::uint32_t etat)
{
    // Positions are capped at the last entry, so pixels beyond the table's reach repeat its final
    // value.
    const auto dernier = (float) ((int) table.size() - 1);
    const auto deuxA = 2.0f * a;
    return imageDisque (n, a, rayonMax, &etat, [&] (auto rho, auto, auto, auto tirage) {
        using F = decltype (rho);
        // With a pixels per unit, 2a·ρ moves the table two entries per pixel of radius; the draw
        // adds at most ±0.022 of per-pixel noise.
        return canauxSurcouche (lire (table.data(), minimum (deuxA * rho, F (dernier))) + 0.022f * tirage);
    });
}

template <typename F>
F profilReflet (F rho, F x, F y, float R0) noexcept
{
    // g projects the pixel onto the diagonal toward the upper left (image y grows downward), and c
    // is the cosine of the angle between the pixel's direction and that diagonal.
    const F g = -(x + y) * 0.70710677f;
    // Pixels within 0.01 of the centre take c = 0 instead of dividing by a near-zero radius.
    const F c = choisir (rho > F (0.01f), g / rho, F (0.0f));
    const F q = c * c;
    // The first factor rises from 0.55 at the centre to 1 from 0.8·R0 outward; the sum is +0.30
    // where c² = 1 and −0.1 where c = 0, so the disc brightens along the diagonal and darkens
    // across it, tilted by g toward the upper left.
    return (0.55f + 0.45f * borne (rho / R0 + 0.2f, 0.0f, 1.0f))
           * (0.24f * carre (carre (q)) + 0.06f * q - 0.1f * carre (1.0f - q) * (1.0f - q) + 0.2f * g / R0);
}

int cotePlaque (float longueur)
{
    return juce::jmax (2, (int) std::ceil (2.0f * longueur));
}
} // namespace

//==============================================================================
std::uint32_t hacherGraine (int graine) noexcept
{
    // Spreads consecutive seeds apart, so graine, graine + 1 and so on start unrelated streams.
    return (std::uint32_t) graine * 0x9E3779B1u + 0x9E3779B9u;
}

float aleaSuivant (std::uint32_t& etat) noexcept
{
    return aleaUnitaire (etat) * 2.0f - 1.0f;
}

float aleaUnitaire (std::uint32_t& etat) noexcept
{
    etat = etat * 1664525u + 1013904223u;
    // The top 24 bits fit a float's mantissa exactly, so the result is a multiple of 2⁻²⁴ in [0,
    // 1).
    return (float) (etat >> 8) * (1.0f / 16777216.0f);
}

int octetCanal (float x) noexcept
{
    // The textures' bytes are made with this rounding (lround can differ just below a half), and a
    // negative x ends at 0 either way.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): kept for the bytes, as said above
    return juce::jlimit (0, 255, (int) (x + 0.5f));
}

std::vector<float> tableBruitLisse (int nombre, float longueur, int graine)
{
    // Lengths below 1 are raised to 1, and every entry then falls exactly on a knot.
    const auto n = juce::jmax (1, nombre);
    const auto l = juce::jmax (longueur, 1.0f);

    // Knots sit every l entries, and n / l + 3 of them leave room for knot g + 1 at the last
    // entry; with nombre = 100 and l = 18 there are 8 knots, and entry 99 at p = 5.5 blends knots
    // 5 and 6.
    std::vector<float> noeuds ((size_t) ((int) ((float) n / l) + 3));
    auto etat = hacherGraine (graine);
    for (auto& noeud : noeuds)
        noeud = aleaSuivant (etat);

    // The table has n ≥ 1 entries, so a nombre of zero or less returns a single zero.
    std::vector<float> table ((size_t) n, 0.0f);
    for (int i = 0; i < nombre; ++i)
    {
        const auto p = (float) i / l;
        const auto g = (int) p;
        const auto t = p - (float) g;
        // Smoothstep 3t² − 2t³ between neighbouring knots, so the curve passes through each knot
        // with zero slope.
        table[(size_t) i] =
            noeuds[(size_t) g] + (3.0f - 2.0f * t) * t * t * (noeuds[(size_t) g + 1] - noeuds[(size_t) g]);
    }
    return table;
}

//==============================================================================
juce::Image textureBobine (int n, float a, float R0, int graine)
{
    // Two entries per pixel across radius R0 at a pixels per unit, plus four spare entries.
    const auto nombre = (int) std::ceil (2.0f * a * R0) + 4;
    const auto lisse = tableBruitLisse (nombre, 18.0f, graine + 1);

    std::vector<float> table ((size_t) nombre);
    auto etat = hacherGraine (graine);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = 0.05f * aleaSuivant (etat) + 0.045f * lisse[i];

    // The disc reaches one unit past R0, and the per-pixel noise uses its own stream seeded from
    // graine + 9.
    return imageGrain (n, a, R0 + 1.0f, table, hacherGraine (graine + 9));
}

juce::Image imageReflet (int n, float a, float R0)
{
    // Takes no draws, so the reflection depends only on n, a and R0.
    return imageDisque (n, a, R0 + 1.0f, nullptr, [R0] (auto rho, auto x, auto y, auto) {
        return canauxSurcouche (profilReflet (rho, x, y, R0));
    });
}

juce::Image textureRadiale (float R, int graine)
{
    const auto n = tailleImage (3.0f, R);
    // The profile is read at 6 entries per unit, which is two per pixel at 3 pixels per unit, with
    // four spare entries.
    const auto nombre = (int) std::ceil (6.0f * R) + 4;
    const auto t30 = tableBruitLisse (nombre, 30.0f, graine + 1);
    const auto t3 = tableBruitLisse (nombre, 3.0f, graine + 2);

    std::vector<float> profil ((size_t) nombre);
    auto etat = hacherGraine (graine);
    for (size_t i = 0; i < profil.size(); ++i)
        profil[i] = 0.05f * aleaSuivant (etat) + 0.06f * t3[i] + 0.09f * t30[i];

    // The pixel draws come from a fresh stream, separate from the profile's draws.
    etat = hacherGraine (graine + 5);
    const auto dernier = (float) (nombre - 1);
    return imageDisque (n, 3.0f, R + 0.5f, &etat, [&] (auto C, auto x, auto y, auto tirage) {
        using F = decltype (C);
        // Edge coverage is 1 out to R − 1/6, 0.5 at R and 0 from R + 1/6; it sets alpha and also
        // scales the colours through J, keeping each pixel premultiplied.
        const F E = borne ((R - C) * 3.0f + 0.5f, 0.0f, 1.0f);
        const F g = -(x + y) * 0.70710677f;
        const F c = choisir (C > F (0.01f), g / C, F (0.0f));
        // c to the 16th power confines the strong highlight to a narrow band along the diagonal.
        const F H = 0.42f * carre (carre (carre (carre (c)))) + 0.1f * carre (c);
        const F p = lire (profil.data(), minimum (6.0f * C, F (dernier)));
        const F I = borne (0.1f * g / R + (1.6f * p + 0.42f) + 0.03f * tirage, 0.0f, 1.0f);
        // The colours dim to 0.72 at the rim and reach full strength 2.5 units inside it.
        const F J = (0.72f + 0.28f * borne ((R - C) / 2.5f, 0.0f, 1.0f)) * E;
        // Each channel blends toward 235 by 0.45·H and is then scaled by J.
        const auto canal = [&] (F base) { return (base + (235.0f - base) * 0.45f * H) * J; };
        return std::array<F, 4> { 255.0f * E, canal (50.0f + 58.0f * I), canal (33.0f + 44.0f * I),
                                  canal (21.0f + 29.0f * I) };
    });
}

juce::Image texturePlaque (juce::Rectangle<float> zone, int graine)
{
    const auto W = cotePlaque (zone.getWidth());
    const auto H = cotePlaque (zone.getHeight());
    // The row tables vary slowly down the plate, with knots 90 and 300 entries apart, and the
    // column tables vary finely across it, with knots 4 and 1.5 apart.
    const auto t1 = tableBruitLisse (H, 90.0f, graine + 1);
    const auto t2 = tableBruitLisse (H, 300.0f, graine + 2);
    const auto t3 = tableBruitLisse (W, 4.0f, graine + 3);
    const auto t4 = tableBruitLisse (W, 1.5f, graine + 4);

    // the terms of a column, as the pixel formula computes them
    std::vector<float> colonneJ ((size_t) W), colonneT3 ((size_t) W), colonneT4 ((size_t) W), ombre ((size_t) W);
    for (int j = 0; j < W; ++j)
    {
        // Stored exactly as the per-pixel formula multiplies them, so the sum in phi rounds the
        // same way.
        colonneJ[(size_t) j] = 0.95f * (float) j;
        colonneT3[(size_t) j] = 1.6f * t3[(size_t) j];
        colonneT4[(size_t) j] = 0.1f * t4[(size_t) j];
        const auto x = (float) j / (float) (W - 1);
        // A horizontal light profile: a bump near 32% of the width, a slight fall from left to
        // right and darker edges.
        ombre[(size_t) j] =
            0.13f * std::exp (-carre ((x - 0.32f) / 0.16f)) + (1.0f + 0.14f * (0.5f - x)) - 0.35f * carre (x - 0.5f);
    }

    // Left uncleared because the loop below writes every pixel, each one opaque.
    auto image = juce::Image (juce::Image::ARGB, W, H, false);
    const juce::Image::BitmapData donnees (image, juce::Image::BitmapData::writeOnly);
    auto etat = hacherGraine (graine);
    std::vector<float> tirages ((size_t) W);

    for (int i = 0; i < H; ++i)
    {
        const auto ligneT1 = 4.0f * t1[(size_t) i], ligneT2 = 10.0f * t2[(size_t) i];
        // The row's W draws are taken in order before its pixels.
        tirerSuivants (etat, tirages.data(), W);
        auto* ligne = reinterpret_cast<std::uint32_t*> (donnees.getLinePointer (i));
        for (int j = 0; j < W; ++j)
        {
            // The additions keep the order of the per-pixel formula, since regrouping them could
            // change the float result and so the bytes.
            const auto phi = ligneT1 + colonneJ[(size_t) j] + ligneT2 + colonneT3[(size_t) j];
            const auto l = 0.5f * std::sin (phi) + 0.5f;
            // k = 0.55·l⁵ is large only near the sine's peak, giving narrow streaks where canal
            // blends toward the darker value.
            const auto k = 0.55f * carre (carre (l)) * l;
            const auto m = borne (0.22f * std::sin (0.23f * phi + 1.3f) + 0.55f + colonneT4[(size_t) j]
                                      + 0.06f * tirages[(size_t) j],
                                  0.0f, 1.0f);
            const auto T = ombre[(size_t) j];
            const auto canal = [&] (float base, float fonce) { return (base + (fonce - base) * 0.6f * k) * T; };
            ligne[j] = octets (255.0f, canal (78.0f + 72.0f * m, 40.0f), canal (45.0f + 51.0f * m, 21.0f),
                               canal (24.0f + 32.0f * m, 10.0f));
        }
    }
    return image;
}

juce::Image textureBrossee (juce::Rectangle<float> zone, juce::Colour A, juce::Colour B, int graine, float d, float e)
{
    const auto W = cotePlaque (zone.getWidth());
    const auto H = cotePlaque (zone.getHeight());

    auto etat = hacherGraine (graine);
    // One draw per row, taken before any other draw from this stream.
    std::vector<float> lignes ((size_t) H);
    for (auto& v : lignes)
        v = aleaSuivant (etat);

    const auto t22 = tableBruitLisse (H, 22.0f, graine + 1);
    const auto t90 = tableBruitLisse (H, 90.0f, graine + 2);

    // a streak table's factor, (column + 1) · 0.275 + 0.45, for each of the sixteen tables
    std::vector<float> stries ((size_t) (16 * W));
    // Sixteen streak tables whose knots are 40 to 415 entries apart; each factor lies between 0.45
    // and 1.0, and each row picks one table.
    for (int k = 0; k < 16; ++k)
    {
        const auto colonne = tableBruitLisse (W, 40.0f + 25.0f * (float) k, graine + 10 + k);
        for (int j = 0; j < W; ++j)
            stries[(size_t) k * (size_t) W + (size_t) j] = (colonne[(size_t) j] + 1.0f) * 0.275f + 0.45f;
    }

    float reflets[1024];
    for (int j = 0; j < 1024; ++j)
    {
        // The table spans 0..1.25 of the diagonal coordinate in 1024 steps, with glints centred at
        // 0.4 and 0.8 and scaled by e.
        const auto u = (float) j * 1.25f / 1023.0f;
        reflets[j] =
            (0.1f * std::exp (-carre ((u - 0.4f) / 0.15f)) + 0.045f * std::exp (-carre ((u - 0.8f) / 0.09f))) * e;
    }

    // the terms of a column: 0.72·x and (x − 0.5)²
    std::vector<float> diagonale ((size_t) W), vignette ((size_t) W);
    for (int j = 0; j < W; ++j)
    {
        const auto x = (float) j / (float) (W - 1);
        diagonale[(size_t) j] = 0.72f * x;
        vignette[(size_t) j] = carre (x - 0.5f);
    }

    const float a[3] = { (float) A.getRed(), (float) A.getGreen(), (float) A.getBlue() };
    const float b[3] = { (float) B.getRed(), (float) B.getGreen(), (float) B.getBlue() };

    auto image = juce::Image (juce::Image::ARGB, W, H, false);
    const juce::Image::BitmapData donnees (image, juce::Image::BitmapData::writeOnly);
    std::vector<float> tirages ((size_t) W);

    for (int r = 0; r < H; ++r)
    {
        // aleaUnitaire stays below 1, so the table index is 0..15; this draw comes before the
        // row's W pixel draws.
        const auto* strie = stries.data() + (size_t) (16.0f * aleaUnitaire (etat)) * (size_t) W;
        const auto y = (float) r / (float) (H - 1);
        const auto I = 0.034f * lignes[(size_t) r] + 0.02f * t22[(size_t) r] + 0.012f * t90[(size_t) r];
        float teinte[3];
        for (int c = 0; c < 3; ++c)
            teinte[c] = a[c] + (b[c] - a[c]) * y;
        const auto demiY = 0.5f * y, vignetteY = carre (y - 0.42f);
        tirerSuivants (etat, tirages.data(), W);

        const auto pixelsDe = [&] (auto s, auto diag, auto vig, auto tirage) {
            using F = decltype (s);
            // Example at x = 0.5 and y = 0.5: 0.36 + 0.25 = 0.61 maps to 499.2, which lire reads
            // as entry 499.
            const F O = borne (diag + demiY, 0.0f, 1.25f) / 1.25f * 1023.0f;
            // d scales the streak and grain noise, the glint adds on top, and the vignette darkens
            // toward the corners; octets clamps any product above 255.
            const F P = ((s * I + 0.012f * tirage) * d + 1.0f + lire (reflets, O)) - 0.09f * (vig + vignetteY);
            return octets (F (255.0f), F (teinte[0]) * P, F (teinte[1]) * P, F (teinte[2]) * P);
        };

        auto* ligne = reinterpret_cast<std::uint32_t*> (donnees.getLinePointer (r));
        int j = 0;
#if KORVANE_SSE2
        for (; j + 4 <= W; j += 4)
            ecrire4 (ligne + j, pixelsDe (Lot::charger (strie + j), Lot::charger (diagonale.data() + j),
                                          Lot::charger (vignette.data() + j), Lot::charger (tirages.data() + j)));
#endif
        for (; j < W; ++j)
            ligne[j] = pixelsDe (strie[j], diagonale[(size_t) j], vignette[(size_t) j], tirages[(size_t) j]);
    }
    return image;
}
} // namespace korvane::dessin
