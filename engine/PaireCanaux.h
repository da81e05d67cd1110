#pragma once

#include "engine/Biquad.h"
#include "engine/EtageSaturation.h"
#include "commun/JeuInstructions.h"
#include "engine/PremierOrdre.h"

#include <cmath>

#if KORVANE_SSE2
#include <emmintrin.h>
#endif

/** Two doubles, one per channel, computed together with the same IEEE operations as
    the scalar code (no reordered arithmetic), so each lane gives the channel's own
    result. The filter sections and shapers are templates over the sample type, so the
    pair runs the very code of one channel. */
struct Paire
{
#if KORVANE_SSE2
    __m128d v;

    Paire() = default;
    /** Both lanes x: the constants of the sample-type templates. */
    Paire (double x) noexcept
        : v (_mm_set1_pd (x))
    {
    }
    explicit Paire (__m128d w) noexcept
        : v (w)
    {
    }

    static Paire de (double gauche, double droite) noexcept
    {
        return Paire (_mm_set_pd (droite, gauche));
    }
    static Paire les2 (double x) noexcept
    {
        return Paire (x);
    }
    double gauche() const noexcept
    {
        return _mm_cvtsd_f64 (v);
    }
    double droite() const noexcept
    {
        return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
    }

    friend Paire operator+ (Paire a, Paire b) noexcept
    {
        return Paire (_mm_add_pd (a.v, b.v));
    }
    friend Paire operator- (Paire a, Paire b) noexcept
    {
        return Paire (_mm_sub_pd (a.v, b.v));
    }
    friend Paire operator* (Paire a, Paire b) noexcept
    {
        return Paire (_mm_mul_pd (a.v, b.v));
    }
    friend Paire operator/ (Paire a, Paire b) noexcept
    {
        return Paire (_mm_div_pd (a.v, b.v));
    }
    friend Paire racine (Paire a) noexcept
    {
        return Paire (_mm_sqrt_pd (a.v));
    }
#else
    double g, d;

    Paire() = default;
    Paire (double x) noexcept
        : g (x),
          d (x)
    {
    }
    Paire (double gauche, double droite) noexcept
        : g (gauche),
          d (droite)
    {
    }

    static Paire de (double gauche, double droite) noexcept
    {
        return Paire (gauche, droite);
    }
    static Paire les2 (double x) noexcept
    {
        return Paire (x);
    }
    double gauche() const noexcept
    {
        return g;
    }
    double droite() const noexcept
    {
        return d;
    }

    friend Paire operator+ (Paire a, Paire b) noexcept
    {
        return Paire (a.g + b.g, a.d + b.d);
    }
    friend Paire operator- (Paire a, Paire b) noexcept
    {
        return Paire (a.g - b.g, a.d - b.d);
    }
    friend Paire operator* (Paire a, Paire b) noexcept
    {
        return Paire (a.g * b.g, a.d * b.d);
    }
    friend Paire operator/ (Paire a, Paire b) noexcept
    {
        return Paire (a.g / b.g, a.d / b.d);
    }
    friend Paire racine (Paire a) noexcept
    {
        return Paire (std::sqrt (a.g), std::sqrt (a.d));
    }
#endif
    Paire& operator+= (Paire b) noexcept
    {
        return *this = *this + b;
    }
};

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
        g.z1 = z1.gauche();
        d.z1 = z1.droite();
        g.z2 = z2.gauche();
        d.z2 = z2.droite();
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
        g.z1 = z1.gauche();
        d.z1 = z1.droite();
    }
};

/** limiteurDoux (x, lf, a) · crete · echelle, then preformagePair (…, w), for both channels. */
inline Paire limiteurEtPreformage (Paire x, Paire& lf, Paire a, Paire crete, Paire echelle, Paire w) noexcept
{
    return preformagePair (limiteurDoux (x, lf, a) * crete * echelle, w);
}
