// One block of huge but finite samples must not leave an engine producing inf or NaN:
// every monitor mode of both sounds is finite again one chunk later.
#include "MagnetophoneEssai.h"
#include "engine_legacy/Magnetophone11.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace
{
constexpr int tailleBloc = 512;

using Traitement = std::function<void (float* const*, int)>;

/** Samples until the output is finite for good after the extreme block, or -1 when it never is. */
int echantillonsAvantRetour (const Traitement& traiter, float extreme)
{
    auto signal = essaiMagnetophone::sinus (tailleBloc * 40, 440.0, 0.3, 48000.0);
    for (int i = 4 * tailleBloc; i < 5 * tailleBloc; ++i)
    {
        signal.g[(size_t) i] = extreme;
        signal.d[(size_t) i] = -extreme;
    }
    for (int i = 0; i < signal.taille(); i += tailleBloc)
    {
        float* p[2] = { signal.g.data() + i, signal.d.data() + i };
        traiter (p, tailleBloc);
    }

    int dernier = -1;
    for (int i = 0; i < signal.taille(); ++i)
        if (! std::isfinite (signal.g[(size_t) i]) || ! std::isfinite (signal.d[(size_t) i]))
            dernier = i;
    if (dernier == signal.taille() - 1)
        return -1;
    return std::max (0, dernier + 1 - 5 * tailleBloc);
}

struct CasExtreme
{
    const char* nom;
    float extreme;
};

const CasExtreme extremes[] = { { "FLT_MAX", FLT_MAX }, { "3.4e38", 3.4e38f }, { "3e37", 3e37f }, { "1e30", 1e30f } };
} // namespace

TEST (EchantillonsExtremes, ChaqueModeDuMoteurBandeSeRetablitEnUnTroncon)
{
    for (const auto& e : extremes)
        for (int ecoute = 0; ecoute < 4; ++ecoute)
            for (const bool fort : { false, true })
            {
                auto m = essaiMagnetophone::prepare (48000.0, tailleBloc);
                auto r = essaiMagnetophone::mode (ecoute);
                if (fort)
                {
                    r.drive = 24.0f;
                    r.output = 24.0f;
                    r.lien = false;
                    r.bruit = true;
                    r.pleurage = 100.0f;
                }
                const int retour = echantillonsAvantRetour (
                    [&] (float* const* p, int n) { m->traiter (p, 2, n, r, nullptr); }, e.extreme);
                EXPECT_TRUE (retour >= 0 && retour <= tailleBloc)
                    << e.nom << " ecoute " << ecoute << (fort ? " +24 dB" : "") << ": " << retour;
            }
}

TEST (EchantillonsExtremes, LeSonDeLaVersion11SeRetablitEnUnTroncon)
{
    for (const auto& e : extremes)
        for (const bool fort : { false, true })
        {
            Magnetophone11 m;
            m.preparer (48000.0, tailleBloc, 2, 0);
            Magnetophone11::Reglages r;
            if (fort)
            {
                r.drive = 24.0f;
                r.sortie = 12.0f;
                r.pleurage = 100.0f;
                r.vitesse30 = true;
            }
            const int retour =
                echantillonsAvantRetour ([&] (float* const* p, int n) { m.traiter (p, 2, n, r, nullptr); }, e.extreme);
            EXPECT_TRUE (retour >= 0 && retour <= tailleBloc) << e.nom << (fort ? " fort" : "") << ": " << retour;
        }
}
