#pragma once

#include "engine_legacy/Magnetophone11.h"

#include <vector>

namespace korvane
{
/** The tests' one view into the "SON 1.1" engine, for what cannot be told from the sound
    alone: what the preparation chose, the wow stage on its own and the speed ramp. */
struct AccesEssaisMagnetophone11
{
    /** What preparer made of its arguments. */
    struct Preparation
    {
        double frequence;
        int tailleBloc, nombreCanaux;
        double retardBase; ///< centre delay of the wow stage, samples
        int longueurAnneau;
    };

    static Preparation preparation (const Magnetophone11& m)
    {
        return { m.frequence, m.tailleBloc, m.nombreCanaux, m.retardBase, m.longueurAnneau };
    }

    /** The wow and "sortie" stage of the engine on its own. */
    static void pleurage (Magnetophone11& m, float* const* canaux, int nch, int n, const Magnetophone11::Reglages& r)
    {
        m.pleurageEtSortie (canaux, nch, n, r);
    }

    static const std::vector<float>& rampeVitesse (const Magnetophone11& m) { return m.rampeVitesse; }
};
} // namespace korvane
