// One block of huge but finite samples must not leave an engine producing inf or NaN:
// every monitor mode of both sounds is finite again one chunk later. And finite is not
// enough: after any burst of values no audio has (beyond ±1000, inf, NaN), an ordinary
// signal comes out at the level of an engine that never saw the burst, within 0.5 dB,
// 100 ms after it for "SON 2.0" and after the level matching's 2 s window plus 1 s for
// "SON 1.1".
#include "MagnetophoneEssai.h"
#include "engine_legacy/Magnetophone11.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

using namespace korvane;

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

/** A burst: sample k of `longueur`, on channel c. */
struct Salve
{
    const char* nom;
    int longueur;
    float (*valeur) (int k, int c);
};

const Salve salves[] = {
    { "±FLT_MAX, one chunk", tailleBloc, [] (int, int c) { return c == 0 ? FLT_MAX : -FLT_MAX; } },
    { "±FLT_MAX alternating", tailleBloc, [] (int k, int c) { return (k + c) % 2 == 0 ? FLT_MAX : -FLT_MAX; } },
    { "one 3.4e38", 1, [] (int, int) { return 3.4e38f; } },
    { "one 1e38", 1, [] (int, int c) { return c == 0 ? 1e38f : -1e38f; } },
    { "one 1e10", 1, [] (int, int) { return 1e10f; } },
    { "inf, NaN and huge mixed", 3 * tailleBloc,
      [] (int k, int c) {
          const float v[] = { INFINITY, std::nanf (""), -INFINITY, -FLT_MAX, 1e20f, 1001.0f, -3e37f };
          return v[(k + 3 * c) % 7];
      } },
};

/** The worst level difference, in dB over 10 ms windows from `depuis` (in seconds after the
    burst's last sample) to the end, between an engine given an ordinary signal with the
    burst in it and a twin given the same signal without. */
double ecartDeNiveau (const Traitement& avecSalve, const Traitement& temoin, const Salve& salve, double fs,
                      double debut, double depuis, double duree)
{
    const int n = (int) (duree * fs);
    auto x = essaiMagnetophone::sinus (n, 440.0, 0.3, fs);
    auto y = x;
    const int premier = (int) (debut * fs);
    for (int k = 0; k < salve.longueur; ++k)
    {
        x.g[(size_t) (premier + k)] = salve.valeur (k, 0);
        x.d[(size_t) (premier + k)] = salve.valeur (k, 1);
    }
    for (int i = 0; i < n; i += tailleBloc)
    {
        float* p[2] = { x.g.data() + i, x.d.data() + i };
        avecSalve (p, std::min (tailleBloc, n - i));
        float* q[2] = { y.g.data() + i, y.d.data() + i };
        temoin (q, std::min (tailleBloc, n - i));
    }

    const auto niveau = [] (const essaiMagnetophone::Stereo& s, int a, int b) {
        double somme = 0.0;
        for (int i = a; i < b; ++i)
            somme += (double) s.g[(size_t) i] * s.g[(size_t) i] + (double) s.d[(size_t) i] * s.d[(size_t) i];
        return 10.0 * std::log10 (somme / (b - a) + 1e-30);
    };
    const int fenetre = (int) (0.01 * fs);
    double pire = 0.0;
    for (int a = premier + salve.longueur + (int) (depuis * fs); a + fenetre <= n; a += fenetre)
    {
        const double e = std::abs (niveau (x, a, a + fenetre) - niveau (y, a, a + fenetre));
        pire = std::isfinite (e) ? std::max (pire, e) : 1e9;
    }
    return pire;
}

struct CasExtreme
{
    const char* nom;
    float extreme;
};

const CasExtreme extremes[] = { { "FLT_MAX", FLT_MAX }, { "3.4e38", 3.4e38f }, { "3e37", 3e37f }, { "1e30", 1e30f } };

/** The "SON 1.1" settings: the defaults, or every control at its strongest. */
Magnetophone11::Reglages reglages11 (bool fort)
{
    Magnetophone11::Reglages r;
    if (fort)
    {
        r.drive = 24.0f;
        r.sortie = 12.0f;
        r.pleurage = 100.0f;
        r.vitesse30 = true;
    }
    return r;
}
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
            const auto r = reglages11 (fort);
            const int retour =
                echantillonsAvantRetour ([&] (float* const* p, int n) { m.traiter (p, 2, n, r, nullptr); }, e.extreme);
            EXPECT_TRUE (retour >= 0 && retour <= tailleBloc) << e.nom << (fort ? " fort" : "") << ": " << retour;
        }
}

TEST (EchantillonsExtremes, LeMoteurBandeRetrouveSonNiveauCentMillisecondesApresUneSalve)
{
    const struct
    {
        const char* nom;
        float drive;
        bool fort;
    } reglages[] = { { "0 dB", 0.0f, false }, { "+6 dB", 6.0f, false }, { "+24 dB, all on", 24.0f, true } };

    for (const auto& salve : salves)
        for (int ecoute = 0; ecoute < 4; ++ecoute)
            for (const auto& reglage : reglages)
            {
                // 2x oversampling keeps the suite fast: the float oversampler is there all the same.
                auto m = essaiMagnetophone::prepare (48000.0, tailleBloc, 2, 2);
                auto temoin = essaiMagnetophone::prepare (48000.0, tailleBloc, 2, 2);
                auto r = essaiMagnetophone::mode (ecoute);
                r.drive = reglage.drive;
                if (reglage.fort)
                {
                    r.output = 12.0f;
                    r.lien = false;
                    r.bruit = true;
                    r.pleurage = 100.0f;
                }
                const double ecart =
                    ecartDeNiveau ([&] (float* const* p, int n) { m->traiter (p, 2, n, r, nullptr); },
                                   [&] (float* const* p, int n) { temoin->traiter (p, 2, n, r, nullptr); }, salve,
                                   48000.0, 0.15, 0.1, 0.45);
                EXPECT_LE (ecart, 0.5) << salve.nom << ", monitor mode " << ecoute << ", " << reglage.nom;
            }
}

TEST (EchantillonsExtremes, UnSeulEchantillonImmenseNeLaissePasLaBandeMuetteAuSurechantillonnageAutomatique)
{
    // As a host runs it: 8x at 48 kHz, blocks of 512, Sync and Repro at +6 and +24 dB.
    for (int ecoute : { 2, 3 })
        for (float drive : { 6.0f, 24.0f })
            for (const float valeur : { 3.4e38f, 1e38f })
            {
                auto m = essaiMagnetophone::prepare (48000.0, tailleBloc);
                auto temoin = essaiMagnetophone::prepare (48000.0, tailleBloc);
                auto r = essaiMagnetophone::mode (ecoute);
                r.drive = drive;
                static float seul;
                seul = valeur;
                const Salve salve { "one sample", 1, [] (int, int) { return seul; } };
                const double ecart =
                    ecartDeNiveau ([&] (float* const* p, int n) { m->traiter (p, 2, n, r, nullptr); },
                                   [&] (float* const* p, int n) { temoin->traiter (p, 2, n, r, nullptr); }, salve,
                                   48000.0, 0.1, 0.1, 0.3);
                EXPECT_LE (ecart, 0.5) << valeur << ", monitor mode " << ecoute << ", drive " << drive;
            }
}

TEST (EchantillonsExtremes, LeSonDeLaVersion11RetrouveSonNiveauApresLaFenetreDeSonAppariementEtUneSeconde)
{
    // The level matching's energies are the slow part: three bursts are enough to show them.
    for (const auto* salve : { &salves[0], &salves[4], &salves[5] })
        for (const bool fort : { false, true })
        {
            Magnetophone11 m, temoin;
            m.preparer (48000.0, tailleBloc, 2, 2);
            temoin.preparer (48000.0, tailleBloc, 2, 2);
            const auto r = reglages11 (fort);
            const double ecart = ecartDeNiveau ([&] (float* const* p, int n) { m.traiter (p, 2, n, r, nullptr); },
                                                [&] (float* const* p, int n) { temoin.traiter (p, 2, n, r, nullptr); },
                                                *salve, 48000.0, 0.2, 3.0, 3.35);
            EXPECT_LE (ecart, 0.5) << salve->nom << (fort ? ", +24 dB, all on" : "");
        }
}
