#pragma once

#include "engine/Biquad.h"
#include "engine/EtageSaturation.h"
#include "engine/PremierOrdre.h"
#include "engine/Voies.h"

namespace korvane
{
/** The two channels, one lane each (lane 0 left): the filter sections and shapers are
    templates over the sample type, so the pair runs the very code of one channel. */
using Paire = Voies<double>;

/** A Biquad of each channel, stepped together; loaded from and stored back to the
    channels' own sections around a chunk. */
struct BiquadPaire : SectionBiquad<Paire>
{
    static BiquadPaire de (const Biquad& g, const Biquad& d) noexcept
    {
        BiquadPaire p;
        p.b0 = Paire::de (g.b0, d.b0);
        p.b1 = Paire::de (g.b1, d.b1);
        p.b2 = Paire::de (g.b2, d.b2);
        p.a1 = Paire::de (g.a1, d.a1);
        p.a2 = Paire::de (g.a2, d.a2);
        p.z1 = Paire::de (g.z1, d.z1);
        p.z2 = Paire::de (g.z2, d.z2);
        return p;
    }

    void rendre (Biquad& g, Biquad& d) const noexcept
    {
        g.z1 = z1.voie0();
        d.z1 = z1.voie1();
        g.z2 = z2.voie0();
        d.z2 = z2.voie1();
    }
};

/** A PremierOrdre of each channel, stepped together. */
struct PremierOrdrePaire : SectionPremierOrdre<Paire>
{
    static PremierOrdrePaire de (const PremierOrdre& g, const PremierOrdre& d) noexcept
    {
        PremierOrdrePaire p;
        p.b0 = Paire::de (g.b0, d.b0);
        p.b1 = Paire::de (g.b1, d.b1);
        p.a1 = Paire::de (g.a1, d.a1);
        p.z1 = Paire::de (g.z1, d.z1);
        return p;
    }

    void rendre (PremierOrdre& g, PremierOrdre& d) const noexcept
    {
        g.z1 = z1.voie0();
        d.z1 = z1.voie1();
    }
};

/** limiteurDoux (x, lf, a) · crete · echelle, then preformagePair (…, w), for both channels. */
inline Paire limiteurEtPreformage (Paire x, Paire& lf, Paire a, Paire crete, Paire echelle, Paire w) noexcept
{
    return preformagePair (limiteurDoux (x, lf, a) * crete * echelle, w);
}
} // namespace korvane
