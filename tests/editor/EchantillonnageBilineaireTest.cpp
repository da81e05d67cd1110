#include "editor/pixels/EchantillonnageBilineaire.h"
#include "commun/JeuInstructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
using korvane::dessin::echantillonnerLigne;
using korvane::dessin::echantillonnerLigneSur;
namespace versions = korvane::dessin::echantillonnage;

/** JUCE's bilinear four-pixel average as its software renderer writes it, pixel by pixel:
    the top left of the quad at the position less half a pixel, 8-bit weights, the half added
    up front, each channel's sum shifted down by 16. */
bool reference (std::uint32_t* sortie, int n, std::int64_t U, std::int64_t V, std::int64_t dU, std::int64_t dV,
                const std::uint8_t* source, int pas)
{
    bool lu = false;
    for (int i = 0; i < n; ++i, U += dU, V += dV)
    {
        const int ui = (int) (U >> 24) - 128, vi = (int) (V >> 24) - 128;
        const int sx = ui & 255, sy = vi & 255;
        const std::uint8_t* p = source + (ui >> 8) * 4 + (std::ptrdiff_t) (vi >> 8) * pas;
        std::uint32_t c[4] = { 256 * 128, 256 * 128, 256 * 128, 256 * 128 };
        const auto ajouter = [&] (std::uint32_t poids) {
            for (int k = 0; k < 4; ++k)
            {
                c[k] += poids * p[k];
                lu = lu || p[k] != 0;
            }
        };
        ajouter ((std::uint32_t) ((256 - sx) * (256 - sy)));
        p += 4;
        ajouter ((std::uint32_t) (sx * (256 - sy)));
        p += pas;
        ajouter ((std::uint32_t) (sx * sy));
        p -= 4;
        ajouter ((std::uint32_t) ((256 - sx) * sy));
        sortie[i] = (c[0] >> 16) | (c[1] >> 16) << 8 | (c[2] >> 16) << 16 | (c[3] >> 16) << 24;
    }
    return lu;
}

/** JUCE's PixelARGB::blend of `s` over `d`, channel by channel. */
std::uint32_t poser (std::uint32_t d, std::uint32_t s)
{
    const std::uint32_t reste = 256u - (s >> 24);
    std::uint32_t r = 0;
    for (int k = 0; k < 32; k += 8)
        r |= std::min (255u, ((s >> k) & 255u) + ((((d >> k) & 255u) * reste) >> 8)) << k;
    return r;
}

/** Source pixels whose last byte ends a page followed by an unreadable one (where the
    system allows it), so that a read past the image faults. */
class Source
{
public:
    Source (int largeur_, int hauteur_, int pas_)
        : largeur (largeur_),
          hauteur (hauteur_),
          pas (pas_)
    {
        const size_t octets = (size_t) pas * (size_t) (hauteur - 1) + (size_t) largeur * 4u;
#if defined(__linux__)
        page = (size_t) sysconf (_SC_PAGESIZE);
        taille = (octets + page - 1) / page * page + page;
        void* m = mmap (nullptr, taille, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED)
        {
            bloc = static_cast<std::uint8_t*> (m);
            mprotect (bloc + taille - page, page, PROT_NONE);
            donnees = bloc + taille - page - octets;
            return;
        }
#endif
        secours.resize (octets);
        donnees = secours.data();
    }
    ~Source()
    {
#if defined(__linux__)
        if (bloc != nullptr)
            munmap (bloc, taille);
#endif
    }
    Source (const Source&) = delete;
    Source& operator= (const Source&) = delete;

    std::uint8_t* pixel (int x, int y)
    {
        return donnees + (size_t) y * (size_t) pas + (size_t) x * 4u;
    }

    /** Premultiplied noise: opaque (0), half transparent (1: alpha 0..255, some pixels
        clear), clear everywhere (2); or any bytes (3), where laying over must clamp; or
        opaque but in clear blocks of 5 x 5 (4), as a reel's windows lie in its body, so that
        a row's runs of clear quads meet runs of others anywhere within a step of the kernels. */
    void remplir (int sorte, std::mt19937& alea)
    {
        for (int y = 0; y < hauteur; ++y)
            for (int x = 0; x < largeur; ++x)
            {
                std::uint8_t* p = pixel (x, y);
                if (sorte == 4)
                {
                    const bool clair = ((x / 5) + (y / 5)) % 2 == 0;
                    for (int k = 0; k < 3; ++k)
                        p[k] = clair ? 0 : (std::uint8_t) alea();
                    p[3] = clair ? 0 : 255;
                    continue;
                }
                if (sorte == 3)
                {
                    for (int k = 0; k < 4; ++k)
                        p[k] = (std::uint8_t) alea();
                    continue;
                }
                std::uint32_t a = sorte == 0 ? 255u : (sorte == 1 ? alea() % 256u : 0u);
                if (sorte == 1 && alea() % 5u == 0u)
                    a = 0;
                for (int k = 0; k < 3; ++k)
                    p[k] = (std::uint8_t) (alea() % (a + 1u));
                p[3] = (std::uint8_t) a;
            }
    }

    const int largeur, hauteur, pas;
    std::uint8_t* donnees = nullptr;

private:
    std::uint8_t* bloc = nullptr;
    size_t page = 0, taille = 0;
    std::vector<std::uint8_t> secours;
};

using Noyau = bool (*) (std::uint32_t*, int, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                        const std::uint8_t*, int);

struct Version
{
    std::string nom;
    Noyau noyau, sur;    // written, laid over
    JeuInstructions jeu; // the set the dispatching entry is forced to for this run
};

std::vector<Version> lesVersions()
{
    std::vector<Version> v {
        { "echantillonnerLigne", &echantillonnerLigne, &echantillonnerLigneSur, jeuInstructionsDetecte() },
        { "echantillonnerLigne forced to base", &echantillonnerLigne, &echantillonnerLigneSur, JeuInstructions::base },
        { "scalar", &versions::ligneScalaire, &versions::ligneScalaireSur, JeuInstructions::base }
    };
#if KORVANE_ECHANTILLONNAGE_SSE2
    v.push_back ({ "SSE2", &versions::ligneSse2, &versions::ligneSse2Sur, JeuInstructions::base });
#endif
#if KORVANE_ECHANTILLONNAGE_V3
    if (jeuInstructionsDetecte() == JeuInstructions::v3)
        v.push_back ({ "x86-64-v3", &versions::ligneV3, &versions::ligneV3Sur, JeuInstructions::v3 });
#endif
    return v;
}

constexpr std::int64_t un = std::int64_t (1) << 32;

/** A row's positions along one axis: the first and the step, all n of them inside
    [0.5, cote - 0.5) pixels, where the quad lies within the image. */
struct Axe
{
    std::int64_t debut, pas;
};

Axe axe (std::mt19937_64& alea, int cote, int n, int sorte)
{
    const std::int64_t bas = un / 2, haut = (std::int64_t) (cote - 1) * un + un / 2 - 1; // inclusive
    const auto dans = [&] (std::int64_t a, std::int64_t b) {
        return a + (std::int64_t) (alea() % (std::uint64_t) (b - a + 1));
    };
    const std::int64_t m = std::max (1, n - 1);
    std::int64_t d = 0;
    switch (sorte)
    {
        case 0: // anywhere between two positions
        {
            const std::int64_t a = dans (bas, haut), b = dans (bas, haut);
            return { a, (b - a) / m };
        }
        case 1: d = (std::int64_t) (alea() % 4096u) - 2048; break;                                  // near 0
        case 2: d = un + (std::int64_t) (alea() % 4096u) - 2048; break;                             // near +1
        case 3: d = -un + (std::int64_t) (alea() % 4096u) - 2048; break;                            // near -1
        case 4: d = (haut - bas) / m * (alea() % 2u == 0u ? 1 : -1); break;                         // the whole image
        case 5: return { haut, -(std::int64_t) (alea() % (std::uint64_t) ((haut - bas) / m + 1)) }; // from the last
        default: return { haut, 0 }; // on the last column or row
    }
    // a start that keeps every position inside, or the step shortened until one does
    while (std::abs (d) * m > haut - bas)
        d /= 2;
    const std::int64_t lo = d >= 0 ? bas : bas - d * m, hi = d >= 0 ? haut - d * m : haut;
    return { dans (lo, hi), d };
}

TEST (EchantillonnageBilineaire, ToutesLesVersionsDonnentLesOctetsDeJuceEcritsOuPoses)
{
    const auto lesV = lesVersions();
    std::mt19937 aleaPixels (15);
    std::mt19937_64 alea (1515);
    struct Image
    {
        int largeur, hauteur, marge; // marge: bytes beyond the row
    };
    std::vector<std::uint32_t> attendu, attenduSur, obtenu;
    constexpr std::uint32_t garde = 0xdeadbeefu;
    for (const Image im :
         { Image { 2, 2, 0 }, Image { 3, 5, 0 }, Image { 17, 9, 12 }, Image { 80, 75, 0 }, Image { 333, 200, 36 } })
        for (int sorte = 0; sorte < 5; ++sorte)
        {
            Source s (im.largeur, im.hauteur, im.largeur * 4 + im.marge);
            s.remplir (sorte, aleaPixels);
            for (int n = 0; n <= 70; ++n)
                for (int su = 0; su < 7; ++su)
                    for (int sv = 0; sv < 7; ++sv)
                        for (int tirage = 0; tirage < 2; ++tirage)
                        {
                            const Axe u = axe (alea, im.largeur, n, su), v = axe (alea, im.hauteur, n, sv);
                            attendu.assign ((size_t) n + 8u, garde);
                            const bool luAttendu =
                                reference (attendu.data() + 4, n, u.debut, v.debut, u.pas, v.pas, s.donnees, s.pas);
                            // laid over a row of any bytes
                            std::vector<std::uint32_t> fond ((size_t) n + 8u);
                            for (auto& p : fond)
                                p = (std::uint32_t) aleaPixels();
                            attenduSur = fond;
                            for (size_t k = 4; k < (size_t) n + 4u; ++k)
                                attenduSur[k] = poser (fond[k], attendu[k]);
                            for (const auto& version : lesV)
                            {
                                forcerJeuInstructions (version.jeu);
                                obtenu.assign ((size_t) n + 8u, garde);
                                const bool lu = version.noyau (obtenu.data() + 4, n, u.debut, v.debut, u.pas, v.pas,
                                                               s.donnees, s.pas);
                                ASSERT_EQ (lu, luAttendu) << version.nom << ", n " << n << ", kinds " << su << sv;
                                ASSERT_EQ (obtenu, attendu)
                                    << version.nom << ", image " << im.largeur << " x " << im.hauteur << ", pixels "
                                    << sorte << ", n " << n << ", U " << u.debut << " + " << u.pas << ", V " << v.debut
                                    << " + " << v.pas;
                                obtenu = fond;
                                const bool luSur = version.sur (obtenu.data() + 4, n, u.debut, v.debut, u.pas, v.pas,
                                                                s.donnees, s.pas);
                                ASSERT_EQ (luSur, luAttendu) << version.nom << " laid over, n " << n;
                                ASSERT_EQ (obtenu, attenduSur)
                                    << version.nom << " laid over, n " << n << ", kinds " << su << sv;
                            }
                            if (sorte == 2)
                            {
                                ASSERT_FALSE (luAttendu);
                            }
                        }
        }
    forcerJeuInstructions (jeuInstructionsDetecte());
}
} // namespace
