#include "commun/JeuInstructions.h"
#include "engine/QuatreVoies.h"

#include <gtest/gtest.h>

#include <random>

using namespace korvane;

// Four lanes must give each of their sections exactly what the two pairs they replace give
// it, in each build of the hot code; in the baseline build, where nothing fuses, that is
// also what the scalar section gives.

namespace
{
struct Ecart
{
    int voie = -1, echantillon = -1;
    double attendu = 0.0, obtenu = 0.0;
};

/** A chain of six sections of each of four records, stepped as four lanes, as two pairs
    and (when asked) one by one; the first lane that differs (10 + lane: from the pairs),
    or none. */
inline Ecart comparerChaines (bool scalairesAussi) noexcept
{
    constexpr double fs = 48000.0;
    Biquad scalaires[4][6];
    for (int v = 0; v < 4; ++v)
    {
        auto* s = scalaires[v];
        s[0].passeHaut (25.0 + 5.0 * v, 0.6, fs);
        s[1].cloche (60.0 + 20.0 * v, 1.1, 2.5 - v, fs);
        s[2].cloche (130.0 + 30.0 * v, 1.4, -1.5, fs);
        s[3].plateauAigu (9000.0 - 500.0 * v, 1.0 + v, fs);
        s[4].passeBas (16000.0 + 1000.0 * v, 0.7071, fs);
        if (v >= 2)
            s[5].plateauAigu (13000.0, -1.2, fs); // else the identity, as a repro chain's last
    }
    BiquadQuatre quatre[6];
    for (int k = 0; k < 6; ++k)
        quatre[k] = BiquadQuatre::de (scalaires[0][k], scalaires[1][k], scalaires[2][k], scalaires[3][k]);

    BiquadPaire paires[2][6];
    for (int k = 0; k < 6; ++k)
    {
        paires[0][k] = BiquadPaire::de (scalaires[0][k], scalaires[1][k]);
        paires[1][k] = BiquadPaire::de (scalaires[2][k], scalaires[3][k]);
    }
    std::mt19937 gen (7);
    std::uniform_real_distribution<double> u (-1.5, 1.5);
    for (int i = 0; i < 4000; ++i)
    {
        const double g = u (gen), d = i % 50 < 10 ? 0.0 : u (gen);
        QuatreVoies q = QuatreVoies::de (Paire::de (g, d), Paire::de (g, d));
        for (auto& section : quatre)
            q = section.traiter (q);
        const double obtenus[4] { q.bas().voie0(), q.bas().voie1(), q.haut().voie0(), q.haut().voie1() };
        Paire p0 = Paire::de (g, d), p1 = Paire::de (g, d);
        for (int k = 0; k < 6; ++k)
        {
            p0 = paires[0][k].traiter (p0);
            p1 = paires[1][k].traiter (p1);
        }
        const double parPaires[4] { p0.voie0(), p0.voie1(), p1.voie0(), p1.voie1() };
        for (int v = 0; v < 4; ++v)
            if (! (parPaires[v] == obtenus[v]))
                return { v + 10, i, parPaires[v], obtenus[v] };
        for (int v = 0; v < 4 && scalairesAussi; ++v)
        {
            double x = v % 2 == 0 ? g : d;
            for (auto& section : scalaires[v])
                x = section.traiter (x);
            if (! (x == obtenus[v]))
                return { v, i, x, obtenus[v] };
        }
    }
    // The states handed back are the pairs' own.
    for (int k = 0; k < 6; ++k)
    {
        Biquad rendus[4], parPaires[4];
        quatre[k].rendre (rendus[0], rendus[1], rendus[2], rendus[3]);
        paires[0][k].rendre (parPaires[0], parPaires[1]);
        paires[1][k].rendre (parPaires[2], parPaires[3]);
        for (int v = 0; v < 4; ++v)
            if (! (rendus[v].z1 == parPaires[v].z1 && rendus[v].z2 == parPaires[v].z2))
                return { v, -1, parPaires[v].z1, rendus[v].z1 };
    }
    return {};
}

Ecart comparerBase() noexcept
{
    return comparerChaines (true);
}

#if KORVANE_DEUX_VERSIONS
KORVANE_VERSION_V3 Ecart comparerV3() noexcept
{
    return comparerChaines (false);
}
#endif
} // namespace

TEST (QuatreVoies, ChaqueVoieDonneLeResultatDesPairesAuBitPresDansChaqueConstruction)
{
    const Ecart base = comparerBase();
    EXPECT_EQ (base.voie, -1) << "baseline: lane " << base.voie << " sample " << base.echantillon << ": "
                              << base.attendu << " against " << base.obtenu;
#if KORVANE_DEUX_VERSIONS
    if (jeuInstructionsDetecte() != JeuInstructions::v3)
        GTEST_SKIP() << "no x86-64-v3 on this processor";
    const Ecart v3 = comparerV3();
    EXPECT_EQ (v3.voie, -1) << "x86-64-v3: lane " << v3.voie << " sample " << v3.echantillon << ": " << v3.attendu
                            << " against " << v3.obtenu;
#endif
}
