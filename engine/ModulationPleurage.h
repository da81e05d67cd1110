#pragma once

#include "engine/DerivePleurage.h"

#include <cmath>
#include <cstdint>

namespace korvane
{
/** What moves the wow & flutter delay of both engines: a random drift, redrawn every
    0.25 s and smoothed by two 0.4 s one-poles, and two sines of 6.3 and 9.1 Hz.
    Each engine scales them to its own depth. */
struct ModulationPleurage
{
    double phase1 = 0.0, phase2 = 0.0; ///< radians, 6.3 Hz and 9.1 Hz
    double derive2 = 0.0, cibleDerive = 0.0, derive1 = 0.0;
    int32_t compteurDerive = 0;
    uint32_t etatDerive = 2026;

    /** The rate's steps; the running state is left alone. */
    void preparer (double fs) noexcept
    {
        pasPhase1 = 39.58406743523139 / fs;
        pasPhase2 = 57.17698629533423 / fs;
        coefDerive = 1.0 - std::exp (-1.0 / (0.4 * fs));
        periodeDerive = (int32_t) (0.25 * fs);
    }

    /** Back to the start of the drift's sequence, phases at 0. */
    void reinitialiser() noexcept
    {
        phase1 = phase2 = derive1 = derive2 = cibleDerive = 0.0;
        compteurDerive = 0;
        etatDerive = 2026;
    }

    /** One sample on. */
    void avancer() noexcept
    {
        if (++compteurDerive >= periodeDerive)
        {
            compteurDerive = 0;
            cibleDerive = derivePleurage (etatDerive);
        }
        derive1 += (cibleDerive - derive1) * coefDerive;
        derive2 += (derive1 - derive2) * coefDerive;
        phase1 += pasPhase1;
        if (phase1 > deuxPi)
            phase1 -= deuxPi;
        phase2 += pasPhase2;
        if (phase2 > deuxPi)
            phase2 -= deuxPi;
    }

    /** The two sines, the faster one at 0.6. */
    double oscillation() const noexcept { return std::sin (phase1) + 0.6 * std::sin (phase2); }

private:
    static constexpr double deuxPi = 6.283185307179586;

    double pasPhase1 = 0.0, pasPhase2 = 0.0, coefDerive = 0.0;
    int32_t periodeDerive = 12000;
};
} // namespace korvane
