#pragma once

#include "engine/Biquad.h"
#include "engine/PaireCanaux.h"

namespace korvane
{
// Four doubles: two pairs side by side, both channels of two chains that do not depend on
// each other (a speed's repro and sync heads). Each lane does the single IEEE operation the
// scalar code does, in the same order, so each gives its own scalar result bit for bit, and
// in the x86-64-v3 build multiply-adds fuse where they fuse in the scalar code.
//
// With GNU C++ one vector of four lanes: in the v3 build one AVX register, in the baseline
// build the compiler splits each operation into two SSE ones. Elsewhere, and for Windows
// (whose GCC cannot keep the stack aligned for 32-byte spills), the two pairs themselves.

#if defined(__GNUC__) && ! defined(_WIN32) && ! defined(KORVANE_PORTABLE)
struct QuatreVoies
{
    using Vecteur = double __attribute__ ((vector_size (32)));
    Vecteur v;

    QuatreVoies() = default;
    /** Every lane x: the constants of the sample-type templates. */
    QuatreVoies (double x) noexcept
        : v (Vecteur { x, x, x, x })
    {
    }

    /** bas in lanes 0 and 1, haut in lanes 2 and 3. */
    static QuatreVoies de (Paire bas, Paire haut) noexcept
    {
        QuatreVoies q;
        q.v = Vecteur { bas.voie0(), bas.voie1(), haut.voie0(), haut.voie1() };
        return q;
    }
    Paire bas() const noexcept { return Paire::de (v[0], v[1]); }
    Paire haut() const noexcept { return Paire::de (v[2], v[3]); }

    friend QuatreVoies operator+ (QuatreVoies a, QuatreVoies b) noexcept { return avec (a.v + b.v); }
    friend QuatreVoies operator- (QuatreVoies a, QuatreVoies b) noexcept { return avec (a.v - b.v); }
    friend QuatreVoies operator* (QuatreVoies a, QuatreVoies b) noexcept { return avec (a.v * b.v); }

private:
    static QuatreVoies avec (Vecteur w) noexcept
    {
        QuatreVoies q;
        q.v = w;
        return q;
    }
};
#else
struct QuatreVoies
{
    Paire b, h;

    QuatreVoies() = default;
    QuatreVoies (double x) noexcept
        : b (x),
          h (x)
    {
    }

    static QuatreVoies de (Paire bas, Paire haut) noexcept
    {
        QuatreVoies q;
        q.b = bas;
        q.h = haut;
        return q;
    }
    Paire bas() const noexcept { return b; }
    Paire haut() const noexcept { return h; }

    friend QuatreVoies operator+ (QuatreVoies x, QuatreVoies y) noexcept { return de (x.b + y.b, x.h + y.h); }
    friend QuatreVoies operator- (QuatreVoies x, QuatreVoies y) noexcept { return de (x.b - y.b, x.h - y.h); }
    friend QuatreVoies operator* (QuatreVoies x, QuatreVoies y) noexcept { return de (x.b * y.b, x.h * y.h); }
};
#endif

/** Two sections of each channel stepped together (lanes: first left, first right, second
    left, second right); loaded from and stored back to the channels' own sections. */
struct BiquadQuatre : SectionBiquad<QuatreVoies>
{
    static BiquadQuatre de (const Biquad& g, const Biquad& d, const Biquad& g2, const Biquad& d2) noexcept
    {
        const auto p = BiquadPaire::de (g, d), p2 = BiquadPaire::de (g2, d2);
        BiquadQuatre q;
        q.b0 = QuatreVoies::de (p.b0, p2.b0);
        q.b1 = QuatreVoies::de (p.b1, p2.b1);
        q.b2 = QuatreVoies::de (p.b2, p2.b2);
        q.a1 = QuatreVoies::de (p.a1, p2.a1);
        q.a2 = QuatreVoies::de (p.a2, p2.a2);
        q.z1 = QuatreVoies::de (p.z1, p2.z1);
        q.z2 = QuatreVoies::de (p.z2, p2.z2);
        return q;
    }

    void rendre (Biquad& g, Biquad& d, Biquad& g2, Biquad& d2) const noexcept
    {
        BiquadPaire p, p2;
        p.z1 = z1.bas();
        p.z2 = z2.bas();
        p2.z1 = z1.haut();
        p2.z2 = z2.haut();
        p.rendre (g, d);
        p2.rendre (g2, d2);
    }
};
} // namespace korvane
