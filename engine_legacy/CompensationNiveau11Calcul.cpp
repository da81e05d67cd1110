/*
 * Builds the 114-entry compensation table by running a mono tape core over a fixed pseudo-random
 * test signal, once for each drive step, speed plane and bias point. Each entry is sqrt(reference
 * energy / processed energy), the linear gain that brings the result's K-weighted energy back to
 * the input's. The test signal and the energy measure are also exposed on their own. Tasks are
 * shared among worker threads, each with its own core, and two atomic counters record how many
 * builds began and how many ended.
 */
#include "engine_legacy/CompensationNiveau11.h"

#include "engine/Biquad.h"
#include "engine/TravauxParalleles.h"
#include "engine_legacy/CoeurBande.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

namespace korvane
{
namespace
{
constexpr int longueurEssai = 12288;
constexpr int debutMesure = 2048;
constexpr int tranche = 2048;

std::atomic<int> debuts { 0 }, remplissages { 0 };

/** Park–Miller minimal standard, two draws per uniform double in [−1, 1). */
struct BruitBlanc
{
    // A fixed seed makes every call produce the same signal, and the table depends on that.
    std::uint64_t x = 7;

    std::uint64_t suivant() noexcept
    {
        // The state stays in 1 .. 2147483646 and never reaches zero from a nonzero seed; the
        // product 48271·x fits easily in 64 bits.
        x = (48271u * x) % 2147483647u;
        return x;
    }

    double tirer() noexcept
    {
        for (;;)
        {
            const std::uint64_t d = suivant();
            const std::uint64_t n = suivant();
            // Two draws, each in 1 .. 2147483646, give e uniform over 0 .. 2147483646² − 1;
            // rejecting e ≥ 511·2^53 keeps a range that divides evenly by 511.
            const std::uint64_t e = (n - 1) * 2147483646u + (d - 1);
            if (e >= (std::uint64_t) 511 << 53)
                continue;
            // NOLINTNEXTLINE(bugprone-integer-division): the whole quotient is the draw, uniform over 0 .. 2^53 − 1
            return (double) (e / 511) * 0x1p-53 * 2.0 - 1.0;
        }
    }
};
} // namespace

std::vector<float> signalEssaiCompensation11()
{
    std::vector<float> signal ((size_t) longueurEssai);
    BruitBlanc blanc;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, lisse = 0.0;
    const double coefLisse = 1.0 - std::exp (-3.141592653589793 / 2.0);

    for (int i = 0; i < longueurEssai; ++i)
    {
        const double w = blanc.tirer();
        // Three one-pole filters fed by white noise, summed with a direct term, shape the spectrum
        // toward pink.
        b0 = 0.99765 * b0 + 0.099046 * w;
        b1 = 0.963 * b1 + 0.2965164 * w;
        b2 = 0.57 * b2 + 1.0526913 * w;
        const double rose = b0 + b1 + b2 + 0.1848 * w;
        lisse = lisse + (rose - lisse) * coefLisse;
        // t counts periods of 12 Hz. The envelope falls from 1.0 at the start of each period to
        // 0.35 + 0.65·e^−4 ≈ 0.362 at its end, which makes the bursts.
        const double t = 12.0 * i / 48000.0;
        const double enveloppe = 0.35 + 0.65 * std::exp (-4.0 * (t - std::floor (t)));
        signal[(size_t) i] = (float) (enveloppe * lisse);
    }

    double somme = 0.0;
    for (int i = debutMesure; i < longueurEssai; ++i)
        somme += (double) signal[(size_t) i] * signal[(size_t) i];
    // The RMS is taken only over the measured span; 10^−0.9 is −18 dB, so the scaled signal sits
    // at −18 dBFS RMS there.
    const double efficace = std::sqrt (somme / (longueurEssai - debutMesure));
    const double gain = std::pow (10.0, -0.9) / efficace;
    for (auto& s : signal)
        s = (float) (s * gain);
    return signal;
}

double energiePonderee (const std::vector<float>& echantillons) noexcept
{
    // BS.1770 K-weighting at 48 kHz: the head's high shelf, then the RLB high-pass.
    Biquad plateau { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 };
    Biquad passeHaut { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 };

    double energie = 0.0;
    for (size_t i = 0; i < echantillons.size(); ++i)
    {
        // Every sample goes through both filters, the settling ones included, so their state is
        // already warm at index 2048.
        const double y = passeHaut.traiter (plateau.traiter (echantillons[i]));
        if (i >= (size_t) debutMesure)
            energie += y * y;
    }
    return energie;
}

std::array<double, 114> construireTablesCompensation11 (int fils)
{
    // Counted before any work, so a build that has begun is visible even while it is still
    // running.
    debuts.fetch_add (1, std::memory_order_relaxed);

    std::array<double, 114> table {};
    const std::vector<float> essai = signalEssaiCompensation11();
    const double reference = energiePonderee (essai);

    // One core and its buffers per thread, prepared by that thread on its first run and
    // cleared before each run, as a single core is cleared between serial runs.
    struct Atelier
    {
        CoeurBande coeur;
        std::vector<float> gains, vitesses, sortie;
    };
    // One slot per worker. Each slot is filled lazily inside its own worker, so that thread
    // prepares its core and buffers itself.
    std::vector<std::unique_ptr<Atelier>> ateliers ((size_t) korvane::nombreOuvriers ((int) table.size(), fils));

    // The harder the drive, the longer a run (about 3 ms at −12 dB, 25 ms at +24 dB):
    // handing out the hardest first leaves only short runs for the last free threads.
    korvane::executerEnParallele ((int) table.size(), fils, [&] (int tache, int ouvrier) {
        // Six tasks per drive step, hardest first: task 0 is step 18 (+24 dB). Task 7 gives pas
        // 17, plan 0, point 1, so entree = 3·17 + 1 = 52.
        const int pas = 18 - tache / 6, plan = (tache % 6) / 3, point = tache % 3;
        const int entree = 57 * plan + 3 * pas + point;
        auto& atelier = ateliers[(size_t) ouvrier];
        if (atelier == nullptr)
        {
            atelier = std::make_unique<Atelier>();
            // Reference conditions: 48 kHz, blocks of 2048, mono, 2× oversampling.
            atelier->coeur.preparer (48000.0, tranche, 1, 2);
            atelier->gains.resize ((size_t) tranche);
            atelier->vitesses.resize ((size_t) tranche);
        }
        const float G = (float) std::pow (10.0, (2 * pas - 12) / 20.0);
        std::fill (atelier->gains.begin(), atelier->gains.end(), G);
        std::fill (atelier->vitesses.begin(), atelier->vitesses.end(), (float) plan);
        // Clearing before each run makes an entry independent of which tasks its worker ran
        // earlier. This keeps the table identical for any thread count.
        atelier->coeur.reinitialiser();
        atelier->sortie = essai;
        // 12288 = 6 × 2048, so every call is a full block.
        for (int debut = 0; debut < longueurEssai; debut += tranche)
        {
            float* canal = atelier->sortie.data() + debut;
            atelier->coeur.traiter (&canal, 1, tranche, atelier->gains.data(), atelier->vitesses.data(),
                                    0.5f * (float) point, nullptr);
        }
        // The 1e-20 floor keeps a silent result from dividing by zero. Each task writes only its
        // own entry, so no lock is needed.
        table[(size_t) entree] = std::sqrt (reference / std::max (energiePonderee (atelier->sortie), 1e-20));
    });

    remplissages.fetch_add (1, std::memory_order_relaxed);
    return table;
}

int debutsTablesCompensation11() noexcept
{
    return debuts.load (std::memory_order_relaxed);
}

int remplissagesTablesCompensation11() noexcept
{
    return remplissages.load (std::memory_order_relaxed);
}
} // namespace korvane
