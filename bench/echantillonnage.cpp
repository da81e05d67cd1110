// The reel sampler's row kernel alone, on the reel body image at the editor's pixel factors
// (640 x 780 at scale 2, 1500 x 1700 at scales 1 and 2), turned by a few angles, called row by
// row in tiles of 64 columns over the disc as the sampler calls it. Pixels per second of each
// version this processor runs, writing and laying over the row, best of the rounds (the
// versions run in turn).
//   bench_echantillonnage            the measurements (pin it: taskset -c 3)
//   bench_echantillonnage N          N rounds (default 40)
#include "editor/BobinesVivantes.h"
#include "editor/pixels/CacheImages.h"
#include "editor/pixels/EchantillonnageBilineaire.h"
#include "commun/JeuInstructions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
struct Appel
{
    int ligne, colonne, n;
    std::int64_t U, V, dU, dV;
};

struct Charge
{
    juce::Image image;
    std::vector<Appel> appels;
    long pixels = 0;
    int largeur = 0;
};

/** The calls that draw the disc turned by `angle`, device pixels one to one with the image's:
    bands of 32 rows, each band in tiles of 64 columns, only where the source quad lies inside. */
void ajouterAppels (Charge& c, double angle)
{
    const int cote = c.image.getWidth();
    const double centre = cote * 0.5, rho = centre - 0.5;
    const double cosA = std::cos (angle), sinA = std::sin (angle);
    const std::int64_t dU = std::llround (cosA * 4294967296.0), dV = std::llround (-sinA * 4294967296.0);
    const auto dedans = [cote] (std::int64_t U, std::int64_t V) {
        const std::int64_t ui = (U >> 24) - 128, vi = (V >> 24) - 128;
        return ui >= 0 && vi >= 0 && (ui >> 8) < cote - 1 && (vi >> 8) < cote - 1;
    };
    for (int y0 = 0; y0 < cote; y0 += 32)
        for (int x0 = 0; x0 < cote; x0 += 64)
            for (int y = y0; y < std::min (cote, y0 + 32); ++y)
            {
                const double dy = y + 0.5 - centre;
                if (std::abs (dy) >= rho)
                    continue;
                const double corde = std::sqrt (rho * rho - dy * dy);
                int xa = std::max (x0, (int) std::floor (centre - corde)),
                    xb = std::min (x0 + 64, (int) std::ceil (centre + corde));
                const auto position = [&] (int x, std::int64_t& U, std::int64_t& V) {
                    const double px = x + 0.5 - centre, py = dy;
                    U = std::llround ((cosA * px + sinA * py + centre) * 4294967296.0);
                    V = std::llround ((-sinA * px + cosA * py + centre) * 4294967296.0);
                };
                std::int64_t U = 0, V = 0;
                for (; xa < xb; ++xa)
                {
                    position (xa, U, V);
                    if (dedans (U, V))
                        break;
                }
                while (xb > xa && ! dedans (U + dU * (xb - 1 - xa), V + dV * (xb - 1 - xa)))
                    --xb;
                if (xa >= xb)
                    continue;
                c.appels.push_back ({ y - y0, xa, xb - xa, U, V, dU, dV });
                c.pixels += xb - xa;
            }
}

using Noyau = bool (*) (std::uint32_t*, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                        const std::uint8_t*, int);

/** Nanoseconds for all the calls, once. */
double mesurer (const Charge& c, Noyau noyau, std::vector<std::uint32_t>& sortie)
{
    const juce::Image::BitmapData source (c.image, juce::Image::BitmapData::readOnly);
    const auto debut = std::chrono::steady_clock::now();
    bool v = false;
    for (const auto& a : c.appels)
        v |= noyau (sortie.data() + (size_t) a.ligne * (size_t) c.largeur + (size_t) a.colonne, a.n, a.U, a.V, a.dU,
                    a.dV, source.data, source.lineStride);
    const auto fin = std::chrono::steady_clock::now();
    static volatile bool vu = false;
    vu = vu || v;
    return std::chrono::duration<double, std::nano> (fin - debut).count();
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const int tours = argc > 1 ? std::max (1, std::atoi (argv[1])) : 40;
    struct Version
    {
        const char* nom;
        Noyau noyau;
    };
    namespace e = korvane::dessin::echantillonnage;
    // written, then laid over what the row holds
    std::vector<Version> versions { { "as chosen", &korvane::dessin::echantillonnerLigne },
                                    { "scalar", &e::ligneScalaire } };
#if KORVANE_ECHANTILLONNAGE_SSE2
    versions.push_back ({ "SSE2", &e::ligneSse2 });
#endif
#if KORVANE_ECHANTILLONNAGE_V3
    if (jeuInstructionsDetecte() == JeuInstructions::v3)
        versions.push_back ({ "x86-64-v3", &e::ligneV3 });
#endif
    versions.push_back ({ "laid over, as chosen", &korvane::dessin::echantillonnerLigneSur });
#if KORVANE_ECHANTILLONNAGE_SSE2
    versions.push_back ({ "laid over, SSE2", &e::ligneSse2Sur });
#endif
#if KORVANE_ECHANTILLONNAGE_V3
    if (jeuInstructionsDetecte() == JeuInstructions::v3)
        versions.push_back ({ "laid over, x86-64-v3", &e::ligneV3Sur });
#endif
    struct Cadre
    {
        const char* nom;
        float facteur;
    };
    for (const Cadre cadre : { Cadre { "640 x 780, scale 2", 1.232f }, Cadre { "1500 x 1700, scale 1", 1.476f },
                               Cadre { "1500 x 1700, scale 2", 2.952f } })
    {
        std::array<juce::Image, 6> images;
        float e = 0.0f;
        korvane::dessin::rafraichirImagesBobines (images, e, cadre.facteur);
        Charge c;
        c.image = images[0];
        c.largeur = c.image.getWidth();
        for (double angle : { 0.0, -0.3, -1.1, -2.345, -3.0, -4.2, -5.5, 0.7 })
            ajouterAppels (c, angle);
        std::vector<std::uint32_t> sortie ((size_t) c.largeur * 32u);
        std::printf ("%s: reel image %d px, %ld pixels in %zu calls\n", cadre.nom, c.largeur, c.pixels,
                     c.appels.size());
        // the versions in turn, round after round: a busy moment slows them alike
        std::vector<double> meilleurs (versions.size(), 1.0e30);
        for (int t = 0; t < tours; ++t)
            for (size_t k = 0; k < versions.size(); ++k)
                meilleurs[k] = std::min (meilleurs[k], mesurer (c, versions[k].noyau, sortie));
        for (size_t k = 0; k < versions.size(); ++k)
        {
            const double ns = meilleurs[k] / (double) c.pixels;
            std::printf ("  %-24s %7.3f ns/pixel  %8.1f Mpixels/s  %6.3f ms per reel and angle\n", versions[k].nom, ns,
                         1000.0 / ns, meilleurs[k] * 1.0e-6 / 8.0);
        }
    }
    return 0;
}
