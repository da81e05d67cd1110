// The slope the steps use against the slope term by term, over the whole range of the
// field and of the magnetisation: the series, exp and asymptote branches, their borders,
// and magnetisations beyond the short exp polynomial's range.
#include "engine/Hysteresis.h"
#include "engine_legacy/Hysteresis11.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace
{
/** Fields from −30 to 30, dense near the branch borders (on and on both sides of them). */
std::vector<double> champs()
{
    std::vector<double> h;
    for (int i = -3000; i <= 3000; ++i)
        h.push_back (i * 0.01 + 0.003);
    for (double borne : { 0.4, 20.0, 0.35, 20.05, 0.39, 20.01 })
        for (double signe : { 1.0, -1.0 })
            for (double decalage : { -0.02, -0.005, -1e-9, 0.0, 1e-9, 0.005, 0.02 })
            {
                const double x = signe * borne + decalage;
                h.insert (h.end(), { x, std::nextafter (x, 0.0), std::nextafter (x, 100.0) });
            }
    return h;
}

/** Magnetisations inside and beyond the saturation, and far beyond |0.01·m| = 0.02. */
const double aimantations[] = { -250.0, -3.0, -2.0, -1.2, -1.0, -0.7,  -0.3,  -0.01, 0.0,  1e-6,
                                0.2,    0.5,  0.93, 1.0,  1.5,  1.999, 2.001, 4.0,   250.0 };
} // namespace

TEST (PenteRapide, ExpDUnPetitArgumentADeuxUlpPres)
{
    for (int i = -2000; i <= 2000; ++i)
    {
        const double t = i * (limiteExpPetit / 2000.0);
        const double attendu = std::exp (t);
        EXPECT_NEAR (expPetit (t), attendu, 2.0 * DBL_EPSILON * attendu) << t;
    }
}

TEST (PenteRapide, LangevinEgaleLaFormeTermeATermeSurChaqueBranche)
{
    // L' ≥ 1/x² − …: both parts are compared to the scale of their terms (1 near 0, the
    // coth beside the exp branch), which is what rounding can reach.
    for (double H : champs())
        for (double m : aimantations)
        {
            const double x = H + 0.005 * m;
            const Langevin a = langevin (x), b = langevinRapide (x, m, eChampUtile (H));
            const double echelle = 1.0 + std::abs (1.0 / x);
            ASSERT_NEAR (b.valeur, a.valeur, 8.0 * DBL_EPSILON * echelle) << H << " " << m;
            ASSERT_NEAR (b.derivee, a.derivee, 8.0 * DBL_EPSILON * echelle * echelle) << H << " " << m;
        }
}

TEST (PenteRapide, LaPenteEgaleLaPenteLitteraleAuxArrondisPres)
{
    // The slope is a sum of positive terms (p/k ≥ 0, c·L' > 0) times a factor above 1, so
    // its rounding is relative to the size of those terms: 16 ulps covers the chain of some
    // twenty operations. Beside the exp branch's border both forms lose digits the same
    // way, in L = coth − 1/x (absolute, up to 1/|x|) and in L' = 1/x² − coth² + 1 (up to
    // 1/x²): the bound is 16 ulps of |s| + 1/k + c·(1 + 1/|x|)².
    double pire = 0.0;
    const auto verifier = [&pire] (const auto& h, const char* nom) {
        for (double H : champs())
            for (double m : aimantations)
                for (double sens : { 1.0, -1.0 })
                {
                    const double attendu = h.pente (m, H, sens);
                    const double obtenu = h.penteRapide (m, H, eChampUtile (H), sens);
                    const double r = 1.0 + 1.0 / std::abs (H + 0.005 * m);
                    const double echelle = std::abs (attendu) + 1.0 / h.ancrage() + h.c * r * r;
                    ASSERT_NEAR (obtenu, attendu, 16.0 * DBL_EPSILON * echelle)
                        << nom << " H " << H << " m " << m << " sens " << sens;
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
    std::printf ("worst slope error, in units of the bound's scale: %.3g (%.2f ulp)\n", pire, pire / DBL_EPSILON);
}
