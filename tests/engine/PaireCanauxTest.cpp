#include "engine/EtageSaturation.h"
#include "engine/PaireCanaux.h"
#include "engine/TablesBande.h"

#include "MagnetophoneEssai.h"

#include <gtest/gtest.h>

#include <random>

// The two-lane steps must give each channel exactly what the scalar steps give it.

TEST (PaireCanaux, LesSectionsDonnentAChaqueVoieLeResultatScalaireAuBitPres)
{
    Biquad g, d;
    g.cloche (55.0, 1.1, 2.5, 48000.0);
    d.plateauAigu (7000.0, -2.0, 48000.0);
    PremierOrdre pg, pd;
    pg.emphase (50e-6, 50e-6 / 3.1622776601683795, 48000.0, 1.0);
    pd.passeHaut (5000.0, 48000.0);
    auto bq = BiquadPaire::de (g, d);
    auto po = PremierOrdrePaire::de (pg, pd);

    std::mt19937 gen (3);
    std::uniform_real_distribution<double> u (-2.0, 2.0);
    for (int i = 0; i < 5000; ++i)
    {
        const double xg = u (gen), xd = u (gen);
        const Paire y = bq.traiter (Paire::de (xg, xd));
        ASSERT_EQ (y.gauche(), g.traiter (xg));
        ASSERT_EQ (y.droite(), d.traiter (xd));
        const Paire z = po.traiter (Paire::de (xg, xd));
        ASSERT_EQ (z.gauche(), pg.traiter (xg));
        ASSERT_EQ (z.droite(), pd.traiter (xd));
    }
    Biquad g2, d2;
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
    const double a = 1.0 - std::exp (-376.99111843077515 / (8 * 48000.0));
    for (int i = 0; i < 20000; ++i)
    {
        const double xg = u (gen) * (i % 7 == 0 ? 1.0 : 0.02), xd = u (gen);
        const double echelle = 4.1, w = 0.0082;
        const Paire v = limiteurEtPreformage (Paire::de (xg, xd), lf, Paire::les2 (a), Paire::les2 (creteZeroVu),
                                              Paire::les2 (echelle), Paire::les2 (w));
        ASSERT_EQ (v.gauche(), preformagePair (limiteurDoux (xg, lfg, a) * creteZeroVu * echelle, w));
        ASSERT_EQ (v.droite(), preformagePair (limiteurDoux (xd, lfd, a) * creteZeroVu * echelle, w));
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
            auto r = mode (ecoute, 1 + ecoute % 3);
            r.drive = 9.0f;
            r.pleurage = 50.0f;
            r.grain = 70.0f;
            auto s = bruitBlanc (6000, 0.7f, 9);
            std::vector<float> seul = s.g;
            stereo->traiter (s.p(), 2, 6000, r, nullptr);
            float* p[2] = { seul.data(), nullptr };
            mono->traiter (p, 1, 6000, r, nullptr);
            EXPECT_EQ (s.g, seul);
        }
}
