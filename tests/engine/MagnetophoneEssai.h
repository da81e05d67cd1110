/*
 * Shared helpers for the engine tests. `prepare` returns an engine already prepared at a sample
 * rate, chunk size, channel count and oversampling request. `mode` fills in the listening mode and
 * speed index of a settings value, leaving the other settings at their defaults. `traiter` then
 * runs a stereo buffer through the engine in successive chunks, and `rmsDb` measures the level of
 * a sample range afterwards.
 */
#pragma once

#include "engine/Magnetophone.h"
#include "engine/TablesBande.h"
#include "support/SignauxEssai.h"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// Small helpers shared by the engine tests.
namespace essaiMagnetophone
{
using namespace korvane;
inline std::unique_ptr<Magnetophone> prepare (double fs, int bloc = 512, int canaux = 2, int surech = 0)
{
    auto m = std::make_unique<Magnetophone>();
    m->preparer (fs, bloc, canaux, surech);
    return m;
}

using korvane::essais::Stereo;
using korvane::essais::sinus;
using korvane::essais::bruitBlanc;

inline double rmsDb (const std::vector<float>& x, int debut, int fin)
{
    double somme = 0.0;
    for (int i = debut; i < fin; ++i)
        somme += (double) x[(size_t) i] * x[(size_t) i];
    // Adding 1e-30 keeps the log finite on digital silence: an all-zero range gives
    // 10·log10(1e-30) = −300 dB, not −infinity.
    return 10.0 * std::log10 (somme / (fin - debut) + 1e-30);
}

/** Processes the whole buffer in calls of at most `pas` samples. */
inline void traiter (Magnetophone& m, Stereo& s, const Magnetophone::Reglages& r, int pas = 512, int debut = 0,
                     int fin = -1)
{
    if (fin < 0)
        fin = s.taille();
    for (int i = debut; i < fin; i += pas)
    {
        float* p[2] = { s.g.data() + i, s.d.data() + i };
        // The last call takes only what is left. For example, 1000 samples with `pas` 512 give
        // calls of 512 and then 488.
        m.traiter (p, 2, std::min (pas, fin - i), r, nullptr);
    }
}

inline Magnetophone::Reglages mode (int ecoute, int ips = 2)
{
    Magnetophone::Reglages r;
    r.ecoute = ecoute;
    r.ips = ips;
    return r;
}
} // namespace essaiMagnetophone
