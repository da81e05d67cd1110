/*
 * Tests the legacy engine Magnetophone11 through its public calls and the
 * AccesEssaisMagnetophone11 accessors. It covers behaviour before preparation, base delay, ring
 * length and latency, the pleurage stage alone, long calls, re-preparation, out-of-range settings,
 * silence, loudness under heavy drive, a mono engine on stereo buffers, the tassement array, the
 * 30 ips switch and the speed weight ramp. Stereo holds a 220 Hz left and a 3100 Hz right tone at
 * 48 kHz, and hands out channel pointers at an offset. Meters takes a snapshot of the five atomic
 * readings for comparison.
 */
#include "engine_legacy/Magnetophone11.h"
#include "support/AccesEssaisMagnetophone11.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korvane;

namespace
{
constexpr double pi = 3.141592653589793;

struct Stereo
{
    std::vector<float> g, d;

    explicit Stereo (int n, double amplitude = 0.4)
        : g ((size_t) n),
          d ((size_t) n)
    {
        for (int i = 0; i < n; ++i)
        {
            g[(size_t) i] = (float) (amplitude * std::sin (2 * pi * 220.0 * i / 48000.0));
            d[(size_t) i] = (float) (amplitude * std::sin (2 * pi * 3100.0 * i / 48000.0 + 1.0));
        }
    }
    float* canaux[2] {};
    // The returned array is this object's own canaux, refilled on each call with g and d offset by
    // debut.
    float* const* pointeurs (int debut = 0)
    {
        canaux[0] = g.data() + debut;
        canaux[1] = d.data() + debut;
        return canaux;
    }
};

Magnetophone11::Reglages reglagesActifs()
{
    Magnetophone11::Reglages r;
    r.drive = 12.0f;
    r.grain = 70.0f;
    r.pleurage = 40.0f;
    r.sortie = -3.0f;
    return r;
}

struct Meters
{
    // In order: niveauMoyen, niveauGauche, niveauDroite, tassement, vitesse.
    float valeurs[5];
    explicit Meters (const Mesures& m)
        : valeurs { m.niveauMoyen.load(), m.niveauGauche.load(), m.niveauDroite.load(), m.tassement.load(),
                    m.vitesse.load() }
    {
    }
};
} // namespace

TEST (Magnetophone11, AvantPreparationAudioEtVumetresIntacts)
{
    Magnetophone11 m;
    Stereo s (256);
    const Stereo avant = s;
    float tassement[256];
    // traiter before any preparer leaves the audio untouched and the meters at −60 dB for levels
    // and 0 for tassement and vitesse.
    m.traiter (s.pointeurs(), 2, 256, reglagesActifs(), tassement);
    EXPECT_EQ (s.g, avant.g);
    EXPECT_EQ (s.d, avant.d);
    const Meters lu (m.mesures);
    const float attendu[5] = { -60, -60, -60, 0, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (lu.valeurs[i], attendu[i]);
}

TEST (Magnetophone11, RetardDeBaseLongueurDeLAnneauEtLatence)
{
    struct Cas
    {
        double fs;
        double retard;
        int anneau;
    };
    // The base delay is 5 ms rounded: 240 at 48 kHz, 220.5 → 221 at 44.1 kHz, 480 at 96 kHz. The
    // latency is that delay plus the direct delay of a core prepared the same way.
    for (auto [fs, retard, anneau] : { Cas { 48000, 240, 512 }, Cas { 44100, 221, 474 }, Cas { 96000, 480, 992 } })
    {
        SCOPED_TRACE (fs);
        Magnetophone11 m;
        m.preparer (fs, 128, 2, 0);
        const auto preparation = AccesEssaisMagnetophone11::preparation (m);
        EXPECT_EQ (preparation.retardBase, retard);
        EXPECT_EQ (preparation.longueurAnneau, anneau);

        CoeurBande coeur;
        coeur.preparer (fs, 128, 2, 0);
        EXPECT_EQ (m.latence, (int) retard + coeur.retardSec());
    }
}

TEST (Magnetophone11, SansPleurageLEtageDePleurageEstUnRetardExactFoisLeGainDeSortie)
{
    for (float sortie : { 0.0f, 6.0f })
    {
        SCOPED_TRACE (sortie);
        Magnetophone11 m;
        m.preparer (48000, 1024, 1, 0);
        Magnetophone11::Reglages r;
        r.pleurage = 0.0f;
        r.sortie = sortie;
        std::vector<float> x (1024);
        for (int i = 0; i < 1024; ++i)
            x[(size_t) i] = (float) std::sin (0.05 * i) * (i < 600 ? 1.0f : 0.0f);
        const std::vector<float> entree = x;
        float* p = x.data();
        AccesEssaisMagnetophone11::pleurage (m, &p, 1, 1024, r);
        const double gain = std::pow (10.0, sortie / 20.0);
        for (int i = 0; i < 1024; ++i)
        {
            // The output is the input 240 samples later, times 10^(sortie/20): 1 at 0 dB, about
            // 1.995 at 6 dB. The silent tail after 600 is checked too.
            const double attendu = i < 240 ? 0.0 : entree[(size_t) (i - 240)] * gain;
            ASSERT_NEAR (x[(size_t) i], attendu, 1e-6) << i;
        }
    }
}

TEST (Magnetophone11, LesLongsAppelsSontCoupesCommeDesAppelsSuccessifs)
{
    constexpr int bloc = 256, n = 3 * bloc + 5;
    Magnetophone11 une, quatre;
    une.preparer (48000, bloc, 2, 0);
    quatre.preparer (48000, bloc, 2, 0);
    const auto r = reglagesActifs();
    Stereo a (n), b (n);
    std::vector<float> ta ((size_t) n), tb ((size_t) n);
    une.traiter (a.pointeurs(), 2, n, r, ta.data());
    // Three blocks of 256 and a final 5. Audio, tassement array and all five meters must equal
    // those of a single 773-sample call.
    for (int debut : { 0, bloc, 2 * bloc, 3 * bloc })
        quatre.traiter (b.pointeurs (debut), 2, std::min (bloc, n - debut), r, tb.data() + debut);
    EXPECT_EQ (a.g, b.g);
    EXPECT_EQ (a.d, b.d);
    EXPECT_EQ (ta, tb);
    const Meters ma (une.mesures), mb (quatre.mesures);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (ma.valeurs[i], mb.valeurs[i]);
}

TEST (Magnetophone11, LaPreparationRevientALEtatInitial)
{
    const auto r = reglagesActifs();
    Magnetophone11 neuf, reutilise;
    neuf.preparer (48000, 512, 2, 0);
    // reutilise first runs at another rate, block size, channel count and request. Preparing it
    // again like neuf must erase all of that state.
    reutilise.preparer (44100, 300, 1, 1);
    Stereo bruit (4000);
    reutilise.traiter (bruit.pointeurs(), 2, 4000, r, nullptr);
    reutilise.preparer (48000, 512, 2, 0);

    Stereo a (3000), b (3000);
    neuf.traiter (a.pointeurs(), 2, 3000, r, nullptr);
    reutilise.traiter (b.pointeurs(), 2, 3000, r, nullptr);
    EXPECT_EQ (a.g, b.g);
    EXPECT_EQ (a.d, b.d);
}

TEST (Magnetophone11, LesReglagesHorsPlageAgissentCommeLeursBornes)
{
    struct Cas
    {
        Magnetophone11::Reglages hors, borne;
    };
    auto avec = [] (float drive, float grain, float pleurage, float sortie) {
        Magnetophone11::Reglages r;
        r.drive = drive;
        r.grain = grain;
        r.pleurage = pleurage;
        r.sortie = sortie;
        return r;
    };
    // Below range, drive −30 acts as −12 and sortie 20 as 12. Above range, drive 40 acts as 24,
    // grain −5 as 0, pleurage 150 as 100 and sortie −20 as −12.
    for (const auto& [hors, borne] : { Cas { avec (-30, 30, 10, 20), avec (-12, 30, 10, 12) },
                                       Cas { avec (40, -5, 150, -20), avec (24, 0, 100, -12) } })
    {
        Magnetophone11 a, b;
        a.preparer (48000, 512, 2, 0);
        b.preparer (48000, 512, 2, 0);
        Stereo sa (2048), sb (2048);
        a.traiter (sa.pointeurs(), 2, 2048, hors, nullptr);
        b.traiter (sb.pointeurs(), 2, 2048, borne, nullptr);
        EXPECT_EQ (sa.g, sb.g);
        EXPECT_EQ (sa.d, sb.d);
    }
}

TEST (Magnetophone11, LeSilenceSeLitSansTassement)
{
    Magnetophone11 m;
    m.preparer (48000, 512, 2, 0);
    // t is prefilled with −1, so every sample must actually be written with 0.
    std::vector<float> g (2048, 0.0f), d (2048, 0.0f), t (2048, -1.0f);
    float* c[2] = { g.data(), d.data() };
    m.traiter (c, 2, 2048, reglagesActifs(), t.data());
    for (float v : t)
        ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (m.mesures.tassement.load(), 0.0f);
    EXPECT_EQ (m.mesures.vitesse.load(), 0.0f);
    for (float v : g)
        ASSERT_EQ (v, 0.0f);
}

TEST (Magnetophone11, UnDriveFortTasseEtGardeLaSonie)
{
    Magnetophone11 m;
    m.preparer (48000, 512, 2, 0);
    auto r = reglagesActifs();
    r.pleurage = 0.0f;
    r.sortie = 0.0f;
    r.drive = 24.0f;
    constexpr int n = 48000;
    // Peak √2·10^−0.9 gives an RMS of 10^−0.9, the same −18 dB level as the compensation test
    // signal.
    Stereo s (n, std::sqrt (2.0) * std::pow (10.0, -0.9));
    const Stereo entree = s;
    std::vector<float> t ((size_t) n);
    for (int debut = 0; debut < n; debut += 512)
        m.traiter (s.pointeurs (debut), 2, std::min (512, n - debut), r, t.data() + debut);

    EXPECT_GT (m.mesures.tassement.load(), 1.0f);
    // The vitesse meter is tassement divided by 6, capped at 1.
    EXPECT_FLOAT_EQ (m.mesures.vitesse.load(), std::min (m.mesures.tassement.load() / 6.0f, 1.0f));

    // Loudness of the last half second against the input: within a few dB.
    double ee = 0.0, es = 0.0;
    for (int i = n / 2; i < n; ++i)
    {
        ee += (double) entree.g[(size_t) i] * entree.g[(size_t) i];
        es += (double) s.g[(size_t) i] * s.g[(size_t) i];
    }
    EXPECT_NEAR (10.0 * std::log10 (es / ee), 0.0, 3.0);
    // niveauGauche must match the mean power of the left output over the last half second, in dB,
    // to within 1 dB.
    EXPECT_NEAR (m.mesures.niveauGauche.load(), 10.0f * (float) std::log10 (es / (n / 2)), 1.0f);
}

TEST (Magnetophone11, LeMoteurMonoEcritUnNiveauSurLesDeuxVumetresEtLaisseLesCanauxEnPlus)
{
    Magnetophone11 m;
    m.preparer (48000, 512, 1, 0);
    Stereo s (1024);
    const Stereo avant = s;
    // Given two channels, the mono engine processes only the first. It leaves the right untouched
    // and writes the same level to both meters.
    m.traiter (s.pointeurs(), 2, 1024, reglagesActifs(), nullptr);
    EXPECT_NE (s.g, avant.g);
    EXPECT_EQ (s.d, avant.d);
    EXPECT_EQ (m.mesures.niveauGauche.load(), m.mesures.niveauDroite.load());
    EXPECT_GT (m.mesures.niveauGauche.load(), -60.0f);
}

TEST (Magnetophone11, LeTableauDeTassementNeChangePasLeSon)
{
    Magnetophone11 a, b;
    a.preparer (48000, 512, 2, 0);
    b.preparer (48000, 512, 2, 0);
    Stereo sa (1500), sb (1500);
    // Passing a tassement array changes neither the audio nor the tassement meter.
    std::vector<float> t (1500);
    a.traiter (sa.pointeurs(), 2, 1500, reglagesActifs(), t.data());
    b.traiter (sb.pointeurs(), 2, 1500, reglagesActifs(), nullptr);
    EXPECT_EQ (sa.g, sb.g);
    EXPECT_EQ (a.mesures.tassement.load(), b.mesures.tassement.load());
}

TEST (Magnetophone11, TrenteIpsDeplaceLaBosseDeTete)
{
    // The 15 ips chain lifts 55 Hz; switching to 30 ips half-way changes that tone's level.
    auto niveau = [] (bool vers30) {
        Magnetophone11 m;
        // 480-sample blocks at −12 dB drive on a 55 Hz tone. Speed switches at sample 24000, and
        // energy is taken over the last 8000 samples; the two runs must differ by more than 0.5
        // dB.
        m.preparer (48000, 480, 1, 0);
        Magnetophone11::Reglages r;
        r.drive = -12.0f;
        std::vector<float> x (48000);
        for (int i = 0; i < 48000; ++i)
            x[(size_t) i] = (float) (0.05 * std::sin (2 * pi * 55.0 * i / 48000.0));
        for (int debut = 0; debut < 48000; debut += 480)
        {
            r.vitesse30 = vers30 && debut >= 24000;
            float* p = x.data() + debut;
            m.traiter (&p, 1, 480, r, nullptr);
        }
        double e = 0.0;
        for (int i = 40000; i < 48000; ++i)
            e += (double) x[(size_t) i] * x[(size_t) i];
        return e;
    };
    EXPECT_GT (std::abs (10.0 * std::log10 (niveau (true) / niveau (false))), 0.5);
}

TEST (Magnetophone11, LePoidsDeVitesseGlisseLineairementSurTrenteMillisecondes)
{
    Magnetophone11 m;
    m.preparer (48000, 2048, 1, 0);
    Magnetophone11::Reglages r;
    std::vector<float> x (2048, 0.0f);
    float* p = x.data();
    m.traiter (&p, 1, 2048, r, nullptr); // starts at 15 ips: weight 0 at once
    EXPECT_EQ (AccesEssaisMagnetophone11::rampeVitesse (m)[0], 0.0f);

    r.vitesse30 = true;
    m.traiter (&p, 1, 2048, r, nullptr);
    const auto& w = AccesEssaisMagnetophone11::rampeVitesse (m);
    // The weight after sample i is (i + 1)/1440, so it rises over 1440 samples, 30 ms at 48 kHz:
    // index 719 gives 0.5, and it holds at 1 from index 1441 on.
    for (int i : { 0, 359, 719, 1079 })
        EXPECT_NEAR (w[(size_t) i], (i + 1) / 1440.0, 1e-5) << i;
    EXPECT_LT (w[1437], 1.0f);
    for (int i = 1441; i < 2048; ++i)
        ASSERT_EQ (w[(size_t) i], 1.0f) << i;

    r.vitesse30 = false; // and back down, as linearly
    m.traiter (&p, 1, 2048, r, nullptr);
    // Going back down is just as linear: 0.5 at index 719 and 0 by index 1500.
    EXPECT_NEAR (AccesEssaisMagnetophone11::rampeVitesse (m)[719], 0.5, 1e-5);
    EXPECT_EQ (AccesEssaisMagnetophone11::rampeVitesse (m)[1500], 0.0f);
}
