#include "MagnetophoneEssai.h"
#include "support/AccesEssaisMagnetophone.h"

#include <gtest/gtest.h>

using namespace korvane;

using namespace essaiMagnetophone;

namespace
{
constexpr int thru = 0, entree = 1, synchro = 2, repro = 3;
using Acces = AccesEssaisMagnetophone;
} // namespace

TEST (MagnetophoneTraitement, ThruSansSurechantillonnageEstLEntreeRetardeeDe241EchantillonsAuBitPres)
{
    auto m = prepare (48000, 512, 2, 1);
    ASSERT_EQ (m->latence, 241);
    auto r = mode (thru);
    r.drive = 9.0f; // none of these may touch Thru
    r.output = -6.0f;
    r.lien = false;
    r.pleurage = 100.0f;
    auto s = bruitBlanc (4000, 0.9f);
    const auto entreeG = s.g, entreeD = s.d;
    traiter (*m, s, r, 300);
    for (int i = 0; i < s.taille(); ++i)
    {
        const float attenduG = i < 241 ? 0.0f : entreeG[(size_t) (i - 241)];
        const float attenduD = i < 241 ? 0.0f : entreeD[(size_t) (i - 241)];
        ASSERT_EQ (s.g[(size_t) i], attenduG) << i;
        ASSERT_EQ (s.d[(size_t) i], attenduD) << i;
    }
    EXPECT_EQ (m->mesures.vitesse.load(), 0.0f);
}

TEST (MagnetophoneTraitement, VitesseArretCommeThruEtIndiceDeVitesseGarde)
{
    auto m = prepare (48000, 512, 2, 1);
    auto s = bruitBlanc (2000, 0.5f);
    traiter (*m, s, mode (repro, 3), 512, 0, 512);
    EXPECT_EQ (m->mesures.vitesse.load(), 30.0f);

    // 30 ips chosen while bypassed, then Off: Off sounds as Thru, and the tape comes back
    // at 30 ips without a crossfade from another speed.
    auto off = prepare (48000, 512, 2, 1), reference = prepare (48000, 512, 2, 1);
    auto a = bruitBlanc (6000, 0.5f), b = a;
    traiter (*off, a, mode (thru, 3), 512, 0, 1024);
    traiter (*off, a, mode (repro, 0), 512, 1024, 3072);
    EXPECT_EQ (off->mesures.vitesse.load(), 0.0f);
    traiter (*off, a, mode (repro, 3), 512, 3072, 6000);
    traiter (*reference, b, mode (thru, 3), 512, 0, 3072);
    traiter (*reference, b, mode (repro, 3), 512, 3072, 6000);
    EXPECT_EQ (a.g, b.g);
    EXPECT_EQ (a.d, b.d);
}

TEST (MagnetophoneTraitement, LePremierTronconApresPreparationPartDesCibles)
{
    // Nothing ramps in from the initial values: the first chunk sounds exactly as an engine
    // that has long been at those settings (on silence, which leaves no state behind).
    for (int ecoute : { entree, synchro, repro })
    {
        SCOPED_TRACE (ecoute);
        auto r = mode (ecoute, 1);
        r.drive = 6.0f;
        r.output = 3.0f;
        r.lien = false;
        r.grain = 70.0f;
        r.bande = 3;
        auto neuf = prepare (48000), rode = prepare (48000);
        Stereo silence (48000);
        traiter (*rode, silence, r);
        auto a = sinus (4800, 1000, 0.1, 48000), b = a;
        traiter (*neuf, a, r);
        traiter (*rode, b, r);
        EXPECT_EQ (a.g, b.g);
        EXPECT_EQ (a.d, b.d);
    }
}

TEST (MagnetophoneTraitement, DeReproASyncUnFonduLineaireDe30ms)
{
    auto m = prepare (48000);
    auto s = sinus (48000, 300, 0.2, 48000);
    traiter (*m, s, mode (repro), 480, 0, 4800);
    // 1440 samples at 48 kHz, seen through three chunks of 480.
    for (int bloc = 0; bloc < 3; ++bloc)
    {
        traiter (*m, s, mode (synchro), 480, 4800 + 480 * bloc, 4800 + 480 * (bloc + 1));
        for (int j : { 0, 239, 479 })
            EXPECT_NEAR (Acces::tranche (*m).poidsSync[(size_t) j], (480 * bloc + j + 1) / 1440.0, 1e-6);
        EXPECT_EQ (Acces::tranche (*m).poidsBande[479], 1.0f);
    }
    traiter (*m, s, mode (synchro), 480, 6240, 6720);
    EXPECT_EQ (Acces::tranche (*m).poidsSync[0], 1.0f);
}

TEST (MagnetophoneTraitement, DeReproAThruLaBandeSEteintPuisRepartDEtatsEffaces)
{
    auto m = prepare (48000, 480);
    auto s = sinus (48000, 200, 0.8, 48000);
    traiter (*m, s, mode (repro), 480, 0, 9600);

    traiter (*m, s, mode (thru), 480, 9600, 10080);
    EXPECT_NEAR (Acces::tranche (*m).poidsBande[479], 1.0 - 480.0 / 1440.0, 1e-6);
    EXPECT_NEAR (Acces::tranche (*m).poidsThru[479], 480.0 / 1440.0, 1e-6);
    traiter (*m, s, mode (thru), 480, 10080, 11040);
    EXPECT_NEAR (Acces::tranche (*m).poidsBande[479], 0.0f, 1e-9);
    EXPECT_TRUE (Acces::etat (*m).bandeActive);
    traiter (*m, s, mode (thru), 480, 11040, 12000);
    EXPECT_FALSE (Acces::etat (*m).bandeActive); // stopped once faded out
    EXPECT_NE (Acces::canal (*m, 0).passeHaut8Sortie.z1, 0.0);

    // Back to Repro on silence: a cleared tape path writes nothing but zeros.
    Stereo silence (960);
    traiter (*m, silence, mode (repro), 480);
    EXPECT_TRUE (Acces::etat (*m).bandeActive);
    for (int ch : { 0, 1 })
        for (float v : Acces::canal (*m, ch).anneauBande)
            ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (Acces::canal (*m, 0).hysteresis.M, 0.0);
}

TEST (MagnetophoneTraitement, UneBandeQuiRepartSonneCommeUneBandeNeuve)
{
    // Driven hard on tape, then in Thru long enough for the tape path to stop: when the
    // tape comes back, every section, model and ring of it (the clean measuring twins
    // included) starts from silence, so it sounds and measures as a tape that never ran.
    // The witness took the same settings with the speed Off, so that the smoothed controls
    // and the head weighting followed the same course; the 5 s let the squash's peak
    // followers fall below anything a signal brings.
    for (int ecoute : { synchro, repro })
    {
        SCOPED_TRACE (ecoute);
        auto r = mode (ecoute);
        r.drive = 18.0f;
        r.grain = 80.0f;
        auto arrete = r;
        arrete.ips = 0;
        auto a = prepare (48000, 480), b = prepare (48000, 480);
        std::vector<float> tassement (240000);
        auto fortA = bruitBlanc (9600, 0.8f), fortB = fortA;
        a->traiter (fortA.p(), 2, 9600, r, tassement.data());
        b->traiter (fortB.p(), 2, 9600, arrete, tassement.data());
        for (auto* m : { a.get(), b.get() })
        {
            Stereo silence (240000);
            m->traiter (silence.p(), 2, 240000, mode (thru), tassement.data());
        }

        auto x = sinus (9600, 220, 0.7, 48000), y = x;
        std::vector<float> tassementA (9600), tassementB (9600);
        a->traiter (x.p(), 2, 9600, r, tassementA.data());
        b->traiter (y.p(), 2, 9600, r, tassementB.data());
        EXPECT_EQ (x.g, y.g);
        EXPECT_EQ (x.d, y.d);
        EXPECT_EQ (tassementA, tassementB);
        EXPECT_GT (*std::max_element (tassementA.begin(), tassementA.end()), 1.0f);
    }
}

TEST (MagnetophoneTraitement, LesLongsAppelsSontCoupesEnTronconsPrepares)
{
    auto long_ = prepare (48000, 256), morceaux = prepare (48000, 256);
    auto r = mode (repro);
    r.drive = 12.0f;
    r.pleurage = 40.0f;
    auto a = sinus (1000, 500, 0.5, 48000), b = a;
    std::vector<float> tassementA (1000, -1.0f), tassementB (1000, -1.0f);
    long_->traiter (a.p(), 2, 1000, r, tassementA.data());
    for (int debut : { 0, 256, 512, 768 })
    {
        float* p[2] = { b.g.data() + debut, b.d.data() + debut };
        morceaux->traiter (p, 2, std::min (256, 1000 - debut), r, tassementB.data() + debut);
    }
    EXPECT_EQ (a.g, b.g);
    EXPECT_EQ (a.d, b.d);
    EXPECT_EQ (tassementA, tassementB);
    EXPECT_GT (*std::max_element (tassementA.begin(), tassementA.end()), 0.0f);
    EXPECT_EQ (long_->mesures.niveauGauche.load(), morceaux->mesures.niveauGauche.load());
}

TEST (MagnetophoneTraitement, EchantillonsNonFinisTraitesCommeZero)
{
    for (int ecoute : { thru, entree, synchro, repro })
    {
        SCOPED_TRACE (ecoute);
        auto a = prepare (48000), b = prepare (48000);
        auto x = sinus (3000, 700, 0.4, 48000), y = x;
        for (int i : { 10, 500, 1500, 2999 })
        {
            x.g[(size_t) i] = std::numeric_limits<float>::quiet_NaN();
            x.d[(size_t) i] = i % 2 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            y.g[(size_t) i] = y.d[(size_t) i] = 0.0f;
        }
        traiter (*a, x, mode (ecoute));
        traiter (*b, y, mode (ecoute));
        EXPECT_EQ (x.g, y.g);
        EXPECT_EQ (x.d, y.d);
    }
}

TEST (MagnetophoneTraitement, SouffleDeLa456APlus6dBEt15ipsA81dBSousLaPleineEchelle)
{
    auto m = prepare (48000);
    auto r = mode (repro);
    r.bruit = true;
    Stereo s (48000 * 2);
    traiter (*m, s, r);
    EXPECT_NEAR (rmsDb (s.g, 24000, s.taille()), -81.0, 0.5);
    EXPECT_NEAR (rmsDb (s.d, 24000, s.taille()), -81.0, 0.5);

    // Uncorrelated channels, each generator continuing its own sequence.
    double produit = 0.0, gg = 0.0, dd = 0.0;
    for (int i = 24000; i < s.taille(); ++i)
    {
        produit += (double) s.g[(size_t) i] * s.d[(size_t) i];
        gg += (double) s.g[(size_t) i] * s.g[(size_t) i];
        dd += (double) s.d[(size_t) i] * s.d[(size_t) i];
    }
    EXPECT_LT (std::abs (produit) / std::sqrt (gg * dd), 0.1);
}

TEST (MagnetophoneTraitement, LeSouffleNAvancePasQuandIlEstCoupe)
{
    // Hiss switched on after 2048 or after 4096 samples without it: the same hiss, sample
    // for sample, as its generator and filters stand still while it is off.
    std::vector<float> souffles[2];
    for (int k = 0; k < 2; ++k)
    {
        auto m = prepare (48000);
        auto r = mode (repro);
        Stereo avant (2048 * (k + 1));
        traiter (*m, avant, r);
        r.bruit = true;
        Stereo s (9600);
        traiter (*m, s, r);
        souffles[k] = s.g;
    }
    EXPECT_EQ (souffles[0], souffles[1]);
    EXPECT_GT (rmsDb (souffles[0], 4800, 9600), -100.0);
}

TEST (MagnetophoneTraitement, LinkGardeLeNiveauQuandLeDriveMonte)
{
    for (int ecoute : { entree, repro })
    {
        SCOPED_TRACE (ecoute);
        double niveaux[2];
        for (int k = 0; k < 2; ++k)
        {
            auto m = prepare (48000);
            auto r = mode (ecoute);
            r.drive = k == 0 ? 0.0f : 12.0f;
            auto s = sinus (24000, 1000, 0.005, 48000); // far below saturation
            traiter (*m, s, r);
            niveaux[k] = rmsDb (s.g, 12000, 24000);
        }
        EXPECT_NEAR (niveaux[1], niveaux[0], 0.3);
    }

    // Without the link the drive comes through.
    double niveaux[2];
    for (int k = 0; k < 2; ++k)
    {
        auto m = prepare (48000);
        auto r = mode (entree);
        r.lien = false;
        r.drive = k == 0 ? 0.0f : 12.0f;
        auto s = sinus (24000, 1000, 0.005, 48000);
        traiter (*m, s, r);
        niveaux[k] = rmsDb (s.g, 12000, 24000);
    }
    EXPECT_NEAR (niveaux[1] - niveaux[0], 12.0, 0.3);
}

TEST (MagnetophoneTraitement, UnSinusAZeroVuRevientDeLaBandePresDeSonNiveau)
{
    for (int ips : { 1, 2, 3 })
    {
        SCOPED_TRACE (ips);
        auto m = prepare (48000);
        auto s = sinus (24000, 1000, creteZeroVu, 48000);
        traiter (*m, s, mode (repro, ips));
        EXPECT_NEAR (rmsDb (s.g, 12000, 24000), -18.0, 1.5);
        EXPECT_NEAR (m->mesures.niveauGauche.load(), -18.0f, 1.5f);
        EXPECT_LT (m->mesures.niveauDroite.load(), m->mesures.niveauGauche.load());
    }
}

TEST (MagnetophoneTraitement, MemePleurageDepuisLaMemeRemiseAZero)
{
    auto r = mode (repro, 1);
    r.pleurage = 100.0f;
    auto a = prepare (48000);
    auto x = sinus (30000, 1000, 0.1, 48000);
    auto x0 = x;
    traiter (*a, x, r);
    EXPECT_NE (Acces::modulation (*a).cibleDerive, 0.0); // a drift target was drawn after 0.25 s

    a->reinitialiser();
    auto y = x0;
    traiter (*a, y, r);
    EXPECT_EQ (x.g, y.g);

    auto sansPleurage = prepare (48000);
    auto z = x0;
    r.pleurage = 0.0f;
    traiter (*sansPleurage, z, r);
    EXPECT_NE (x.g, z.g);
}

TEST (MagnetophoneTraitement, UnPleurageExtremeResteDansLAnneau)
{
    // 100 % at 7.5 ips with the drift held at ±1 asks for 240 ± 336 samples of delay,
    // beyond both ends of the 512-sample ring. The read stops at 503 and at 8 samples
    // back: the output is then the wow-free output moved by exactly that much.
    struct Cas
    {
        double derive;
        int decalage;
    };
    for (auto cas : { Cas { 1.0, 503 - 240 }, Cas { -1.0, 8 - 240 } })
    {
        SCOPED_TRACE (cas.derive);
        auto sansPleurage = prepare (48000, 512, 2, 1), extreme = prepare (48000, 512, 2, 1);
        auto r = mode (repro, 1);
        auto a = sinus (6000, 300, 0.2, 48000), b = a;
        traiter (*sansPleurage, a, r);

        auto& modulation = Acces::modulation (*extreme);
        modulation.cibleDerive = modulation.derive1 = modulation.derive2 = cas.derive;
        modulation.compteurDerive = -1000000; // no new target during the test
        r.pleurage = 100.0f;
        traiter (*extreme, b, r);

        for (int i = 1000; i < 5000; ++i)
            ASSERT_EQ (b.g[(size_t) i], a.g[(size_t) (i - cas.decalage)]) << i;
    }
}

TEST (MagnetophoneTraitement, LaPolarisationGlisseEtLeModeleSuitALaFrequenceSurechantillonnee)
{
    auto m = prepare (48000, 480);
    auto s = sinus (9600, 500, 0.2, 48000);
    auto r = mode (repro);
    traiter (*m, s, r, 480, 0, 4800);
    const auto& commandes = Acces::commandes (*m);
    const double c0 = commandes.c.valeur, cible = 0.95 - 0.23 * 0.8;
    r.grain = 80.0f;
    traiter (*m, s, r, 480, 4800, 5280);
    // 480 samples at 48 kHz with a 20 ms time constant: 1 − e^−0.5 of the way.
    const double c = commandes.c.valeur;
    EXPECT_NEAR ((c - cible) / (c0 - cible), std::exp (-0.5), 1e-3);
    EXPECT_EQ (Acces::canal (*m, 0).hysteresis.c, c);
    EXPECT_EQ (Acces::canal (*m, 1).hysteresis.c, c);
    EXPECT_EQ (Acces::canal (*m, 0).hysteresis.kc, 0.005 / ((1.0 - c) * commandes.k.valeur));
    EXPECT_NEAR ((commandes.pair.valeur - (0.004 + 0.014 * 0.8)) / (0.004 + 0.014 * 0.3 - (0.004 + 0.014 * 0.8)),
                 std::exp (-0.5), 1e-3);
}

TEST (MagnetophoneTraitement, VumetresMonoEgauxEtSecondPointeurFacultatif)
{
    auto m = prepare (48000, 512, 1);
    auto s = sinus (4800, 1000, 0.1, 48000);
    float* p[2] = { s.g.data(), nullptr };
    m->traiter (p, 2, 4800, mode (repro), nullptr);
    EXPECT_EQ (m->mesures.niveauGauche.load(), m->mesures.niveauDroite.load());
    EXPECT_EQ (m->mesures.niveauGauche.load(), m->mesures.niveauMoyen.load());
}

TEST (MagnetophoneTraitement, LaPorteDuTassementIgnoreLesSignauxFaiblesEtLeProcesseurNEnMesureAucun)
{
    auto m = prepare (48000);
    auto calme = sinus (9600, 1000, creteZeroVu * 0.1, 48000); // 20 dB below 0 VU
    std::vector<float> tassement (9600, -1.0f);
    m->traiter (calme.p(), 2, 9600, mode (repro), tassement.data());
    for (float t : tassement)
        ASSERT_EQ (t, 0.0f);

    auto fort = sinus (9600, 1000, 0.9, 48000);
    auto r = mode (repro);
    r.drive = 18.0f;
    m->traiter (fort.p(), 2, 9600, r, tassement.data());
    EXPECT_GT (m->mesures.tassement.load(), 1.0f);

    const double etat = Acces::canal (*m, 0).passeBas12Clair.z1;
    m->traiter (fort.p(), 2, 512, r, nullptr);
    EXPECT_EQ (m->mesures.tassement.load(), 0.0f);
    EXPECT_EQ (Acces::canal (*m, 0).passeBas12Clair.z1, etat);
}
