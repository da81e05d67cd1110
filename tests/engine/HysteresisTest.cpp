#include "engine/AnalyseHarmonique.h"
#include "engine/Biquad.h"
#include "engine/EtageSaturation.h"
#include "engine/Hysteresis.h"
#include "engine/PremierOrdre.h"
#include "engine_legacy/Hysteresis11.h"

#include "HysteresisLitteral.h"
#include "support/SurveillanceTempsReel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace korvane;

namespace
{
double suivant (double x, double vers)
{
    return std::nextafter (x, vers);
}

/** Takes h, whose inputs so far are all 0, along one segment from 0 to `vers` by traiter:
    the first input only enters the history, the second is the segment (no turn). */
void segmentDepuisZero (Hysteresis& h, double vers)
{
    h.traiter (vers);
    h.traiter (vers);
}

/** The literal model with the same material as h. */
litteral::Hysteresis litteralComme (const Hysteresis& h)
{
    litteral::Hysteresis l;
    l.k = h.k;
    l.c = h.c;
    l.kc = h.kc;
    l.M = h.M;
    return l;
}

/** The midpoint rule over n equal steps, term by term. */
double integrerEnPas (const litteral::Hysteresis& h, double de, double vers, int n)
{
    const double pas = (vers - de) / n, sens = vers > de ? 1.0 : -1.0;
    double M = h.M, H = de;
    for (int i = 0; i < n; ++i)
    {
        const double s1 = h.pente (M, H, sens);
        const double s2 = h.pente (M + s1 * pas / 2.0, H + pas / 2.0, sens);
        M += s2 * pas;
        H += pas;
    }
    return M;
}

/** Rests of every length from 1 to 6 samples at 0, their zeros of alternating sign, and
    of 30 at 0.25, between stretches of motion: the paths a resting field skips. */
std::vector<double> repos (int n)
{
    std::vector<double> x;
    for (int i = 0; i < n; ++i)
    {
        const int phase = i % 60;
        x.push_back (phase < 1 + (i / 60) % 6 ? ((i & 1) != 0 ? -0.0 : 0.0)
                     : phase < 30             ? 0.6 * std::sin (i * 0.3)
                                              : 0.25);
    }
    return x;
}
} // namespace

TEST (Langevin, EgaleLaFormeExacteEtContinueAuxBornesDeSesBranches)
{
    // Tolerances: the truncation of the series (largest at 0.4) and of the asymptote.
    struct Cas
    {
        double x, toleranceL, toleranceDerivee;
    };
    for (auto [x, tolL, tolD] :
         { Cas { -25.0, 1e-15, 1e-15 }, Cas { -20.0, 1e-15, 1e-15 }, Cas { -3.0, 1e-14, 1e-14 },
           Cas { -0.4, 2e-12, 6e-11 }, Cas { 0.05, 1e-15, 1e-15 }, Cas { 0.3999, 2e-12, 6e-11 },
           Cas { 1.7, 1e-14, 1e-14 }, Cas { 20.001, 1e-15, 1e-15 }, Cas { 300.0, 1e-15, 1e-15 } })
    {
        SCOPED_TRACE (x);
        const long double X = x, coth = std::cosh (X) / std::sinh (X);
        const auto l = litteral::langevin (x);
        EXPECT_NEAR (l.valeur, (double) (coth - 1.0L / X), tolL);
        EXPECT_NEAR (l.derivee, (double) (1.0L / (X * X) - coth * coth + 1.0L), tolD);
    }
    EXPECT_EQ (litteral::langevin (0.0).valeur, 0.0);
    EXPECT_EQ (litteral::langevin (0.0).derivee, 1.0 / 3.0);

    for (double limite : { 0.4, -0.4, 20.0, -20.0 })
    {
        SCOPED_TRACE (limite);
        const auto dedans = litteral::langevin (suivant (limite, 0.0));
        const auto dehors = litteral::langevin (suivant (limite, limite * 2.0));
        EXPECT_NEAR (dedans.valeur, dehors.valeur, 2e-12);
        EXPECT_NEAR (dedans.derivee, dehors.derivee, 6e-11);
    }
}

TEST (Hysteresis, LaSortieSuitLEntreeAvecUnEchantillonDeRetard)
{
    Hysteresis h;
    EXPECT_EQ (h.traiter (0.7), 0.0);
    const double premier = h.traiter (0.7);

    Hysteresis modele;
    litteral::Hysteresis direct = litteralComme (modele);
    direct.integrer (0.0, 0.7);
    EXPECT_NEAR (premier, direct.M, 1e-14);
    EXPECT_NE (premier, 0.0);
}

TEST (Hysteresis, UneEntreeConstanteSeStabiliseEnUneSortieConstante)
{
    Hysteresis h;
    for (double x : { 0.3, -0.8, 0.5 })
        h.traiter (x);
    for (int i = 0; i < 3; ++i)
        h.traiter (1.2);
    const double fige = h.traiter (1.2);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (h.traiter (1.2), fige);
}

TEST (Hysteresis, PasDeSegmentAuPlusUnDixiemeEtAuPlus64)
{
    // The model's steps follow n literal midpoint steps to rounding (the bound of the test
    // below); one step more or less moves M by far more than that.
    struct Cas
    {
        double vers;
        int pas;
    };
    for (auto [vers, pas] : { Cas { 0.05, 1 }, Cas { 0.1, 1 }, Cas { 0.25, 3 }, Cas { -0.95, 10 }, Cas { 6.4, 64 },
                              Cas { 10.0, 64 }, Cas { -40.0, 64 } })
    {
        SCOPED_TRACE (vers);
        Hysteresis h;
        h.regler (0.8, 0.881);
        h.M = 0.01;
        litteral::Hysteresis reference;
        reference.k = 0.8;
        reference.c = 0.881;
        reference.kc = h.kc;
        reference.M = h.M;
        const double attendu = integrerEnPas (reference, 0.0, vers, pas);
        segmentDepuisZero (h, vers);
        const double borne = 1e-14 * (1.0 + std::abs (attendu));
        EXPECT_NEAR (h.M, attendu, borne);
        for (int autre : { pas - 1, pas + 1 })
        {
            if (autre < 1)
                continue;
            EXPECT_GT (std::abs (integrerEnPas (reference, 0.0, vers, autre) - attendu), 100.0 * borne) << autre;
        }
    }
    // A segment of no length moves nothing.
    Hysteresis h;
    h.M = 0.3;
    h.traiter (0.0);
    EXPECT_EQ (h.M, 0.3);
}

TEST (Hysteresis, UnRetournementDuChampDansUnSegmentEstSuiviJusquASonPointDeRebroussement)
{
    // Inputs 0, 1, 1, 0: the interpolated input peaks at 1.125 between the two 1s.
    Hysteresis h;
    for (double x : { 0.0, 1.0, 1.0 })
        h.traiter (x);
    litteral::Hysteresis attendu = litteralComme (h);
    attendu.integrer (1.0, 1.125);
    attendu.integrer (1.125, 1.0);
    litteral::Hysteresis sansRetour = litteralComme (h);
    sansRetour.integrer (1.0, 1.0);

    const double avant = h.M;
    h.traiter (0.0);
    EXPECT_NEAR (h.M, attendu.M, 1e-14);
    EXPECT_GT (std::abs (h.M - sansRetour.M), 1e-6);
    EXPECT_NE (h.M, avant);
}

TEST (Hysteresis, EntreeNonFinieCommeZeroEtMagnetisationInvalideRemiseAZero)
{
    const double infini = std::numeric_limits<double>::infinity();
    for (double mauvais : { std::numeric_limits<double>::quiet_NaN(), infini, -infini })
    {
        Hysteresis avec, sans;
        const std::vector<double> entree { 0.2, 0.9, mauvais, -0.4, 0.1, 0.3 };
        for (double x : entree)
        {
            const double y = avec.traiter (x);
            EXPECT_EQ (y, sans.traiter (std::isfinite (x) ? x : 0.0));
            EXPECT_TRUE (std::isfinite (y));
        }
    }

    Hysteresis h;
    h.M = std::numeric_limits<double>::quiet_NaN();
    segmentDepuisZero (h, 0.5);
    EXPECT_EQ (h.M, 0.0);
    Hysteresis g;
    g.M = 1e308;
    segmentDepuisZero (g, 50.0);
    EXPECT_TRUE (std::isfinite (g.M));
}

TEST (Hysteresis, ApresDesChampsDemesuresLaMagnetisationRevientDansSesBornes)
{
    // Fields near the float limit make the 64 capped steps far too coarse: the integration
    // can run away to a huge but finite magnetisation, which no ordinary field brings back.
    // It must restart at 0, as a non-finite one does, so ordinary audio comes out again.
    uint32_t graine = 0x2545F491u;
    const auto alea = [&graine] {
        graine = graine * 1664525u + 1013904223u;
        return (double) (graine >> 8) / 16777216.0;
    };
    for (int essai = 0; essai < 20; ++essai)
    {
        Hysteresis h;
        Hysteresis11 h11;
        litteral::Hysteresis reference; // holds the same rule
        for (int i = 0; i < 200; ++i)
        {
            const double x = (alea() - 0.5) * std::pow (10.0, 30.0 + 8.0 * alea());
            h.traiter (x);
            h11.traiter (x);
            reference.traiter (x);
        }
        for (int i = 0; i < 200; ++i)
        {
            h.traiter (0.8 * std::sin (0.05 * i));
            h11.traiter (0.8 * std::sin (0.05 * i));
            reference.traiter (0.8 * std::sin (0.05 * i));
        }
        EXPECT_LE (std::abs (h.M), 2.0) << essai;
        EXPECT_LE (std::abs (h11.M), 2.0) << essai;
        EXPECT_LE (std::abs (reference.M), 2.0) << essai;
    }
}

TEST (Hysteresis, LEffacementGardeLesConstantesDuMateriau)
{
    Hysteresis h;
    h.regler (0.45, 0.72);
    for (double x : { 0.5, -0.2, 0.9 })
        h.traiter (x);
    Hysteresis copie = h;
    h.reinitialiser();
    EXPECT_EQ (h.M, 0.0);
    EXPECT_EQ (h.x1, 0.0);
    EXPECT_EQ (h.x2, 0.0);
    EXPECT_EQ (h.x3, 0.0);
    EXPECT_EQ (h.k, copie.k);
    EXPECT_EQ (h.inverseK, copie.inverseK);
    EXPECT_EQ (h.c, copie.c);
    EXPECT_EQ (h.kc, copie.kc);
}

TEST (AnalyseHarmonique, RegleSonModeleDApresLeMateriau)
{
    const double w = coefficientPair (0.3);
    Hysteresis parDefaut;
    const auto mesure = analyserHarmoniques (0.8, 0.6, 0.9, w);
    EXPECT_EQ (mesure.gain, mesurerHarmoniques (parDefaut, 0.8, w).gain);
    EXPECT_EQ (mesure.thd, mesurerHarmoniques (parDefaut, 0.8, w).thd);

    Hysteresis autre;
    autre.regler (0.5, 0.9);
    EXPECT_EQ (analyserHarmoniques (0.8, 0.5, 0.9, w).gain, mesurerHarmoniques (autre, 0.8, w).gain);
}

TEST (AnalyseHarmonique, PetitsSignauxPropresGrandsSignauxDistordus)
{
    const auto petit = analyserHarmoniques (0.05, 0.6, 0.881, 0.0);
    const auto grand = analyserHarmoniques (5.0, 0.6, 0.881, 0.0);
    EXPECT_LT (petit.thd, 0.01);
    EXPECT_GT (grand.thd, 0.05);
    EXPECT_GT (petit.gain, grand.gain);
}

TEST (EtageSaturation, LeLimiteurDouxTendVers12EtAjouteUnTermePair)
{
    double lf = 0.0;
    // ±12 plus the even term 0.0008·12².
    EXPECT_NEAR (limiteurDoux (1e7, lf, 0.0), 12.1152, 1e-4);
    EXPECT_NEAR (limiteurDoux (-1e7, lf, 0.0), -11.8848, 1e-4);
    EXPECT_NEAR (limiteurDoux (1e-3, lf, 0.0), 1e-3, 1e-8);

    double lfHaut = 0.0, lfBas = 0.0;
    EXPECT_GT (limiteurDoux (2.0, lfHaut, 0.0) + limiteurDoux (-2.0, lfBas, 0.0), 0.0);

    // The low-frequency state follows its one-pole and compresses sustained lows.
    double etat = 0.0;
    for (int i = 0; i < 4; ++i)
        limiteurDoux (10.0, etat, 0.5);
    EXPECT_DOUBLE_EQ (etat, 10.0 * (1.0 - std::pow (0.5, 4)));
    double sansGrave = 0.0;
    EXPECT_LT (limiteurDoux (10.0, etat, 0.5), limiteurDoux (10.0, sansGrave, 0.0));

    EXPECT_DOUBLE_EQ (coefficientPair (0.3), 0.0082);
    EXPECT_EQ (preformagePair (0.0, 0.018), 0.0);
    EXPECT_GT (preformagePair (-1.0, 0.018), -1.0);
}

TEST (Hysteresis, PasSimpleEtPasApparieSuiventLeModeleLitteralAuxArrondisPres)
{
    // The steps use penteSignee, which differs from the literal slope by a few ulps of its
    // terms (about 2e-16 relative, measured below). Each step adds that relative error times
    // |s·h| to M, and the loop forgets old errors (dM/dH falls as M nears saturation), so M
    // stays within some tens of ulps of a value of about 1: 1e-14 absolute on the calibrated
    // and small signals, 1e-14·(1 + |M|) whatever the drive, 64-step noise included.
    struct Cas
    {
        const char* nom;
        std::vector<double> entree;
    };
    std::vector<Cas> cas;
    for (double amplitude : { 0.02, 0.39, 0.73, 3.0, 8.8, 40.0 })
    {
        Cas sinus { amplitude < 1.0 ? "sine, typical drive" : "sine, heavy drive", {} };
        for (double periode : { 37.3, 411.0 })
            for (int n = 0; n < 600; ++n)
                sinus.entree.push_back (amplitude * std::sin (6.283185307179586 * n / periode));
        cas.push_back (sinus);
    }
    Cas bruit { "noise with jumps, plateaus and bad samples", {} };
    std::mt19937 generateur (3);
    std::uniform_real_distribution<double> loi (-12.0, 12.0);
    for (int n = 0; n < 3000; ++n)
        bruit.entree.push_back (n % 97 == 0  ? std::numeric_limits<double>::quiet_NaN()
                                : n % 50 < 5 ? 0.5
                                             : loi (generateur));
    cas.push_back (bruit);
    cas.push_back ({ "rests of every length, with signed zeros", repos (3000) });
    Cas rose { "pink-like noise at 0 VU", {} };
    double b0 = 0.0, b1 = 0.0;
    for (int n = 0; n < 8000; ++n)
    {
        const double blanc = loi (generateur) / 12.0;
        b0 = 0.997 * b0 + 0.03 * blanc;
        b1 = 0.96 * b1 + 0.1 * blanc;
        rose.entree.push_back (0.73 * (b0 + b1 + 0.2 * blanc));
    }
    cas.push_back (rose);

    // Each case on two materials; one model alone, and two stepped together on different
    // signals (the second channel's input is the first one's reversed, so their step
    // counts differ).
    double pire = 0.0;
    for (const auto& [nom, entree] : cas)
        for (auto [k, c] : { std::pair { 0.6, 0.881 }, std::pair { 0.45, 0.72 } })
        {
            SCOPED_TRACE (nom);
            Hysteresis h, gauche, droite;
            litteral::Hysteresis reference, referenceDroite;
            for (auto* modele : { &h, &gauche, &droite })
                modele->regler (k, c);
            for (auto* r : { &reference, &referenceDroite })
            {
                r->k = k;
                r->c = c;
                r->kc = 0.005 / ((1.0 - c) * k);
            }
            for (size_t i = 0; i < entree.size(); ++i)
            {
                const double x = entree[i], xDroite = entree[entree.size() - 1 - i];
                const double attendu = reference.traiter (x), attenduDroite = referenceDroite.traiter (xDroite);
                const double y = h.traiter (x);
                double yGauche = 0.0, yDroite = 0.0;
                Hysteresis::traiterDeux (gauche, x, yGauche, droite, xDroite, yDroite);
                const double borne = 1e-14 * (1.0 + std::abs (attendu)),
                             borneDroite = 1e-14 * (1.0 + std::abs (attenduDroite));
                ASSERT_NEAR (y, attendu, borne) << "sample " << i;
                ASSERT_EQ (yGauche, y) << "sample " << i;
                ASSERT_NEAR (yDroite, attenduDroite, borneDroite) << "sample " << i;
                pire = std::max ({ pire, std::abs (y - attendu) / (1.0 + std::abs (attendu)),
                                   std::abs (yDroite - attenduDroite) / (1.0 + std::abs (attenduDroite)) });
            }
        }
    RecordProperty ("worst_error_relative_to_1_plus_M", std::to_string (pire));
    std::printf ("worst |M - M_literal|/(1 + |M|): %.3g\n", pire);
}

TEST (Hysteresis, LeBlocDeDeuxModelesDonneLesMemesSortiesQueLesPasParEchantillon)
{
    // Two channels whose step counts differ from sample to sample (jumps, plateaus, a
    // turning field, a bad sample), in place and into separate outputs.
    std::mt19937 generateur (5);
    std::uniform_real_distribution<double> loi (-9.0, 9.0);
    std::vector<double> gauche, droite;
    for (int n = 0; n < 4000; ++n)
    {
        gauche.push_back (n % 300 < 40 ? 0.25 : 2.0 * std::sin (n * 0.02) + (n % 13 == 0 ? loi (generateur) : 0.0));
        droite.push_back (n == 1234       ? std::numeric_limits<double>::quiet_NaN()
                          : n % 500 < 250 ? loi (generateur)
                                          : 0.1);
    }
    for (bool surPlace : { false, true })
    {
        Hysteresis a, b, refA, refB;
        for (auto* h : { &a, &refA })
            h->regler (0.45, 0.72);
        std::vector<double> xa = gauche, xb = droite, ya (xa.size()), yb (xb.size());
        double* sortieA = surPlace ? xa.data() : ya.data();
        double* sortieB = surPlace ? xb.data() : yb.data();
        Hysteresis::traiterDeuxBloc (a, xa.data(), sortieA, b, xb.data(), sortieB, (int) xa.size());
        for (size_t i = 0; i < gauche.size(); ++i)
        {
            double attenduA = 0.0, attenduB = 0.0;
            Hysteresis::traiterDeux (refA, gauche[i], attenduA, refB, droite[i], attenduB);
            ASSERT_EQ (sortieA[i], attenduA) << i;
            ASSERT_EQ (sortieB[i], attenduB) << i;
        }
        EXPECT_EQ (a.M, refA.M);
        EXPECT_EQ (b.x1, refB.x1);
    }
}

TEST (Hysteresis, LesDeuxModelesEnDeuxVoiesDonnentChacunLesSortiesDuModeleSeul)
{
    // The pair takes its two models' steps in the two lanes of one register: each model
    // must still give what it gives alone, bit for bit. Pairs of channels that send the
    // two lanes through different Langevin branches, different step counts (up to the
    // 64-step cap), turning fields, samples that do not move the field, a bad sample and
    // a runaway field; the block routine on blocks of uneven sizes, in place, and the
    // per-sample one; the two models' materials apart.
    std::mt19937 generateur (11);
    std::normal_distribution<double> gauss (0.0, 1.0);
    std::uniform_real_distribution<double> loi (-9.0, 9.0);
    const int n = 6000;
    auto bruit = [&] (double amplitude) {
        std::vector<double> x ((size_t) n);
        double lent = 0.0, moyen = 0.0;
        for (auto& v : x)
        {
            const double w = gauss (generateur);
            lent = 0.99 * lent + 0.1 * w;
            moyen = 0.9 * moyen + 0.3 * w;
            v = amplitude * (lent + moyen + 0.5 * w);
        }
        return x;
    };
    auto sinus = [&] (double amplitude, double pas) {
        std::vector<double> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = amplitude * std::sin (i * pas);
        return x;
    };
    std::vector<double> melange ((size_t) n);
    for (int i = 0; i < n; ++i)
        melange[(size_t) i] = i == 1234       ? std::numeric_limits<double>::quiet_NaN()
                              : i % 500 < 40  ? 0.4
                              : i % 500 < 250 ? loi (generateur)
                                              : 2.0 * std::sin (i * 0.02);
    struct Cas
    {
        const char* nom;
        std::vector<double> gauche, droite;
    };
    const Cas tous[] = {
        { "bruits faibles", bruit (0.1), bruit (0.1) },
        { "bruits moyens", bruit (0.6), bruit (0.5) },
        { "bruits forts", bruit (4.0), bruit (3.0) },
        { "sinus", sinus (2.0, 0.01), sinus (1.5, 0.013) },
        { "silence et sinus", std::vector<double> ((size_t) n, 0.0), sinus (0.8, 0.002) },
        { "silence", std::vector<double> ((size_t) n, 0.0), std::vector<double> ((size_t) n, 0.0) },
        { "melange", melange, bruit (1.0) },
        { "repos", repos (n), bruit (0.3) },
        { "champ demesure", sinus (300.0, 0.3), bruit (0.2) },
    };
    for (const auto& cas : tous)
    {
        SCOPED_TRACE (cas.nom);
        Hysteresis a, b, c, d, seulA, seulB;
        for (auto* h : { &a, &c, &seulA })
            h->regler (0.45, 0.72);
        for (auto* h : { &b, &d, &seulB })
            h->regler (0.6, 0.881);
        std::vector<double> xa = cas.gauche, xb = cas.droite;
        for (int debut = 0, taille = 0; debut < n; debut += taille)
        {
            taille = std::min (n - debut, (int) (generateur() % 700));
            Hysteresis::traiterDeuxBloc (a, xa.data() + debut, xa.data() + debut, b, xb.data() + debut,
                                         xb.data() + debut, taille);
        }
        // Where multiply-adds fuse in this build (x86-64 compiled for a processor with FMA:
        // other processors' builds fuse none, CMakeLists.txt), the compiler may fuse the
        // lanes' chain and the scalar one in different places: there the pair holds to the
        // single models closely. The engines' x86-64-v3 build is held to the scalar bits
        // by the reference outputs.
#if defined(__FP_FAST_FMA) && (defined(__x86_64__) || defined(__i386__))
        const auto verifier = [] (double obtenu, double attendu, int i) {
            ASSERT_NEAR (obtenu, attendu, 1e-9 * (1.0 + std::abs (attendu))) << i;
        };
#else
        const auto verifier = [] (double obtenu, double attendu, int i) { ASSERT_EQ (obtenu, attendu) << i; };
#endif
        for (int i = 0; i < n; ++i)
        {
            const double attenduA = seulA.traiter (cas.gauche[(size_t) i]),
                         attenduB = seulB.traiter (cas.droite[(size_t) i]);
            double yc = 0.0, yd = 0.0;
            Hysteresis::traiterDeux (c, cas.gauche[(size_t) i], yc, d, cas.droite[(size_t) i], yd);
            verifier (xa[(size_t) i], attenduA, i);
            verifier (xb[(size_t) i], attenduB, i);
            verifier (yc, attenduA, i);
            verifier (yd, attenduB, i);
        }
        verifier (a.M, seulA.M, -1);
        verifier (b.M, seulB.M, -1);
        EXPECT_EQ (a.x3, seulA.x3);
        EXPECT_EQ (b.x1, seulB.x1);
    }
}

TEST (Hysteresis, LesPasParEchantillonNAllouentNiNeVerrouillent)
{
    Hysteresis g, d, seul;
    Biquad biquad;
    biquad.cloche (55.0, 1.1, 2.5, 48000.0);
    PremierOrdre premier;
    premier.emphase (50e-6, 50e-6 / std::sqrt (10.0), 48000.0, 1.0);
    double lf = 0.0, somme = 0.0, yg = 0.0, yd = 0.0;

    korvane::essais::SurveillanceTempsReel surveillance;
    for (int n = 0; n < 2000; ++n)
    {
        const double x = 9.0 * std::sin (n * 0.05);
        const double v = preformagePair (limiteurDoux (premier.traiter (biquad.traiter (x)), lf, 0.001), 0.0082);
        Hysteresis::traiterDeux (g, v, yg, d, -v, yd);
        somme += seul.traiter (v) + yg + yd;
    }
    EXPECT_TRUE (std::isfinite (somme));
    EXPECT_EQ (surveillance.allocations(), 0);
    EXPECT_EQ (surveillance.verrous(), 0);
}

namespace
{
struct AncrageFixe
{
    double surK (double v) const noexcept { return v / 0.6; }
    double foisInverseK (double v) const noexcept { return v * (1.0 / 0.6); }
};
} // namespace

TEST (Hysteresis, UnAncrageFixeDonneLeMemeModeleSansLeChampK)
{
    using ModeleFixe = ModeleHysteresis<AncrageFixe>;
    static_assert (sizeof (ModeleFixe) == 6 * sizeof (double));
    static_assert (sizeof (Hysteresis) == 8 * sizeof (double));

    ModeleFixe fixe;
    Hysteresis reglable;
    for (int n = 0; n < 500; ++n)
    {
        const double x = 3.0 * std::sin (n * 0.11) + (n % 40 == 0 ? 4.0 : 0.0);
        ASSERT_EQ (fixe.traiter (x), reglable.traiter (x)) << n;
    }
}
