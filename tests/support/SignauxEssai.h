#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Test signals and the parameter helper shared by the tests and the benchmarks. Each
// generator is deterministic for its seed: tests compare results bit for bit.
namespace korvane::essais
{
/** Sets a parameter of the processor (SorvettaProcessor) by its value in the parameter's
    units, as the host-notifying paths do. A template, so that the engines' tests, which
    use the signals alone, need nothing of the plug-in. */
template <typename Processeur>
void regler (Processeur& p, const char* id, float valeur)
{
    auto* param = p.parametres.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (valeur));
}

/** Two channels of one buffer, with pointers the engines take. */
struct Stereo
{
    std::vector<float> g, d;
    explicit Stereo (int n)
        : g ((size_t) n),
          d ((size_t) n)
    {
    }
    float* pointeurs[2];
    float* const* p()
    {
        pointeurs[0] = g.data();
        pointeurs[1] = d.data();
        return pointeurs;
    }
    int taille() const { return (int) g.size(); }
};

/** A sine on the left, half as loud at 1.3 times the frequency on the right. */
inline Stereo sinus (int n, double frequence, double amplitude, double fs)
{
    Stereo s (n);
    for (int i = 0; i < n; ++i)
    {
        s.g[(size_t) i] = (float) (amplitude * std::sin (6.283185307179586 * frequence * i / fs));
        s.d[(size_t) i] = (float) (0.5 * amplitude * std::sin (6.283185307179586 * frequence * 1.3 * i / fs));
    }
    return s;
}

/** Uniform white noise in ±amplitude, left and right samples drawn in turn. */
inline Stereo bruitBlanc (int n, float amplitude, unsigned graine = 7)
{
    Stereo s (n);
    std::mt19937 gen (graine);
    std::uniform_real_distribution<float> u (-amplitude, amplitude);
    for (int i = 0; i < n; ++i)
    {
        s.g[(size_t) i] = u (gen);
        s.d[(size_t) i] = u (gen);
    }
    return s;
}

/** Pink noise (xorshift white noise through a three-pole pinking filter) scaled to 0 VU,
    −18 dBFS RMS, over its whole length. */
inline std::vector<float> bruitRose (int n, uint32_t graine)
{
    std::vector<float> x ((size_t) n);
    double b0 = 0, b1 = 0, b2 = 0, somme = 0;
    for (auto& v : x)
    {
        graine ^= graine << 13;
        graine ^= graine >> 17;
        graine ^= graine << 5;
        const double blanc = (double) (int32_t) graine * 4.656612873077393e-10;
        b0 = 0.99765 * b0 + 0.099046 * blanc;
        b1 = 0.963 * b1 + 0.2965164 * blanc;
        b2 = 0.57 * b2 + 1.0526913 * blanc;
        v = (float) (b0 + b1 + b2 + 0.1848 * blanc);
        somme += (double) v * v;
    }
    const double gain = 0.12589254117941673 / std::sqrt (somme / n);
    for (auto& v : x)
        v = (float) (v * gain);
    return x;
}
} // namespace korvane::essais
