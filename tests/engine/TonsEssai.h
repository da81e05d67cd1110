#pragma once

// A steady tone through the engine and the gain it comes out with, through the engine's
// public interface alone: what the tests that name a stage of the sound measure.
#include "engine/Magnetophone.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace essaiTons
{
using namespace korvane;
constexpr double deuxPi = 6.283185307179586;

/** The peak of a sine at 0 VU (−18 dBFS RMS). */
constexpr double creteZeroVu = 0.1780389391375445;

/** 50 dB below 0 VU: a tone too quiet to saturate the tape or wake its self-erasure, which
    both grow with the square of the level and leave its gain flat to 0.001 dB here, so
    that it comes out with the playback response alone; 0.01 dB is the bound the tests
    hold such a tone to. */
constexpr double niveauFaible = creteZeroVu * 0.0031622776601683794;
constexpr double toleranceFaibleDb = 0.01;

/** The amplitude of the component at f of x[debut, fin), by a least-squares fit of a sine
    and a cosine: exact for a steady tone over any span, whole periods or not. */
inline double amplitudeA (const std::vector<float>& x, double f, double fs, int debut, int fin)
{
    double ss = 0.0, sc = 0.0, cc = 0.0, ys = 0.0, yc = 0.0;
    for (int n = debut; n < fin; ++n)
    {
        const double s = std::sin (deuxPi * f * n / fs), c = std::cos (deuxPi * f * n / fs), y = x[(size_t) n];
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += y * s;
        yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}

/** A tone of peak `amplitude` at f, faded in over its first 50 ms so that the filters
    start without a step. */
inline std::vector<float> ton (int n, double f, double amplitude, double fs)
{
    std::vector<float> x ((size_t) n);
    const int fondu = (int) (0.05 * fs);
    for (int i = 0; i < n; ++i)
    {
        const double montee = i < fondu ? 0.5 - 0.5 * std::cos (deuxPi * 0.5 * i / fondu) : 1.0;
        x[(size_t) i] = (float) (montee * amplitude * std::sin (deuxPi * f * i / fs));
    }
    return x;
}

/** The gain in dB of a mono engine, prepared for fs with its automatic oversampling, for a
    tone at f of peak `amplitude`: 400 ms played, the last 100 ms measured. */
inline double gainDb (const Magnetophone::Reglages& r, double f, double amplitude, double fs = 48000.0)
{
    Magnetophone m;
    m.preparer (fs, 512, 1, 0);
    const int n = (int) (0.4 * fs);
    std::vector<float> x = ton (n, f, amplitude, fs);
    for (int i = 0; i < n; i += 512)
    {
        float* p[1] = { x.data() + i };
        m.traiter (p, 1, std::min (512, n - i), r, nullptr);
    }
    return 20.0 * std::log10 (amplitudeA (x, f, fs, n - (int) (0.1 * fs), n) / amplitude);
}
} // namespace essaiTons
