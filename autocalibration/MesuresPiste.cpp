#include "autocalibration/MesuresPiste.h"

#include "engine/BornesEchantillons.h"

#include <algorithm>
#include <cmath>

namespace korvane::autoreglage
{
double Fenetres::creteMax() const
{
    return cretes.empty() ? 0.0 : *std::max_element (cretes.begin(), cretes.end());
}

Fenetres mesurerFenetres (const juce::AudioBuffer<float>& audio, double frequence)
{
    Fenetres f;
    const long l = std::lround (0.1 * frequence);
    f.longueur = l < 2 ? 1 : (int) l;

    const int n = audio.getNumSamples();
    if (audio.getNumChannels() < 1 || n < f.longueur)
        return f;

    const int ch = juce::jmin (audio.getNumChannels(), 2);
    const int nombre = n / f.longueur;
    f.cretes.reserve ((size_t) nombre);
    f.puissances.reserve ((size_t) nombre);

    for (int w = 0; w < nombre; ++w)
    {
        double crete = 0.0, somme = 0.0;
        for (int c = 0; c < ch; ++c)
        {
            const float* x = audio.getReadPointer (c, w * f.longueur);
            for (int i = 0; i < f.longueur; ++i)
            {
                // As the engines read it: what they play as silence is silence here too.
                const double v = echantillonEntree (x[i]);
                crete = std::max (crete, std::abs (v));
                somme += v * v;
            }
        }
        f.cretes.push_back (crete);
        f.puissances.push_back (somme / ((double) ch * f.longueur));
    }
    return f;
}

MesureCrete mesurerCrete (const juce::AudioBuffer<float>& audio, double frequence)
{
    const auto f = mesurerFenetres (audio, frequence);
    const double p = f.creteMax();
    if (f.cretes.empty())
        return {};

    int fortes = 0;
    double somme = 0.0;
    for (size_t w = 0; w < f.cretes.size(); ++w)
    {
        if (f.cretes[w] >= 0.1 * p)
        {
            ++fortes;
            somme += f.puissances[w];
        }
    }
    if (fortes == 0 || somme <= 0.0 || p <= 0.0)
        return {};

    // A constant level (peak = RMS) has no crest at all, but its computed crest rounds to
    // about ±1e-12 dB either side of 0: below this bound it counts as nothing heard.
    const double crete = 20.0 * std::log10 (p / std::sqrt (somme / fortes));
    if (crete < creteNulleDb)
        return {};

    MesureCrete m;
    m.crete = crete;
    m.cible = juce::jlimit (2.0, 4.0, ((m.crete - 8.0) * 2.0) / 6.0 + 2.0);
    return m;
}
} // namespace korvane::autoreglage
