#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** Generated test tracks for the analysis. */
namespace signaux
{
inline constexpr double frequence = 48000.0;

/** A steady sine at 400 Hz: whole periods in every 100 ms window. */
inline juce::AudioBuffer<float> sinus (double secondes, float amplitude, int canaux = 2)
{
    const int n = (int) std::lround (secondes * frequence);
    juce::AudioBuffer<float> b (canaux, n);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < canaux; ++c)
            b.setSample (c, i,
                         amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 400.0 * i / frequence));
    return b;
}

/** A sine with one spike per 100 ms window, on a zero crossing, sized so that every
    window has exactly this crest factor (peak over RMS). */
inline juce::AudioBuffer<float> crete (double secondes, double creteDb, float pic = 0.5f, int canaux = 2)
{
    const int l = (int) std::lround (0.1 * frequence);
    const double puissance = (double) pic * pic / std::pow (10.0, creteDb / 10.0);
    const double amplitude = std::sqrt (2.0 * (puissance - (double) pic * pic / l));
    auto b = sinus (secondes, (float) amplitude, canaux);
    for (int i = 0; i < b.getNumSamples(); i += l)
        for (int c = 0; c < canaux; ++c)
            b.setSample (c, i, pic);
    return b;
}

/** A square wave of ±amplitude at 400 Hz: the same magnitude in every sample. */
inline juce::AudioBuffer<float> carre (double secondes, float amplitude, int canaux = 2)
{
    const int n = (int) std::lround (secondes * frequence);
    juce::AudioBuffer<float> b (canaux, n);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < canaux; ++c)
            b.setSample (c, i, (i / 60) % 2 == 0 ? amplitude : -amplitude);
    return b;
}

/** A played part at any rate: a low tone under a brighter one struck four times a second,
    with a slow swell; `niveau` is its peak-ish level, the second channel sits 1 dB lower. */
inline juce::AudioBuffer<float> partie (double secondes, double frequencePiste, float niveau, int canaux = 2)
{
    const int n = (int) std::lround (secondes * frequencePiste);
    constexpr double deuxPi = 2.0 * juce::MathConstants<double>::pi;
    juce::AudioBuffer<float> b (canaux, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / frequencePiste;
        const double houle = 0.6 + 0.4 * std::sin (deuxPi * 1.7 * t);
        const double frappe = std::exp (-std::fmod (t, 0.25) * 18.0);
        const double x = houle * (0.6 * std::sin (deuxPi * 110.0 * t) + 0.4 * frappe * std::sin (deuxPi * 1870.0 * t));
        for (int c = 0; c < canaux; ++c)
            b.setSample (c, i, (float) (niveau * x * (c == 0 ? 1.0 : 0.891)));
    }
    return b;
}

/** a, then b, one after the other. */
inline juce::AudioBuffer<float> enchainer (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    juce::AudioBuffer<float> r (a.getNumChannels(), a.getNumSamples() + b.getNumSamples());
    for (int c = 0; c < r.getNumChannels(); ++c)
    {
        r.copyFrom (c, 0, a, c, 0, a.getNumSamples());
        r.copyFrom (c, a.getNumSamples(), b, c, 0, b.getNumSamples());
    }
    return r;
}
} // namespace signaux
