/*
 * Checks that the two-lane `Paire` and four-lane float vector forms give each lane exactly the
 * bits of the scalar code. This covers the filter sections, the soft limiter with pre-shaping, and
 * every arithmetic, comparison, selection and shuffle operation of `Voies` and `VoiesPortables`.
 * It also checks that a stereo engine's left channel equals a mono engine's output. Comparisons go
 * through bit patterns so that signed zeros and NaN are told apart.
 */
#include "engine/EtageSaturation.h"
#include "engine/PaireCanaux.h"
#include "engine/TablesBande.h"

#include "MagnetophoneEssai.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace korvane;

// The two-lane steps must give each channel exactly what the scalar steps give it.

TEST (PaireCanaux, LesSectionsDonnentAChaqueVoieLeResultatScalaireAuBitPres)
{
    // The two lanes get unlike filter kinds and coefficients, so a lane form that mixed up or
    // shared coefficients would show.
    Biquad g, d;
    g.cloche (55.0, 1.1, 2.5, 48000.0);
    d.plateauAigu (7000.0, -2.0, 48000.0);
    PremierOrdre pg, pd;
    pg.emphase (50e-6, 50e-6 / 3.1622776601683795, 48000.0, 1.0);
    pd.passeHaut (5000.0, 48000.0);
    auto bq = BiquadPaire::de (g, d);
    auto po = PremierOrdrePaire::de (pg, pd);

    // A fixed seed keeps the random inputs, and any failure, reproducible.
    std::mt19937 gen (3);
    std::uniform_real_distribution<double> u (-2.0, 2.0);
    // The scalar sections run beside the pair, so both states advance in step and every output
    // must match exactly.
    for (int i = 0; i < 5000; ++i)
    {
        const double xg = u (gen), xd = u (gen);
        const Paire y = bq.traiter (Paire::de (xg, xd));
        ASSERT_EQ (y.voie0(), g.traiter (xg));
        ASSERT_EQ (y.voie1(), d.traiter (xd));
        const Paire z = po.traiter (Paire::de (xg, xd));
        ASSERT_EQ (z.voie0(), pg.traiter (xg));
        ASSERT_EQ (z.voie1(), pd.traiter (xd));
    }
    Biquad g2, d2;
    // `rendre` copies the pair's state back into two scalar sections. After 5000 samples their
    // delay states must equal those of the scalar run.
    bq.rendre (g2, d2);
    EXPECT_EQ (g2.z1, g.z1);
    EXPECT_EQ (d2.z2, d.z2);
}

TEST (PaireCanaux, LimiteurEtPreformageDonnentAChaqueVoieLeResultatScalaireAuBitPres)
{
    std::mt19937 gen (4);
    std::uniform_real_distribution<double> u (-60.0, 60.0);
    double lfg = 0.0, lfd = 0.0;
    Paire lf = Paire::de (0.0, 0.0);
    // A one-pole coefficient of the form 1 − e^(−x/(8·48000)), the same form the later limiter
    // tests call the engine's.
    const double a = 1.0 - std::exp (-376.99111843077515 / (8 * 48000.0));
    for (int i = 0; i < 20000; ++i)
    {
        // The left lane is scaled to ±1.2 except on every seventh sample, so the limiter sees
        // quiet and loud input in turn. The right lane always spans ±60.
        const double xg = u (gen) * (i % 7 == 0 ? 1.0 : 0.02), xd = u (gen);
        const double echelle = 4.1, w = 0.0082;
        const Paire v =
            limiteurEtPreformage (Paire::de (xg, xd), lf, Paire (a), Paire (creteZeroVu), Paire (echelle), Paire (w));
        // The expected lane is the scalar limiter, scaled by `creteZeroVu` and `echelle`, then
        // pre-shaped with `w`. `lfg` and `lfd` carry the scalar state across iterations as `lf`
        // does for the pair.
        ASSERT_EQ (v.voie0(), preformagePair (limiteurDoux (xg, lfg, a) * creteZeroVu * echelle, w));
        ASSERT_EQ (v.voie1(), preformagePair (limiteurDoux (xd, lfd, a) * creteZeroVu * echelle, w));
    }
}

TEST (PaireCanaux, LeMoteurStereoDonneASonPremierCanalCeQueDonneLeMoteurMono)
{
    using namespace essaiMagnetophone;
    for (int ecoute : { 1, 2, 3 })
        for (double fs : { 48000.0, 96000.0 })
        {
            SCOPED_TRACE (testing::Message() << "mode " << ecoute << ", " << fs << " Hz");
            auto stereo = prepare (fs, 512, 2), mono = prepare (fs, 512, 1);
            // Modes 1, 2 and 3 get speed indices 2, 3 and 1, so each mode meets a different speed.
            auto r = mode (ecoute, 1 + ecoute % 3);
            r.drive = 9.0f;
            r.pleurage = 50.0f;
            r.grain = 70.0f;
            auto s = bruitBlanc (6000, 0.7f, 9);
            std::vector<float> seul = s.g;
            stereo->traiter (s.p(), 2, 6000, r, nullptr);
            // The mono engine gets one channel and a null second pointer. Its left output must
            // equal the stereo engine's left output bit for bit.
            float* p[2] = { seul.data(), nullptr };
            mono->traiter (p, 1, 6000, r, nullptr);
            EXPECT_EQ (s.g, seul);
        }
}

namespace
{
// Compares bit patterns instead of values: == would treat 0 and −0 as equal and fail on NaN ==
// NaN.
std::uint64_t bitsDe (double x)
{
    std::uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}
std::uint32_t bitsDe (float x)
{
    std::uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

/** Values where a lane form could go wrong: signed zeros, the extremes, NaN, infinities. */
template <typename T>
std::vector<T> valeursDEssai (std::mt19937& gen)
{
    using L = std::numeric_limits<T>;
    // Ten edge values come first, then 200 uniform values in [−100, 100).
    std::vector<T> v { T (0),           -T (0),    T (1),         T (-2.5),       L::min(),
                       L::denorm_min(), -L::max(), L::infinity(), -L::infinity(), L::quiet_NaN() };
    std::uniform_real_distribution<T> u (T (-100), T (100));
    for (int i = 0; i < 200; ++i)
        v.push_back (u (gen));
    return v;
}
} // namespace

TEST (Voies, LaFormeDuProcesseurEtLaFormePortableDonnentLesBitsDuCalculScalaire)
{
    // Every operation of both lane types, lane by lane, against one IEEE operation per lane;
    // where the register form is compiled (x86), it and the portable form are both checked.
    std::mt19937 gen (21);
    const auto d = valeursDEssai<double> (gen);
    auto voie = [] (auto x, int i) { return i == 0 ? x.voie0() : x.voie1(); };
    for (size_t i = 0; i + 1 < d.size(); ++i)
    {
        // `a0` walks forward and `a1` backward, while `b0` and `b1` stride by 7 and by 13 with an
        // offset of 5 modulo the size. Each edge value thus meets many different partners in both
        // lanes.
        const double a0 = d[i], a1 = d[d.size() - 1 - i], b0 = d[(i * 7) % d.size()], b1 = d[(i * 13 + 5) % d.size()];
        auto verifier = [&] (auto type) {
            using V = decltype (type);
            const V a = V::de (a0, a1), b = V::de (b0, b1);
            const double ga[2] = { a0, a1 }, gb[2] = { b0, b1 };
            for (int l = 0; l < 2; ++l)
            {
                SCOPED_TRACE (testing::Message() << ga[l] << " " << gb[l] << " lane " << l);
                ASSERT_EQ (bitsDe (voie (a + b, l)), bitsDe (ga[l] + gb[l]));
                ASSERT_EQ (bitsDe (voie (a - b, l)), bitsDe (ga[l] - gb[l]));
                ASSERT_EQ (bitsDe (voie (a * b, l)), bitsDe (ga[l] * gb[l]));
                ASSERT_EQ (bitsDe (voie (a / b, l)), bitsDe (ga[l] / gb[l]));
                ASSERT_EQ (bitsDe (voie (racine (a), l)), bitsDe (std::sqrt (ga[l])));
                ASSERT_EQ (bitsDe (voie (valeurAbsolue (a), l)), bitsDe (std::abs (ga[l])));
                // A comparison yields a mask whose bit l is set when lane l holds true.
                ASSERT_EQ (((a < b).bits() >> l) & 1, ga[l] < gb[l] ? 1 : 0);
                ASSERT_EQ (((a <= b).bits() >> l) & 1, ga[l] <= gb[l] ? 1 : 0);
                ASSERT_EQ (((a > b).bits() >> l) & 1, ga[l] > gb[l] ? 1 : 0);
                // `choisir` takes lane l from the first operand where the mask bit is set, else
                // from the second, matching the scalar ternary.
                ASSERT_EQ (bitsDe (voie (choisir (a < b, a, b), l)), bitsDe (ga[l] < gb[l] ? ga[l] : gb[l]));
                ASSERT_EQ (bitsDe (voie (a.parVoie ([] (double x) { return x * 3.0 + 1.0; }), l)),
                           bitsDe (ga[l] * 3.0 + 1.0));
            }
            double ecrit[2];
            V::lire (ga).ecrire (ecrit);
            ASSERT_EQ (bitsDe (ecrit[0]), bitsDe (a0));
            ASSERT_EQ (bitsDe (ecrit[1]), bitsDe (a1));
            // Lane 0's word is zero on every third i, else a single bit at position i mod 64. Lane
            // 1's word is zero on even i, else all ones. Any non-zero word must set that lane's
            // mask bit.
            const std::uint64_t mots[2] = { i % 3 == 0 ? 0u : std::uint64_t { 1 } << (i % 64),
                                            i % 2 == 0 ? 0u : ~0ull };
            ASSERT_EQ (V::masque (mots).bits(), (mots[0] != 0 ? 1 : 0) | (mots[1] != 0 ? 2 : 0));
        };
        // The same checks are instantiated for the register type and the portable type.
        verifier (Voies<double> {});
        verifier (VoiesPortables<double> {});
    }

    const auto f = valeursDEssai<float> (gen);
    // `i + 4 < size` keeps four readable floats behind both `p` and `q`. `q` starts four from the
    // end and walks backward.
    for (size_t i = 0; i + 4 < f.size(); ++i)
    {
        const float* p = f.data() + i;
        const float* q = f.data() + f.size() - 4 - i;
        auto verifier = [&] (auto type) {
            using V = decltype (type);
            float r[4];
            auto egal = [&] (V x, std::initializer_list<float> attendu) {
                x.ecrire (r);
                int k = 0;
                for (float e : attendu)
                    ASSERT_EQ (bitsDe (r[k++]), bitsDe (e)) << "lane " << k - 1;
            };
            const V a = V::lire (p), b = V::de (q[0], q[1], q[2], q[3]);
            egal (a + b, { p[0] + q[0], p[1] + q[1], p[2] + q[2], p[3] + q[3] });
            egal (a - b, { p[0] - q[0], p[1] - q[1], p[2] - q[2], p[3] - q[3] });
            egal (a * b, { p[0] * q[0], p[1] * q[1], p[2] * q[2], p[3] * q[3] });
            // `basPuisHaut` keeps lanes 0–1 of `a` and takes lanes 2–3 of `b`. `hautEnBas` copies
            // the upper pair into both halves.
            egal (a.basPuisHaut (b), { p[0], p[1], q[2], q[3] });
            egal (a.hautEnBas(), { p[2], p[3], p[2], p[3] });
            egal (V::paireDoublee (p), { p[0], p[1], p[0], p[1] });
            egal (V::paireDoublee (q[1], q[2]), { q[1], q[2], q[1], q[2] });
            egal (V::entrelacer (p, q), { p[0], q[0], p[1], q[1] });
            ASSERT_EQ (bitsDe (a.voie0()), bitsDe (p[0]));
            ASSERT_EQ (bitsDe (a.voie1()), bitsDe (p[1]));
            // The 9.0 sentinel in `bas[2]` shows that `ecrireBas` writes only two floats.
            // `ecrireParCanal` sends even lanes to the first array and odd lanes to the second.
            float bas[3] = { 9.0f, 9.0f, 9.0f }, g[2], dd[2];
            a.ecrireBas (bas);
            ASSERT_EQ (bitsDe (bas[1]), bitsDe (p[1]));
            ASSERT_EQ (bas[2], 9.0f);
            a.ecrireParCanal (g, dd);
            ASSERT_EQ (bitsDe (g[1]), bitsDe (p[2]));
            ASSERT_EQ (bitsDe (dd[0]), bitsDe (p[1]));
            ASSERT_EQ (bitsDe (dd[1]), bitsDe (p[3]));
        };
        verifier (Voies<float> {});
        verifier (VoiesPortables<float> {});
    }
}

TEST (PaireCanaux, LeLimiteurAuReposDonneLesBitsDeSaFormule)
{
    // Zeros of both signs in the input and the low-frequency state, with the coefficient
    // of the engine and 0; one lane at rest and the other not; then a sample that moves.
    const double zeros[2] = { 0.0, -0.0 };
    // Coefficient 0 and the engine-form coefficient are tried with zeros of both signs in the
    // input and in the state. `autre` puts the second lane's state at −0, a tiny value or 0.5, so
    // one lane can rest while the other cannot.
    for (double a : { 0.0, 1.0 - std::exp (-376.99111843077515 / (8 * 48000.0)) })
        for (double x : zeros)
            for (double etat : zeros)
                for (double autre : { -0.0, 1e-300, 0.5 })
                {
                    double lf = etat, lfFormule = etat;
                    ASSERT_EQ (bitsDe (limiteurDoux (x, lf, a)), bitsDe (limiteurDouxCalcule (x, lfFormule, a)));
                    ASSERT_EQ (bitsDe (lf), bitsDe (lfFormule));
                    Paire lfPaire = Paire::de (etat, autre), lfPaireFormule = lfPaire;
                    // The lanes get `x` and `−x`, so one lane sees each sign of zero when the
                    // other sees the opposite.
                    const Paire v = limiteurDoux (Paire::de (x, -x), lfPaire, Paire (a)),
                                w = limiteurDouxCalcule (Paire::de (x, -x), lfPaireFormule, Paire (a));
                    for (int voie : { 0, 1 })
                    {
                        ASSERT_EQ (bitsDe (voie == 0 ? v.voie0() : v.voie1()),
                                   bitsDe (voie == 0 ? w.voie0() : w.voie1()));
                        ASSERT_EQ (bitsDe (voie == 0 ? lfPaire.voie0() : lfPaire.voie1()),
                                   bitsDe (voie == 0 ? lfPaireFormule.voie0() : lfPaireFormule.voie1()));
                    }
                    // A moving sample then runs from the states left behind. Here outputs are
                    // compared by value, and only the state by bits.
                    ASSERT_EQ (limiteurDoux (0.25, lf, a), limiteurDouxCalcule (0.25, lfFormule, a));
                    ASSERT_EQ (bitsDe (lf), bitsDe (lfFormule));
                }
}

TEST (PaireCanaux, LeLimiteurNestAuReposQueSiLEntreeEtLEtatLeSontTousDeux)
{
    // Each half of the condition alone: silence over a state that has not died away, and a
    // sample that moves over a state at zero; in one lane and in both.
    const double a = 1.0 - std::exp (-376.99111843077515 / (8 * 48000.0));
    // The first four cases have a silent input over a state that is not zero, down to ±1e-300. The
    // last four have a moving input, down to ±1e-300, over a zero state of matching sign.
    const std::pair<double, double> cas[] = {
        { 0.0, 0.5 },  { -0.0, -0.5 },  { 0.0, 1e-300 }, { 0.0, -1e-300 },
        { 0.25, 0.0 }, { -0.25, -0.0 }, { 1e-300, 0.0 }, { -1e-300, -0.0 },
    };
    for (const auto& [x, etat] : cas)
    {
        SCOPED_TRACE (std::to_string (x) + ", state " + std::to_string (etat));
        double lf = etat, lfFormule = etat;
        ASSERT_EQ (bitsDe (limiteurDoux (x, lf, a)), bitsDe (limiteurDouxCalcule (x, lfFormule, a)));
        ASSERT_EQ (bitsDe (lf), bitsDe (lfFormule));
        // The state is tried in lane 0 alone and in both lanes. The second lane's input is always
        // 0.0.
        for (const Paire lfDepart : { Paire::de (etat, 0.0), Paire::de (etat, etat) })
        {
            Paire lfPaire = lfDepart, lfPaireFormule = lfDepart;
            const Paire entree = Paire::de (x, 0.0);
            const Paire v = limiteurDoux (entree, lfPaire, Paire (a)),
                        w = limiteurDouxCalcule (entree, lfPaireFormule, Paire (a));
            ASSERT_EQ (bitsDe (v.voie0()), bitsDe (w.voie0()));
            ASSERT_EQ (bitsDe (v.voie1()), bitsDe (w.voie1()));
            ASSERT_EQ (bitsDe (lfPaire.voie0()), bitsDe (lfPaireFormule.voie0()));
            ASSERT_EQ (bitsDe (lfPaire.voie1()), bitsDe (lfPaireFormule.voie1()));
        }
    }
}
