// The wow and flutter depths glide like every other control: turning the wow knob moves the
// tape's read head along a 20 ms one-pole, never in one step, and once the knob stops the
// head reads exactly where an engine that always had that wow reads.
#include "MagnetophoneEssai.h"
#include "support/AccesEssaisMagnetophone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;

namespace
{
/** Runs one sample of silence and returns the tape ring's read delay. Before the sample the
    tape ring holds, in every slot, its distance behind the write head (and the fixed-delay
    ring silence), so what the interpolated read returns is the read delay itself. */
double retardLu (Magnetophone& m, const Magnetophone::Reglages& r)
{
    const int L = AccesEssaisMagnetophone::preparation (m).longueurAnneau;
    const int ecriture = AccesEssaisMagnetophone::etat (m).indexEcriture;
    for (int ch : { 0, 1 })
    {
        auto& canal = AccesEssaisMagnetophone::canal (m, ch);
        for (int d = 0; d < L; ++d)
            canal.anneauBande[(size_t) ((ecriture - d + L) % L)] = (float) d;
        std::fill (canal.anneauDirect.begin(), canal.anneauDirect.end(), 0.0f);
    }
    float g = 0.0f, d = 0.0f;
    float* p[2] = { &g, &d };
    m.traiter (p, 2, 1, r, nullptr);
    return g;
}

void avancer (Magnetophone& m, const Magnetophone::Reglages& r, int n)
{
    essaiMagnetophone::Stereo silence (n);
    essaiMagnetophone::traiter (m, silence, r);
}
} // namespace

TEST (PleurageLisse, LaTeteDeLectureGlisseEnVingtMillisecondesEtSArreteOuLAutreLit)
{
    constexpr double fs = 48000.0;
    const struct
    {
        float avant, apres;
    } cas[] = { { 0.0f, 100.0f }, { 100.0f, 0.0f }, { 20.0f, 70.0f } };

    for (const auto& c : cas)
    {
        // 7.5 ips, where wow is deepest (×1.6). The drift has moved away from 0 after 1 s.
        auto r = essaiMagnetophone::mode (3, 1);
        auto m = essaiMagnetophone::prepare (fs);
        auto temoin = essaiMagnetophone::prepare (fs); // always at the new setting
        auto ancien = r;
        ancien.pleurage = c.avant;
        avancer (*m, ancien, (int) fs);
        r.pleurage = c.apres;
        avancer (*temoin, r, (int) fs);

        // The largest step a 20 ms glide allows: the depths move by at most coef20ms of the
        // way per sample, times the sines (±1.6) and the drift (±1), times the speed factor;
        // plus the modulation's own motion, well under 0.05 sample per sample.
        const double p = 1.0, coef = 1.0 - std::exp (-1.0 / (0.02 * fs));
        const double D = 6e-4 * fs * (1.0 + 6.3 * p * p) * p, phi = 1.2e-5 * fs * (1.0 + 2.5 * p * p) * p;
        const double pasMax = 1.6 * coef * (1.6 * phi + D) + 0.05;

        // The knob turns between this sample and the next.
        double precedent = retardLu (*m, ancien);
        retardLu (*temoin, r);
        double pasLePlusGrand = 0.0, ecartFinal = 0.0;
        for (int i = 1; i < (int) (0.8 * fs); ++i)
        {
            const double lu = retardLu (*m, r);
            const double attendu = retardLu (*temoin, r);
            pasLePlusGrand = std::max (pasLePlusGrand, std::abs (lu - precedent));
            precedent = lu;
            if (i > (int) (0.6 * fs))
                ecartFinal = std::max (ecartFinal, std::abs (lu - attendu));
        }
        EXPECT_LE (pasLePlusGrand, pasMax) << c.avant << " -> " << c.apres;
        EXPECT_GT (pasLePlusGrand, 0.0) << c.avant << " -> " << c.apres;
        EXPECT_EQ (ecartFinal, 0.0) << c.avant << " -> " << c.apres;
    }
}
