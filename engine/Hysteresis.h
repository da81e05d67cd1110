#pragma once

#include "engine/Voies.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvane
{
/** 2^(j/32) for j = 0 … 31, each the double nearest to it. */
inline constexpr double puissancesDeux32[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0, 0x1.172b83c7d517bp+0,
    0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0, 0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0,
    0x1.3dea64c123422p+0, 0x1.44e086061892dp+0, 0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0,
    0x1.6247eb03a5585p+0, 0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0, 0x1.ae89f995ad3adp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0, 0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0,
    0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};

/** 2^(n/32) from the low bits of `arrondi`, which hold the integer n (expRapide). */
inline double deuxPuissanceTrentedeuxiemes (double arrondi) noexcept
{
    std::uint64_t n;
    std::memcpy (&n, &arrondi, sizeof n);
    const std::uint64_t j = n & 31;
    std::uint64_t bits;
    std::memcpy (&bits, &puissancesDeux32[j], sizeof bits);
    bits += (n - j) << 47; // 2^(n/32), the exponent field moved by whole units
    double t;
    std::memcpy (&t, &bits, sizeof t);
    return t;
}

/** The same for each lane. */
template <typename V>
inline V deuxPuissanceTrentedeuxiemes (V arrondi) noexcept
{
    return arrondi.parVoie ([] (double a) { return deuxPuissanceTrentedeuxiemes (a); });
}

#if KORVANE_SSE2
inline VoiesSse<double> deuxPuissanceTrentedeuxiemes (VoiesSse<double> arrondi) noexcept
{
    const __m128i n = _mm_castpd_si128 (arrondi.v);
    const __m128i j = _mm_and_si128 (n, _mm_set1_epi64x (31));
    const __m128d t = _mm_loadh_pd (_mm_load_sd (&puissancesDeux32[_mm_cvtsi128_si32 (j)]),
                                    &puissancesDeux32[_mm_cvtsi128_si32 (_mm_unpackhi_epi64 (j, j))]);
    return VoiesSse<double> (
        _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (t), _mm_slli_epi64 (_mm_sub_epi64 (n, j), 47))));
}
#endif

/** exp(x) for |x| ≤ 700, within about one ulp, inline: a library call in the step saves
    and restores every vector register. x = (32·n + j)·ln 2/32 + r with |r| ≤ ln 2/64, and
    exp(x) = 2^n · 2^(j/32) · exp(r), the last by its Taylor polynomial of degree 6
    (truncation below 4e-18). Nothing guards the range: outside it the result is garbage,
    so callers clamp. Of one value or of each lane. */
template <typename T>
inline T expRapide (T x) noexcept
{
    constexpr double decalage = 0x1.8p52;                  // adding it rounds to an integer held in the low bits
    const T arrondi = x * 0x1.71547652b82fep+5 + decalage; // x·32/ln 2
    const T kd = arrondi - decalage;
    // ln 2/32 in two parts; the first has 21 zero bits, so kd times it is exact.
    const T r = (x - kd * 0x1.62e42fee00000p-6) - kd * 0x1.a39ef35793c76p-38;
    const T r2 = r * r;
    const T p = r + r2 * ((0.5 + r * (1.0 / 6.0)) + r2 * ((1.0 / 24.0 + r * (1.0 / 120.0)) + r2 * (1.0 / 720.0)));
    const T t = deuxPuissanceTrentedeuxiemes (arrondi);
    return t + t * p;
}

inline double bornerChamp (double v) noexcept
{
    v = v < -41.0 ? -41.0 : v;
    return v > 41.0 ? 41.0 : v;
}
template <typename V>
inline V bornerChamp (V v) noexcept
{
    v = choisir (v < -41.0, V (-41.0), v);
    return choisir (V (41.0) < v, V (41.0), v);
}

/** exp(2η) where the exp branch of langevinMoins may use it: with |μ| ≤ 2 that branch
    needs |η| ≤ 20.01. Beyond ±20.5 the value is that of ±20.5, only to stay finite. */
template <typename T>
inline T expChamp (T eta) noexcept
{
    return expRapide (bornerChamp (2.0 * eta));
}

/** q = L(z) − μ and L′(z), of one model (T = double) or of one per lane (Voies<double>). */
template <typename T>
struct TermesLangevinDe
{
    T q;
    T derivee;
};
using TermesLangevin = TermesLangevinDe<double>;

/** The series of langevinMoins. */
template <typename T>
inline TermesLangevinDe<T> langevinMoinsSerie (T z, T mu) noexcept
{
    const T y = z * z, y2 = y * y;
    const T l0 = 1.0 / 3.0 + y * (-1.0 / 45.0), l1 = 2.0 / 945.0 + y * (-1.0 / 4725.0),
            l2 = 2.0 / 93555.0 + y * (-1382.0 / 638512875.0);
    const T d0 = 1.0 / 3.0 + y * (-1.0 / 15.0), d1 = 2.0 / 189.0 + y * (-7.0 / 4725.0),
            d2 = 2.0 / 10395.0 + y * (-15202.0 / 638512875.0);
    return { (z * y2) * (l1 + y2 * l2) + (z * l0 - mu), d0 + y2 * (d1 + y2 * d2) };
}

inline double signeDe (double z) noexcept
{
    return z > 0.0 ? 1.0 : -1.0;
}

/** The asymptote of langevinMoins. */
template <typename T>
inline TermesLangevinDe<T> langevinMoinsAsymptote (T z, T mu) noexcept
{
    const T inverse = 1.0 / z;
    return { (signeDe (z) - inverse) - mu, inverse * inverse };
}

/** exp(2z) − 1 = e2η·exp(0.01·μ) − 1 from e = e2η, for |μ| ≤ 2. */
template <typename T>
inline T expMoinsUnPolynome (T e, T mu) noexcept
{
    const T c0 = e - 1.0, c1 = e * 0.01, c2 = e * (0.0001 / 2.0), c3 = e * (1e-6 / 6.0), c4 = e * (1e-8 / 24.0),
            c5 = e * (1e-10 / 120.0), c6 = e * (1e-12 / 720.0), c7 = e * (1e-14 / 5040.0);
    const T m2 = mu * mu, m4 = m2 * m2;
    return ((c0 + mu * c1) + m2 * (c2 + mu * c3)) + m4 * ((c4 + mu * c5) + m2 * (c6 + mu * c7));
}

/** The exp branch of langevinMoins from em1 = exp(2z) − 1. */
template <typename T>
inline TermesLangevinDe<T> langevinMoinsDepuisExp (T z, T mu, T em1) noexcept
{
    const T inverse = 1.0 / z;
    const T d = 2.0 / em1;
    return { d + ((1.0 - inverse) - mu), inverse * inverse - horsFusion (d * (2.0 + d)) };
}

/** The exp branch of langevinMoins. */
inline TermesLangevin langevinMoinsExp (double z, double mu, double eta) noexcept
{
    const double em1 = std::abs (mu) <= 2.0 ? expMoinsUnPolynome (expChamp (eta), mu) : expRapide (2.0 * z) - 1.0;
    return langevinMoinsDepuisExp (z, mu, em1);
}

/** (L(z) − μ, L′(z)) for the Langevin function L(x) = coth x − 1/x: its series below
    |z| = 0.4, its asymptote ±1 − 1/z beyond 20, exp in between, as the tests' literal
    model (tests/engine/HysteresisLitteral.h) computes them term by term, to rounding;
    arranged for a short dependent chain from μ and z, where z = η + 0.005·μ:
    - the series in Estrin's order, μ taken in by its last step;
    - in the exp branch, e2η = exp(2η) is computed beside the chain, so exp(2z) − 1 =
      e2η·exp(0.01·μ) − 1 is a polynomial in μ of degree 7 (truncation below 1e-18 for
      |μ| ≤ 2) whose coefficients carry e2η and the −1; beyond, plain exp; then
      coth z = 1 + d with d = 2/(exp(2z) − 1), L′ = 1/z² − d·(2 + d).
    The branch is the one |z| chooses; with |μ| ≤ 2, |z − η| ≤ 0.01, so away from the
    borders η alone gives it. η is known before the chain reaches z: a mispredicted
    branch is found out at once instead of after the chain, and does not throw away
    the other channel's work in flight. */
inline TermesLangevin langevinMoins (double z, double mu, double eta) noexcept
{
    if (std::abs (mu) <= 2.0)
    {
        const double ae = std::abs (eta);
        if (ae < 0.39)
            return langevinMoinsSerie (z, mu);
        if (ae > 0.41 && ae < 19.99)
            return langevinMoinsExp (z, mu, eta);
        if (ae > 20.01)
            return langevinMoinsAsymptote (z, mu);
    }
    const double az = std::abs (z);
    if (az < 0.4)
        return langevinMoinsSerie (z, mu);
    if (az > 20.0)
        return langevinMoinsAsymptote (z, mu);
    return langevinMoinsExp (z, mu, eta);
}

/** langevinMoins of one model per lane, each lane with its scalar bits. With |μ| ≤ 2 in
    every lane and no field near the asymptote's 20, each lane takes the series or the
    exp branch, as η alone chooses it, or |z| in the border band around 0.4: where all
    take one branch, that one for all of them; where some take one and some the other
    (η crossing 0.4 in one channel only), both for all lanes and each lane its own.
    Elsewhere (|μ| > 2, a field beyond 19.99: rare) each lane goes through the scalar
    code. */
template <typename V>
inline TermesLangevinDe<V> langevinMoinsVoies (V z, V mu, V eta) noexcept
{
    constexpr int toutes = (1 << V::nombre) - 1;
    const V ae = valeurAbsolue (eta);
    if (((valeurAbsolue (mu) <= 2.0) & (ae < 19.99)).bits() != toutes)
    {
        const TermesLangevin t0 = langevinMoins (z.voie0(), mu.voie0(), eta.voie0()),
                             t1 = langevinMoins (z.voie1(), mu.voie1(), eta.voie1());
        return { V::de (t0.q, t1.q), V::de (t0.derivee, t1.derivee) };
    }
    const auto serie = (ae < 0.39) | ((ae <= 0.41) & (valeurAbsolue (z) < 0.4));
    if (serie.bits() == toutes)
        return langevinMoinsSerie (z, mu);
    const TermesLangevinDe<V> tx = langevinMoinsDepuisExp (z, mu, expMoinsUnPolynome (expChamp (eta), mu));
    if (serie.bits() == 0)
        return tx;
    const TermesLangevinDe<V> ts = langevinMoinsSerie (z, mu);
    return { choisir (serie, ts.q, tx.q), choisir (serie, ts.derivee, tx.derivee) };
}

/** A slope s = u·facteur + terme, kept in parts so that the step can fold its own
    multiplier into them beside the chain. */
template <typename T>
struct PenteEnPartiesDe
{
    T u;       ///< q + √(q² + 0.0001), twice the smooth positive part
    T facteur; ///< (1/(2k) + q·kc/(2k))·(1 + 0.005·c·L′)
    T terme;   ///< (0.0001·kc/(4k) + c·L′)·(1 + 0.005·c·L′)

    T valeur() const noexcept { return u * facteur + terme; }
};
using PenteEnParties = PenteEnPartiesDe<double>;

/** The slope from the Langevin terms and the model's c, 1/(2k) and kc/(2k). */
template <typename T>
inline PenteEnPartiesDe<T> penteEnParties (TermesLangevinDe<T> l, T c, T demiSurK, T kcSurDeuxK) noexcept
{
    const T cl = c * l.derivee, g = 1.0 + 0.005 * cl;
    const T u = l.q + racine (l.q * l.q + 0.0001);
    return { u, g * (demiSurK + l.q * kcSurDeuxK), g * ((0.0001 * 0.5) * kcSurDeuxK + cl) };
}

//==============================================================================
/** Pinning constant k held in the record with its reciprocal, set per tape formula. A
    model with k fixed supplies its own empty policy with the same members, e.g. one whose
    surK (v) returns v·1.6666666666666667; its record is then {c, kc, M, x3, x2, x1}. */
struct AncrageReglable
{
    double k = 0.6;                       ///< pinning constant: width of the loop
    double inverseK = 1.6666666666666667; ///< 1/k, so the steps multiply instead of dividing

    double surK (double v) const noexcept { return v / k; }
    double foisInverseK (double v) const noexcept { return v * inverseK; }
    double ancrage() const noexcept { return k; }
    void fixerAncrage (double v) noexcept
    {
        k = v;
        inverseK = 1.0 / v;
    }
};

/** Magnetic hysteresis of the tape: the input is the applied field H, the output the
    magnetisation M, one sample late. Each segment between two inputs is integrated
    along H (midpoint rule, steps of at most 0.1, at most 64 of them) and split where
    the interpolated input turns, so the loop reverses at the true extremum.

    It belongs to the Jiles–Atherton family of ferromagnetic hysteresis models: the
    Langevin term L is the anhysteretic magnetisation (the curve without losses, of
    the field He = H + 0.005·M felt by the domains), k the pinning of domain walls that
    opens the loop, and c the fraction of the response that is reversible.

    A plain value; the pinning constant comes from the policy base, so the record of
    the current model is {k, 1/k, c, kc, M, x3, x2, x1}. Whoever changes k or c also
    sets 1/k and kc = 0.005/((1 − c)·k): regler does all three. */
template <class Ancrage>
struct ModeleHysteresis : Ancrage
{
    double c = 0.9;                      ///< reversible fraction
    double kc = 0.08333333333333334;     ///< 0.005/((1 − c)·k)
    double M = 0.0;                      ///< magnetisation
    double x3 = 0.0, x2 = 0.0, x1 = 0.0; ///< inputs three, two and one samples back

    /** Clears the magnetisation and the input history; keeps k, c, kc. */
    void reinitialiser() noexcept { M = x3 = x2 = x1 = 0.0; }

    /** Takes k (ignored by a fixed policy) and c with the matching kc. Moves of 1e-12 or
        less change nothing, so a smoothed value that has settled leaves kc untouched. */
    void regler (double kNouveau, double cNouveau) noexcept
    {
        if (std::abs (cNouveau - c) > 1e-12 || std::abs (kNouveau - this->ancrage()) > 1e-12)
        {
            this->fixerAncrage (kNouveau);
            c = cNouveau;
            kc = 0.005 / ((1.0 - c) * this->ancrage());
        }
    }

    /** The slope dM/dH at (m, H) for a field moving up (sens = +1) or down (−1):
        ((1 + kc·p)·p/k + c·L′)·(1 + 0.005·c·L′), L and L′ taken at x = H + 0.005·m, with
        q = sens·(L(x) − m) and p = (q + √(q² + 0.0001))/2 (term by term in the tests'
        literal model). Evaluated in the frame of the field's direction: μ = sens·m,
        z = sens·x, η = sens·H and e2η = expChamp (η). L is odd and L′ even, so
        q = sens·(L(x) − m) = L(z) − μ and no sign is multiplied on the chain. With
        u = q + √(q² + ε) (ε = 0.0001) the smooth positive part is p = u/2, and since
        u² = 2q·u + ε, p·(1/k + p·kc/k) = u·(1/(2k) + q·kc/(2k)) + ε·kc/(4k): after the
        square root, one multiply-add is left. */
    PenteEnParties penteSignee (double mu, double z, double eta) const noexcept
    {
        const TermesLangevin l = langevinMoins (z, mu, eta);
        return penteEnParties (l, c, this->foisInverseK (0.5), this->foisInverseK (0.5 * kc));
    }

    /** One input sample in, the magnetisation at the previous input out. */
    double traiter (double x) noexcept
    {
        if (auRepos (x))
        {
            decalerEntrees (x);
            return M;
        }
        Marche marche;
        marche.commencer (*this, avancerEntrees (x));
        while (marche.actif)
            marche.avancer();
        return M;
    }

    /** a.traiter (xa) and b.traiter (xb), with the same results, for two distinct
        models (the two channels): while both have steps to take, the k-th step of one
        and the k-th of the other are taken together, in the two lanes of one register
        (Voies<double>), each lane's arithmetic the scalar step's. */
    static void traiterDeux (ModeleHysteresis& a, double xa, double& ya, ModeleHysteresis& b, double xb,
                             double& yb) noexcept
    {
        const ConstantesDeux k = ConstantesDeux::de (a, b);
        Marche ma, mb;
        ma.commencer (a, a.avancerEntrees (xa));
        mb.commencer (b, b.avancerEntrees (xb));
        while (ma.actif && mb.actif)
            Marche::avancerDeux (ma, mb, k);
        while (ma.actif)
            ma.avancer();
        while (mb.actif)
            mb.avancer();
        ya = a.M;
        yb = b.M;
    }

    /** traiterDeux over n samples in a row: y[i] is what the i-th call would give (y may
        be x, overwritten in place). Each model goes through its own samples at its own
        pace, so one that needs more steps on a sample does not leave the other idle: a
        lane whose sample is done goes on with its next one while the other lane is still
        stepping. */
    static void traiterDeuxBloc (ModeleHysteresis& a, const double* xa, double* ya, ModeleHysteresis& b,
                                 const double* xb, double* yb, int n) noexcept
    {
        MarcheBloc ma (a, xa, ya, n), mb (b, xb, yb, n);
        if (ma.actif && mb.actif)
            MarcheBloc::avancerEnVoies (ma, mb, ConstantesDeux::de (a, b));
        while (ma.actif)
            ma.avancer();
        while (mb.actif)
            mb.avancer();
    }

    /** traiter on each of N distinct models, their steps interleaved so that the
        processor overlaps the models' chains. */
    template <std::size_t N>
    static void traiterEnsemble (ModeleHysteresis* const (&modeles)[N], const double (&entrees)[N],
                                 double (&sorties)[N]) noexcept
    {
        Marche marches[N];
        for (std::size_t i = 0; i < N; ++i)
            marches[i].commencer (*modeles[i], modeles[i]->avancerEntrees (entrees[i]));
        for (bool encore = true; encore;)
        {
            encore = false;
            for (auto& marche : marches)
                if (marche.actif)
                {
                    marche.avancer();
                    encore = true;
                }
        }
        for (std::size_t i = 0; i < N; ++i)
            sorties[i] = modeles[i]->M;
    }

private:
    /** The field path of one sample: one segment, or two meeting at the turning point. */
    struct Trajet
    {
        double points[3];
        int nombre;
    };

    /** No field drives the magnetisation far past the anhysteretic curve's ±1: beyond ±10 the
        integration has run away (a field too large for its 64 steps) and, finite or not, no
        ordinary field would bring it back. Like a non-finite one, it restarts at 0. */
    static constexpr double limiteAimantation = 10.0;
    static double zeroHorsBornes (double m) noexcept { return std::abs (m) <= limiteAimantation ? m : 0.0; }

    /** Both models' c, 1/(2k) and kc/(2k), one per lane, for the slope. */
    struct ConstantesDeux
    {
        Voies<double> c, demiSurK, kcSurDeuxK;

        static ConstantesDeux de (const ModeleHysteresis& a, const ModeleHysteresis& b) noexcept
        {
            using V = Voies<double>;
            return { V::de (a.c, b.c), V::de (a.foisInverseK (0.5), b.foisInverseK (0.5)),
                     V::de (a.foisInverseK (0.5 * a.kc), b.foisInverseK (0.5 * b.kc)) };
        }
    };

    /** The steps of one segment, in the frame of its direction: η = sens·H, a = |h|. */
    struct Segment
    {
        double eta = 0.0, a = 0.0, demi = 0.0, sens = 1.0;
        double a005 = 0.0, demi005 = 0.0; ///< 0.005·a and 0.005·a/2
        int restants = 0;

        bool ouvrir (double de, double vers) noexcept
        {
            const double delta = vers - de;
            if (delta == 0.0)
                return false;
            sens = delta > 0.0 ? 1.0 : -1.0;
            a = std::abs (delta);
            restants = 1;
            if (a > 0.1)
            {
                const double n = std::ceil (a / 0.1); // above 1 here, possibly infinite
                restants = n < 64.0 ? (int) n : 64;
                a = a / restants;
            }
            eta = sens * de;
            demi = a / 2.0;
            a005 = 0.005 * a;
            demi005 = 0.005 * demi;
            return true;
        }

        /** μ and z at the segment's start, from the magnetisation m. */
        void depart (double m, double& mu, double& z) const noexcept
        {
            mu = sens * m;
            z = eta + 0.005 * mu;
        }
    };

    /** Two models' μ and z, one per lane, the values on the steps' dependent chain; each
        step reads the segments' own values from the segments. */
    struct EnVoies
    {
        using V = Voies<double>;
        V mu, z;

        /** One step of each segment, g's in lane 0 and d's in lane 1, each lane's
            arithmetic the scalar step's. */
        void avancer (Segment& g, Segment& d, const ConstantesDeux& k) noexcept
        {
            const V eta = pasDe (mu, z, V::de (g.eta, d.eta), V::de (g.demi, d.demi), V::de (g.a, d.a),
                                 V::de (g.demi005, d.demi005), V::de (g.a005, d.a005),
                                 [&k] (V m, V x, V h) {
                return penteEnParties (langevinMoinsVoies (x, m, h), k.c, k.demiSurK, k.kcSurDeuxK);
            });
            g.eta = eta.voie0();
            d.eta = eta.voie1();
        }

        /** Lane L starts the segment s from the magnetisation m. */
        template <int L>
        void partir (const Segment& s, double m) noexcept
        {
            double muL, zL;
            s.depart (m, muL, zL);
            mu = mu.template avecVoie<L> (muL);
            z = z.template avecVoie<L> (zL);
        }
    };

    /** One model's progress along its path for this sample. The magnetisation a segment
        starts from is handed on as a value: read back from the model, it would wait for
        its own store on every segment. */
    struct Marche
    {
        ModeleHysteresis* modele = nullptr;
        Segment segment {};
        double mu = 0.0, z = 0.0;      ///< sens·M and sens·(H + 0.005·M) at the step's start
        double coude = 0.0, fin = 0.0; ///< the second segment, when the path turns
        bool actif = false, suite = false;

        /** The path t, from the model m's magnetisation or from `aimantation`. */
        void commencer (ModeleHysteresis& m, const Trajet& t) noexcept { commencer (m, t, m.M); }
        void commencer (ModeleHysteresis& m, const Trajet& t, double aimantation) noexcept
        {
            modele = &m;
            coude = t.points[1];
            fin = t.points[2];
            suite = t.nombre == 3;
            actif = ouvrir (t.points[0], coude, aimantation) || ouvrirSuite (aimantation);
        }

        bool ouvrirSuite (double aimantation) noexcept
        {
            const bool ouvert = suite && ouvrir (coude, fin, aimantation);
            suite = false;
            return ouvert;
        }

        bool ouvrir (double de, double vers, double aimantation) noexcept
        {
            if (! segment.ouvrir (de, vers))
                return false;
            segment.depart (aimantation, mu, z);
            return true;
        }

        void avancer() noexcept
        {
            modele->pas (mu, z, segment);
            if (--segment.restants == 0)
                finirSegment (mu);
        }

        /** The segment ends at μ = muFin: the model's magnetisation, which it returns, and
            the path's second segment if there is one. */
        double finirSegment (double muFin) noexcept
        {
            const double m = zeroHorsBornes (segment.sens * muFin);
            modele->M = m;
            actif = ouvrirSuite (m);
            return m;
        }

        /** a.avancer() and b.avancer(), the two steps in the two lanes of one register. */
        static void avancerDeux (Marche& a, Marche& b, const ConstantesDeux& k) noexcept
        {
            EnVoies e = enVoies (a, b);
            e.avancer (a.segment, b.segment, k);
            a.reprendre<0> (e);
            b.reprendre<1> (e);
            if (--a.segment.restants == 0)
                a.finirSegment (a.mu);
            if (--b.segment.restants == 0)
                b.finirSegment (b.mu);
        }

        static EnVoies enVoies (const Marche& g, const Marche& d) noexcept
        {
            using V = Voies<double>;
            return { V::de (g.mu, d.mu), V::de (g.z, d.z) };
        }

        /** μ and z from lane L. */
        template <int L>
        void reprendre (const EnVoies& e) noexcept
        {
            mu = e.mu.template voie<L>();
            z = e.z.template voie<L>();
        }
    };

    /** A march through n samples of x, the outputs to y, at sample i. */
    struct MarcheBloc : Marche
    {
        using Marche::actif, Marche::modele, Marche::mu, Marche::segment, Marche::z;

        const double* x;
        double* y;
        int i = 0, n;

        MarcheBloc (ModeleHysteresis& m, const double* entrees, double* sorties, int nombre) noexcept
            : x (entrees),
              y (sorties),
              n (nombre)
        {
            modele = &m;
            suivre (m.M);
        }

        /** From sample i on, with the magnetisation m: the outputs of the samples that do
            not move the field, then the first that does started; inactive once all n are
            done. */
        void suivre (double m) noexcept
        {
            while ((i = modele->passerRepos (x, y, i, n, m)) < n)
            {
                this->commencer (*modele, modele->avancerEntrees (x[i]), m);
                if (actif)
                    return;
                y[i++] = m;
            }
        }

        void avancer() noexcept
        {
            modele->pas (mu, z, segment);
            if (--segment.restants == 0)
                finirSegment (mu);
        }

        /** As the march's, and at the end of the sample its output and the next one. */
        double finirSegment (double muFin) noexcept
        {
            const double m = Marche::finirSegment (muFin);
            if (! actif)
            {
                y[i++] = m;
                suivre (m);
            }
            return m;
        }

        /** a and b through their blocks together, each step of both in the two lanes of
            one register (as avancerDeux), until one has no sample left; the other is then
            left to go on alone. Between steps μ and z stay in the registers: a lane
            whose segment ends takes its next one in that lane alone, each model at its own
            pace. */
        static void avancerEnVoies (MarcheBloc& a, MarcheBloc& b, const ConstantesDeux& k) noexcept
        {
            EnVoies e = Marche::enVoies (a, b);
            for (;;)
            {
                e.avancer (a.segment, b.segment, k);
                if (--a.segment.restants == 0)
                    a.template relancer<0> (e);
                if (--b.segment.restants == 0)
                    b.template relancer<1> (e);
                if (! (a.actif && b.actif))
                    break;
            }
            a.template reprendre<0> (e);
            b.template reprendre<1> (e);
        }

    private:
        /** Lane L's segment has ended: the march goes on, and if it opens a segment, the
            lane starts it. */
        template <int L>
        void relancer (EnVoies& e) noexcept
        {
            const double m = finirSegment (e.mu.template voie<L>());
            if (actif)
                e.template partir<L> (segment, m);
        }
    };

    /** One midpoint step from η over a (half of it demi, and both times 0.005): μ and z
        move to the step's end, whose η it returns. Each of M + s·h/2 and the next
        effective field is one multiply-add from the slope's u. */
    template <typename T, class Pente>
    static T pasDe (T& mu, T& z, T eta, T demi, T a, T demi005, T a005, const Pente& pente) noexcept
    {
        const T etaMilieu = eta + demi;
        const PenteEnPartiesDe<T> p1 = pente (mu, z, eta);
        const T muMilieu = (mu + demi * p1.terme) + p1.u * (demi * p1.facteur);
        const T zMilieu = ((etaMilieu + 0.005 * mu) + demi005 * p1.terme) + p1.u * (demi005 * p1.facteur);
        const PenteEnPartiesDe<T> p2 = pente (muMilieu, zMilieu, etaMilieu);
        const T etaFin = eta + a;
        z = ((etaFin + 0.005 * mu) + a005 * p2.terme) + p2.u * (a005 * p2.facteur);
        mu = (mu + a * p2.terme) + p2.u * (a * p2.facteur);
        return etaFin;
    }

    void pas (double& mu, double& z, Segment& s) const noexcept
    {
        s.eta = pasDe (mu, z, s.eta, s.demi, s.a, s.demi005, s.a005,
                       [this] (double m, double x, double h) { return penteSignee (m, x, h); });
    }

    /** A field that stayed put over the last segment and stays there with x: its path is
        empty (the segment has no length, and with x = x2 the curve has no turn in it), so
        the sample only shifts the history (where x may be −0 and the history +0). */
    bool auRepos (double x) const noexcept { return x == x1 && x1 == x2; }
    void decalerEntrees (double x) noexcept
    {
        x3 = x2;
        x2 = x1;
        x1 = x;
    }

    /** From sample i of x on, the samples at rest: each shifts the history, and y takes m,
        the magnetisation they leave alone. Returns the first sample that is not. Silence
        is such a run, kept in registers. */
    int passerRepos (const double* x, double* y, int i, int n, double m) noexcept
    {
        if (i == n || ! auRepos (x[i]))
            return i;
        double h3 = x3, h2 = x2, h1 = x1;
        for (; i < n && x[i] == h1; ++i)
        {
            h3 = h2;
            h2 = h1;
            h1 = x[i];
            y[i] = m;
        }
        x3 = h3;
        x2 = h2;
        x1 = h1;
        return i;
    }

    /** The field path of this sample from the input history, which it then shifts. */
    Trajet avancerEntrees (double x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        const double m0 = (x1 - x3) / 2.0;
        const double m1 = (x - x2) / 2.0;
        Trajet t { { x2, x1, 0.0 }, 2 };

        if (m0 * m1 < 0.0)
        {
            // Cubic Hermite curve of the segment; find where it turns.
            const double A = 2.0 * x2 - 2.0 * x1 + m0 + m1;
            const double B = 3.0 * x1 - 3.0 * x2 - 2.0 * m0 - m1;
            double u = -1.0;

            if (std::abs (A) < 1e-12)
            {
                if (std::abs (B) > 1e-15)
                    u = -m0 / (2.0 * B);
            }
            else
            {
                const double D = B * B - 3.0 * A * m0;
                if (D >= 0.0)
                {
                    const double r = std::sqrt (D);
                    u = (-B - r) / (3.0 * A);
                    if (! (u > 0.0 && u < 1.0))
                        u = (r - B) / (3.0 * A);
                }
            }

            if (! (u > 0.0 && u < 1.0))
                u = m0 / (m0 - m1);

            if (u > 0.0 && u < 1.0)
                t = { { x2, ((A * u + B) * u + m0) * u + x2, x1 }, 3 };
        }

        decalerEntrees (x);
        return t;
    }
};

/** The tape model of the current engine: k, c, kc, M, x3, x2, x1. */
using Hysteresis = ModeleHysteresis<AncrageReglable>;
} // namespace korvane
