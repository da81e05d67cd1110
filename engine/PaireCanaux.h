#pragma once

#include "engine/Biquad.h"
#include "engine/PremierOrdre.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define KORVANE_PAIRE_SSE2 1
#endif

/** Two doubles, one per channel, computed together with the same IEEE operations as
    the scalar code (no fused or reordered arithmetic), so each lane gives exactly the
    channel's own result. */
struct Paire
{
#if KORVANE_PAIRE_SSE2
    __m128d v;

    static Paire de (double gauche, double droite) noexcept { return { _mm_set_pd (droite, gauche) }; }
    static Paire les2 (double x) noexcept { return { _mm_set1_pd (x) }; }
    double gauche() const noexcept { return _mm_cvtsd_f64 (v); }
    double droite() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend Paire operator+ (Paire a, Paire b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend Paire operator- (Paire a, Paire b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend Paire operator* (Paire a, Paire b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
    friend Paire operator/ (Paire a, Paire b) noexcept { return { _mm_div_pd (a.v, b.v) }; }
    friend Paire racine (Paire a) noexcept { return { _mm_sqrt_pd (a.v) }; }
#else
    double g, d;

    static Paire de (double gauche, double droite) noexcept { return { gauche, droite }; }
    static Paire les2 (double x) noexcept { return { x, x }; }
    double gauche() const noexcept { return g; }
    double droite() const noexcept { return d; }

    friend Paire operator+ (Paire a, Paire b) noexcept { return { a.g + b.g, a.d + b.d }; }
    friend Paire operator- (Paire a, Paire b) noexcept { return { a.g - b.g, a.d - b.d }; }
    friend Paire operator* (Paire a, Paire b) noexcept { return { a.g * b.g, a.d * b.d }; }
    friend Paire operator/ (Paire a, Paire b) noexcept { return { a.g / b.g, a.d / b.d }; }
    friend Paire racine (Paire a) noexcept { return { std::sqrt (a.g), std::sqrt (a.d) }; }
#endif
    Paire& operator+= (Paire b) noexcept { return *this = *this + b; }
};

/** A Biquad of each channel, stepped together; loaded from and stored back to the
    channels' own sections around a chunk. */
struct BiquadPaire
{
    Paire b0, b1, b2, a1, a2, z1, z2;

    static BiquadPaire de (const Biquad& g, const Biquad& d) noexcept
    {
        return { Paire::de (g.b0, d.b0), Paire::de (g.b1, d.b1), Paire::de (g.b2, d.b2),
                 Paire::de (g.a1, d.a1), Paire::de (g.a2, d.a2), Paire::de (g.z1, d.z1), Paire::de (g.z2, d.z2) };
    }

    void rendre (Biquad& g, Biquad& d) const noexcept
    {
        g.z1 = z1.gauche(); d.z1 = z1.droite();
        g.z2 = z2.gauche(); d.z2 = z2.droite();
    }

    /** The same step as Biquad::traiter, lane by lane. */
    Paire traiter (Paire x) noexcept
    {
        const Paire y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** A PremierOrdre of each channel, stepped together. */
struct PremierOrdrePaire
{
    Paire b0, b1, a1, z1;

    static PremierOrdrePaire de (const PremierOrdre& g, const PremierOrdre& d) noexcept
    {
        return { Paire::de (g.b0, d.b0), Paire::de (g.b1, d.b1), Paire::de (g.a1, d.a1), Paire::de (g.z1, d.z1) };
    }

    void rendre (PremierOrdre& g, PremierOrdre& d) const noexcept
    {
        g.z1 = z1.gauche();
        d.z1 = z1.droite();
    }

    /** The same step as PremierOrdre::traiter, lane by lane. */
    Paire traiter (Paire x) noexcept
    {
        const Paire y = b0 * x + z1;
        z1 = b1 * x - a1 * y;
        return y;
    }
};

/** limiteurDoux (x, lf, a) · crete · echelle, then preformagePair (…, w), for both channels, with the same operations in
    the same order as those scalar functions. */
inline Paire limiteurEtPreformage (Paire x, Paire& lf, Paire a, Paire crete, Paire echelle, Paire w) noexcept
{
    const Paire un = Paire::les2 (1.0);
    lf = lf + (x - lf) * a;
    const Paire lf2 = lf * lf;
    const Paire y = x - Paire::les2 (0.0015) * (lf2 * lf) / (Paire::les2 (0.02) * lf2 + un);
    const Paire r = y / Paire::les2 (12.0);
    const Paire r2 = r * r;
    const Paire q = racine (racine (un + r2 * r2));
    const Paire limite = y / q + Paire::les2 (0.0008) * (y * y) / (q * q);
    const Paire d = limite * crete * echelle;
    return d + w * (d * d) / (Paire::les2 (0.25) * (d * d) + un);
}
