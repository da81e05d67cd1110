#pragma once

#include "engine/Magnetophone.h"

#include <cstdint>
#include <vector>

namespace korvane
{
/** The tests' one view into the tape engine, for what cannot be told from the sound
    alone: what the preparation chose, a channel's sections and rings, the last chunk's
    per-sample weights, the smoothed controls and the states that live across chunks. */
struct AccesEssaisMagnetophone
{
    /** What preparer made of its arguments. */
    struct Preparation
    {
        int tailleBloc, nombreCanaux;
        int facteur, latenceSurech;
        int latenceFiltres; ///< the oversampler's own latency, rounded; 0 without one
        bool surechantillonneurs;
        double retardBase;
        int longueurAnneau;
    };

    static Preparation preparation (const Magnetophone& m)
    {
        const bool surech = m.surechBande != nullptr;
        return { m.tailleBloc,
                 m.nombreCanaux,
                 m.facteurSurech,
                 m.latenceSurech,
                 surech ? juce::roundToInt (m.surechBande->latence()) : 0,
                 surech && m.surechEntree != nullptr,
                 m.retardBase,
                 m.longueurAnneau };
    }

    static Magnetophone::Canal& canal (Magnetophone& m, int ch) { return m.canaux[ch]; }

    /** The last chunk's per-sample crossfade weights. */
    struct Tranche
    {
        const std::vector<float>&poidsBande, &poidsThru, &poidsSync;
    };

    static Tranche tranche (const Magnetophone& m) { return { m.poidsBande, m.poidsThru, m.poidsSync }; }

    static const CommandesLissees& commandes (const Magnetophone& m) { return m.commandes; }
    static ModulationPleurage& modulation (Magnetophone& m) { return m.modulation; }
    static const std::vector<float>& tableInterpolation (const Magnetophone& m) { return m.tableInterpolation; }

    /** The states that live across chunks. */
    struct Etat
    {
        bool premierBloc, bandeActive;
        int indexEcriture;
        uint32_t aleaSouffle[2];
    };

    static Etat etat (const Magnetophone& m)
    {
        return { m.premierBloc, m.bandeActive, m.indexEcriture, { m.etatAleaSouffle[0], m.etatAleaSouffle[1] } };
    }
};
} // namespace korvane
