#pragma once

#include "commun/JeuInstructions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#if KORVANE_SSE2
#include <emmintrin.h>
#endif

namespace korvane
{
// The engines' one lane type: a 128-bit register of two doubles (Voies<double>, the two
// channels) or four floats (Voies<float>, the oversampler's two channels × two polyphase
// paths). Each lane's arithmetic is the single IEEE operation the scalar code does, in the
// same order, so every lane gives its own scalar result, bit for bit: the engines' filter
// sections, shapers and hysteresis are templates over the sample type and run the very
// code of one channel. On x86 (unless KORVANE_PORTABLE) one SSE register; elsewhere the
// portable form, lanes in an array, which gives the same bits. The tests hold the two
// forms to each other. That holds where multiply-adds do not fuse (the baseline build,
// the portable form). In the x86-64-v3 build the compiler fuses a·b + c, and may fuse a
// lane expression at another place than the scalar one (an overloaded operator's operands
// are taken in the other order): there the reference outputs are what holds each stage to
// its old bits, and horsFusion keeps a product out of a fusion where the scalar code has none.

/** √x of one lane alone, so that code templated over the sample type says racine for both. */
inline double racine (double x) noexcept
{
    return std::sqrt (x);
}

/** x, as a value the compiler does not fuse into a multiply-add (see VoiesSse's). */
inline double horsFusion (double x) noexcept
{
    return x;
}

/** The portable form: the lanes in an array, each operation lane by lane. */
template <typename T>
struct VoiesPortables
{
    static constexpr int nombre = 16 / (int) sizeof (T);
    T v[(std::size_t) nombre];

    /** One bit per lane, as the comparisons give it. */
    struct Masque
    {
        bool m[(std::size_t) nombre];

        /** Bit i set when lane i is. */
        int bits() const noexcept
        {
            int b = 0;
            for (int i = 0; i < nombre; ++i)
                b |= m[i] ? 1 << i : 0;
            return b;
        }
        friend Masque operator& (Masque a, Masque b) noexcept
        {
            for (int i = 0; i < nombre; ++i)
                a.m[i] = a.m[i] && b.m[i];
            return a;
        }
        friend Masque operator| (Masque a, Masque b) noexcept
        {
            for (int i = 0; i < nombre; ++i)
                a.m[i] = a.m[i] || b.m[i];
            return a;
        }
    };

    VoiesPortables() = default;
    /** Every lane x: the constants of the sample-type templates. */
    VoiesPortables (T x) noexcept
    {
        for (auto& w : v)
            w = x;
    }

    /** Lane by lane, from lane 0. */
    template <typename... X>
    static VoiesPortables de (X... x) noexcept
    {
        static_assert (sizeof...(X) == nombre, "one value per lane");
        VoiesPortables r;
        int i = 0;
        ((r.v[i++] = x), ...);
        return r;
    }
    static VoiesPortables lire (const T* p) noexcept
    {
        VoiesPortables r;
        for (int i = 0; i < nombre; ++i)
            r.v[i] = p[i];
        return r;
    }
    void ecrire (T* p) const noexcept
    {
        for (int i = 0; i < nombre; ++i)
            p[i] = v[i];
    }
    /** A mask from one 64-bit word per lane, set where the word is not zero (two lanes). */
    static Masque masque (const std::uint64_t* p) noexcept
    {
        static_assert (nombre == 2, "one word per double");
        return { { p[0] != 0, p[1] != 0 } };
    }
    T voie0() const noexcept { return v[0]; }
    T voie1() const noexcept { return v[1]; }
    template <int L>
    T voie() const noexcept
    {
        return v[L];
    }
    /** These lanes with lane L replaced by x. */
    template <int L>
    VoiesPortables avecVoie (T x) const noexcept
    {
        VoiesPortables r = *this;
        r.v[L] = x;
        return r;
    }

    /** f applied to each lane alone: a scalar routine inside lane code. */
    template <class F>
    VoiesPortables parVoie (F&& f) const noexcept
    {
        VoiesPortables r;
        for (int i = 0; i < nombre; ++i)
            r.v[i] = f (v[i]);
        return r;
    }

    template <class Op>
    static VoiesPortables lanes (VoiesPortables a, VoiesPortables b, Op op) noexcept
    {
        for (int i = 0; i < nombre; ++i)
            a.v[i] = op (a.v[i], b.v[i]);
        return a;
    }
    template <class Op>
    static Masque comparer (VoiesPortables a, VoiesPortables b, Op op) noexcept
    {
        Masque m;
        for (int i = 0; i < nombre; ++i)
            m.m[i] = op (a.v[i], b.v[i]);
        return m;
    }

    // The moves of four float lanes [a0 a1 a2 a3] the oversampler's stages make.

    /** [a0 a1 b2 b3] */
    VoiesPortables basPuisHaut (VoiesPortables b) const noexcept { return de (v[0], v[1], b.v[2], b.v[3]); }
    /** [a2 a3 a2 a3] */
    VoiesPortables hautEnBas() const noexcept { return de (v[2], v[3], v[2], v[3]); }
    /** [p0 p1 p0 p1] */
    static VoiesPortables paireDoublee (const T* p) noexcept { return de (p[0], p[1], p[0], p[1]); }
    /** [g d g d] */
    static VoiesPortables paireDoublee (T g, T d) noexcept { return de (g, d, g, d); }
    /** [g0 d0 g1 d1] */
    static VoiesPortables entrelacer (const T* g, const T* d) noexcept { return de (g[0], d[0], g[1], d[1]); }
    /** p ← [a0 a1] */
    void ecrireBas (T* p) const noexcept
    {
        p[0] = v[0];
        p[1] = v[1];
    }
    /** g ← [a0 a2], d ← [a1 a3] */
    void ecrireParCanal (T* g, T* d) const noexcept
    {
        g[0] = v[0];
        g[1] = v[2];
        d[0] = v[1];
        d[1] = v[3];
    }

    friend VoiesPortables operator+ (VoiesPortables a, VoiesPortables b) noexcept
    {
        return lanes (a, b, [] (T x, T y) { return x + y; });
    }
    friend VoiesPortables operator- (VoiesPortables a, VoiesPortables b) noexcept
    {
        return lanes (a, b, [] (T x, T y) { return x - y; });
    }
    friend VoiesPortables operator* (VoiesPortables a, VoiesPortables b) noexcept
    {
        return lanes (a, b, [] (T x, T y) { return x * y; });
    }
    friend VoiesPortables operator/ (VoiesPortables a, VoiesPortables b) noexcept
    {
        return lanes (a, b, [] (T x, T y) { return x / y; });
    }
    VoiesPortables& operator+= (VoiesPortables b) noexcept { return *this = *this + b; }
    friend Masque operator<(VoiesPortables a, VoiesPortables b) noexcept
    {
        return comparer (a, b, [] (T x, T y) { return x < y; });
    }
    friend Masque operator<= (VoiesPortables a, VoiesPortables b) noexcept
    {
        return comparer (a, b, [] (T x, T y) { return x <= y; });
    }
    friend Masque operator> (VoiesPortables a, VoiesPortables b) noexcept
    {
        return comparer (a, b, [] (T x, T y) { return x > y; });
    }
    friend VoiesPortables racine (VoiesPortables a) noexcept
    {
        return a.parVoie ([] (T x) { return std::sqrt (x); });
    }
    /** |a|: the sign bit cleared, as std::abs. */
    friend VoiesPortables valeurAbsolue (VoiesPortables a) noexcept
    {
        return a.parVoie ([] (T x) { return std::abs (x); });
    }
    /** si where the mask is set, else sinon. */
    friend VoiesPortables choisir (Masque m, VoiesPortables si, VoiesPortables sinon) noexcept
    {
        for (int i = 0; i < nombre; ++i)
            sinon.v[i] = m.m[i] ? si.v[i] : sinon.v[i];
        return sinon;
    }
    /** a: lane by lane the scalar code's own operations, fused or not as there. */
    friend VoiesPortables horsFusion (VoiesPortables a) noexcept { return a; }
};

#if KORVANE_SSE2
template <typename T>
struct VoiesSse;

/** Two doubles in one SSE register. */
template <>
struct VoiesSse<double>
{
    static constexpr int nombre = 2;
    __m128d v;

    struct Masque
    {
        __m128d m;

        int bits() const noexcept { return _mm_movemask_pd (m); }
        friend Masque operator& (Masque a, Masque b) noexcept { return { _mm_and_pd (a.m, b.m) }; }
        friend Masque operator| (Masque a, Masque b) noexcept { return { _mm_or_pd (a.m, b.m) }; }
    };

    VoiesSse() = default;
    VoiesSse (double x) noexcept
        : v (_mm_set1_pd (x))
    {
    }
    explicit VoiesSse (__m128d w) noexcept
        : v (w)
    {
    }

    static VoiesSse de (double v0, double v1) noexcept { return VoiesSse (_mm_set_pd (v1, v0)); }
    static VoiesSse lire (const double* p) noexcept { return VoiesSse (_mm_loadu_pd (p)); }
    void ecrire (double* p) const noexcept { _mm_storeu_pd (p, v); }
    static Masque masque (const std::uint64_t* p) noexcept
    {
        const __m128i mots = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p));
        // A lane is set where its word is not zero: equal 32-bit halves to zero, both.
        const __m128i nul = _mm_cmpeq_epi32 (mots, _mm_setzero_si128());
        const __m128i nulDeux = _mm_and_si128 (nul, _mm_shuffle_epi32 (nul, _MM_SHUFFLE (2, 3, 0, 1)));
        return { _mm_castsi128_pd (_mm_xor_si128 (nulDeux, _mm_set1_epi32 (-1))) };
    }
    double voie0() const noexcept { return _mm_cvtsd_f64 (v); }
    double voie1() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
    template <int L>
    double voie() const noexcept
    {
        static_assert (L == 0 || L == 1, "two lanes");
        return L == 0 ? voie0() : voie1();
    }
    template <int L>
    VoiesSse avecVoie (double x) const noexcept
    {
        static_assert (L == 0 || L == 1, "two lanes");
        const __m128d w = _mm_set_sd (x);
        return VoiesSse (L == 0 ? _mm_move_sd (v, w) : _mm_unpacklo_pd (v, w));
    }

    template <class F>
    VoiesSse parVoie (F&& f) const noexcept
    {
        return de (f (voie0()), f (voie1()));
    }

    friend VoiesSse operator+ (VoiesSse a, VoiesSse b) noexcept { return VoiesSse (_mm_add_pd (a.v, b.v)); }
    friend VoiesSse operator- (VoiesSse a, VoiesSse b) noexcept { return VoiesSse (_mm_sub_pd (a.v, b.v)); }
    friend VoiesSse operator* (VoiesSse a, VoiesSse b) noexcept { return VoiesSse (_mm_mul_pd (a.v, b.v)); }
    friend VoiesSse operator/ (VoiesSse a, VoiesSse b) noexcept { return VoiesSse (_mm_div_pd (a.v, b.v)); }
    VoiesSse& operator+= (VoiesSse b) noexcept { return *this = *this + b; }
    friend Masque operator<(VoiesSse a, VoiesSse b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
    friend Masque operator<= (VoiesSse a, VoiesSse b) noexcept { return { _mm_cmple_pd (a.v, b.v) }; }
    friend Masque operator> (VoiesSse a, VoiesSse b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
    friend VoiesSse racine (VoiesSse a) noexcept { return VoiesSse (_mm_sqrt_pd (a.v)); }
    friend VoiesSse valeurAbsolue (VoiesSse a) noexcept { return VoiesSse (_mm_andnot_pd (_mm_set1_pd (-0.0), a.v)); }
    friend VoiesSse choisir (Masque m, VoiesSse si, VoiesSse sinon) noexcept
    {
        // A select the compiler may make one blend where the processor has it.
        using Mots = long long __attribute__ ((vector_size (16)));
        return VoiesSse ((__m128d) ((Mots) m.m != 0 ? (Mots) si.v : (Mots) sinon.v));
    }
    /** a, which the compiler can no longer fuse into the multiply-add that uses it. Where
        multiply-adds fuse (x86-64-v3), the lanes' code, whose operands the compiler takes
        in another order than the scalar code's, fuses c·d in a·b − c·d where the scalar
        code does not; held, the lanes give the scalar bits. It costs no instruction. */
    friend VoiesSse horsFusion (VoiesSse a) noexcept
    {
        __asm__("" : "+x"(a.v));
        return a;
    }
};

/** Four floats in one SSE register. */
template <>
struct VoiesSse<float>
{
    static constexpr int nombre = 4;
    __m128 v;

    VoiesSse() = default;
    VoiesSse (float x) noexcept
        : v (_mm_set1_ps (x))
    {
    }
    explicit VoiesSse (__m128 w) noexcept
        : v (w)
    {
    }

    static VoiesSse de (float v0, float v1, float v2, float v3) noexcept
    {
        return VoiesSse (_mm_setr_ps (v0, v1, v2, v3));
    }
    static VoiesSse lire (const float* p) noexcept { return VoiesSse (_mm_loadu_ps (p)); }
    void ecrire (float* p) const noexcept { _mm_storeu_ps (p, v); }
    float voie0() const noexcept { return _mm_cvtss_f32 (v); }
    float voie1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    VoiesSse basPuisHaut (VoiesSse b) const noexcept
    {
        return VoiesSse (_mm_shuffle_ps (v, b.v, _MM_SHUFFLE (3, 2, 1, 0)));
    }
    VoiesSse hautEnBas() const noexcept { return VoiesSse (_mm_movehl_ps (v, v)); }
    static VoiesSse paireDoublee (const float* p) noexcept
    {
        const __m128 x = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (p)));
        return VoiesSse (_mm_movelh_ps (x, x));
    }
    static VoiesSse paireDoublee (float g, float d) noexcept
    {
        const __m128 x = _mm_setr_ps (g, d, 0.0f, 0.0f);
        return VoiesSse (_mm_movelh_ps (x, x));
    }
    static VoiesSse entrelacer (const float* g, const float* d) noexcept
    {
        return VoiesSse (_mm_unpacklo_ps (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (g))),
                                          _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (d)))));
    }
    void ecrireBas (float* p) const noexcept { _mm_storel_pi (reinterpret_cast<__m64*> (p), v); }
    void ecrireParCanal (float* g, float* d) const noexcept
    {
        const __m128 parCanal = _mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 1, 2, 0)); // [g0 g1 d0 d1]
        _mm_storel_pi (reinterpret_cast<__m64*> (g), parCanal);
        _mm_storeh_pi (reinterpret_cast<__m64*> (d), parCanal);
    }

    friend VoiesSse operator+ (VoiesSse a, VoiesSse b) noexcept { return VoiesSse (_mm_add_ps (a.v, b.v)); }
    friend VoiesSse operator- (VoiesSse a, VoiesSse b) noexcept { return VoiesSse (_mm_sub_ps (a.v, b.v)); }
    friend VoiesSse operator* (VoiesSse a, VoiesSse b) noexcept { return VoiesSse (_mm_mul_ps (a.v, b.v)); }
};

template <typename T>
using Voies = VoiesSse<T>;
#else
template <typename T>
using Voies = VoiesPortables<T>;
#endif
} // namespace korvane
