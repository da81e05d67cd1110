// The slope the steps use against the slope term by term, over the whole range of the
// field and of the magnetisation: the series, exp and asymptote branches, their borders,
// and magnetisations beyond the exp branch's polynomial; and the inline exp it relies on.
#include "engine/Hysteresis.h"
#include "engine_legacy/Hysteresis11.h"

#include "HysteresisLitteral.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

using namespace korvane;

namespace
{
/** Fields from −30 to 30, dense near the branch borders (on and on both sides of them). */
std::vector<double> champs()
{
    std::vector<double> h;
    for (int i = -3000; i <= 3000; ++i)
        h.push_back (i * 0.01 + 0.003);
    for (double borne : { 0.4, 20.0, 0.35, 20.05, 0.39, 20.01, 0.41, 19.99 })
        for (double signe : { 1.0, -1.0 })
            for (double decalage : { -0.02, -0.005, -1e-9, 0.0, 1e-9, 0.005, 0.02 })
            {
                const double x = signe * borne + decalage;
                h.insert (h.end(), { x, std::nextafter (x, 0.0), std::nextafter (x, 100.0) });
            }
    return h;
}

/** Magnetisations inside and beyond the saturation, on and beside |μ| = 2 (where the exp
    branch leaves its polynomial), and far beyond. */
const double aimantations[] = { -250.0, -3.0, -2.001, -2.0, -1.999, -1.2, -1.0,  -0.7, -0.3,  -0.01, 0.0,
                                1e-6,   0.2,  0.5,    0.93, 1.0,    1.5,  1.999, 2.0,  2.001, 4.0,   250.0 };

double ulpsDe (double obtenu, double attendu)
{
    return std::abs (obtenu - attendu) / (std::abs (attendu) * DBL_EPSILON);
}
} // namespace

TEST (PenteRapide, ExpRapideAUnUlpPresSurToutSonDomaine)
{
    // Dense over the field's range (2η up to ±41), across every table entry and reduction
    // border, then out to ±700.
    double pire = 0.0;
    std::mt19937 generateur (7);
    std::uniform_real_distribution<double> loi (-700.0, 700.0);
    std::vector<double> x;
    for (int i = -410000; i <= 410000; ++i)
        x.push_back (i * 1e-4);
    for (int n = -1200; n <= 1200; ++n)
        for (double decalage : { -1e-12, 0.0, 1e-12 })
            x.push_back (n * 0.6931471805599453 / 64.0 + decalage); // the borders of r
    for (int i = 0; i < 200000; ++i)
        x.push_back (loi (generateur));
    for (double v : x)
    {
        const double e = ulpsDe (expRapide (v), std::exp (v));
        ASSERT_LE (e, 1.5) << v;
        pire = std::max (pire, e);
    }
    EXPECT_EQ (expRapide (0.0), 1.0);
    std::printf ("worst expRapide error: %.2f ulp (of std::exp)\n", pire);
}

TEST (PenteRapide, ExpChampResteFiniHorsDeSonDomaine)
{
    const double infini = std::numeric_limits<double>::infinity();
    for (double eta : { 20.5, 21.0, 1e300, infini })
    {
        EXPECT_EQ (expChamp (eta), expRapide (41.0)) << eta;
        EXPECT_EQ (expChamp (-eta), expRapide (-41.0)) << eta;
    }
    for (double eta : { -20.01, -0.39, 0.0, 0.39, 20.01 })
        EXPECT_EQ (expChamp (eta), expRapide (2.0 * eta)) << eta;
}

TEST (PenteRapide, LangevinMoinsEgaleLaFormeTermeATermeSurChaqueBranche)
{
    // q = L − μ and L′ against the literal function, to the scale of their terms: 1 and |μ|
    // near 0, and beside the exp branch the coth and 1/x that cancel in L and L′.
    for (double H : champs())
        for (double m : aimantations)
        {
            const double x = H + 0.005 * m;
            const litteral::Langevin a = litteral::langevin (x);
            const TermesLangevin b = langevinMoins (x, m, H);
            const double echelle = 1.0 + std::abs (1.0 / x);
            ASSERT_NEAR (b.q, a.valeur - m, 8.0 * DBL_EPSILON * (echelle + std::abs (m))) << H << " " << m;
            ASSERT_NEAR (b.derivee, a.derivee, 8.0 * DBL_EPSILON * echelle * echelle) << H << " " << m;
        }
}

TEST (PenteRapide, LaPenteEgaleLaPenteLitteraleAuxArrondisPres)
{
    // The slope is a sum of positive terms (p/k ≥ 0, c·L' > 0) times a factor above 1, so
    // its rounding is relative to the size of those terms: 16 ulps covers the chain of some
    // twenty operations. Beside the exp branch's border both forms lose digits the same
    // way, in L = coth − 1/x (absolute, up to 1/|x|) and in L' = 1/x² − coth² + 1 (up to
    // 1/x²): the bound is 16 ulps of |s| + 1/k + c·(1 + 1/|x|)². The slope is evaluated in
    // the frame of the field's direction, as the steps do: μ = sens·m, z = sens·x.
    // When q = sens·(L − m) is negative, u = q + √(q² + 0.0001) cancels in both forms and
    // carries about two ulps of |q|; the literal form multiplies that by 1/(2k), the steps'
    // form (which uses u² = 2q·u + 0.0001) by (1 + kc·|q|)/(2k). The extra 2 ulps of
    // kc·q²/k are nothing at reachable magnetisations (|q| ≤ 3: about one ulp) and matter
    // only for m far beyond saturation (m = 250: q ≈ −250).
    double pire = 0.0;
    const auto verifier = [&pire] (const auto& h, const char* nom) {
        litteral::Hysteresis litteral;
        litteral.k = h.ancrage();
        litteral.c = h.c;
        litteral.kc = h.kc;
        for (double H : champs())
            for (double m : aimantations)
                for (double sens : { 1.0, -1.0 })
                {
                    const double attendu = litteral.pente (m, H, sens);
                    const double x = H + 0.005 * m;
                    const double obtenu = h.penteSignee (sens * m, sens * x, sens * H).valeur();
                    const double r = 1.0 + 1.0 / std::abs (x);
                    const double echelle = std::abs (attendu) + 1.0 / h.ancrage() + h.c * r * r;
                    const double q = sens * (litteral::langevin (x).valeur - m);
                    const double annulation = q < 0.0 ? 2.0 * DBL_EPSILON * h.kc * q * q / h.ancrage() : 0.0;
                    ASSERT_NEAR (obtenu, attendu, 16.0 * DBL_EPSILON * echelle + annulation)
                        << nom << " H " << H << " m " << m << " sens " << sens;
                    if (std::abs (m) <= 10.0)
                        pire = std::max (pire, std::abs (obtenu - attendu) / echelle);
                }
    };
    for (auto [k, c] : { std::pair { 0.6, 0.9 }, std::pair { 0.8, 0.95 }, std::pair { 0.45, 0.72 } })
    {
        Hysteresis h;
        h.regler (k, c);
        verifier (h, "current");
        Hysteresis11 h11;
        h11.regler (0.6, c);
        verifier (h11, "legacy");
    }
    std::printf ("worst slope error for |m| <= 10, in units of the bound's scale: %.3g (%.2f ulp)\n", pire,
                 pire / DBL_EPSILON);
}
