/*
 * Measures how hard an engine squashes a track at given settings. The whole audio is played
 * through a fresh engine in blocks at 2x oversampling, and its per-sample squash is collected and
 * shifted back by the engine's latency. Level windows from mesurerFenetres are then read: the mean
 * of the squash peaks over the windows whose level peak reaches a tenth of the loudest one. Empty
 * audio, a raised abandon or no windows give 0.
 */
#include "autocalibration/MesureTassement.h"

#include "autocalibration/MesuresPiste.h"
#include "engine/TailleBlocMax.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace korvane::autoreglage
{
namespace
{
constexpr int tailleBloc = tailleBlocMax;
constexpr int surechantillonnage = 2;

/** Both engines share the same preparation, latency and processing interface. */
template <typename Moteur>
double mesurerAvec (const juce::AudioBuffer<float>& audio, double frequence, const typename Moteur::Reglages& reglages,
                    const Abandon& abandon)
{
    const int n = audio.getNumSamples();
    if (n <= 0 || audio.getNumChannels() < 1)
        return 0.0;
    // The engines are fed at most two channels; further channels are ignored.
    const int ch = juce::jmin (audio.getNumChannels(), 2);

    // A new engine per call, so no state from an earlier trial carries into this one.
    auto moteur = std::make_unique<Moteur>();
    moteur->preparer (frequence, tailleBloc, ch, surechantillonnage);
    const int latence = moteur->latence;

    juce::AudioBuffer<float> travail (ch, tailleBloc);
    std::vector<float> tassementBloc ((size_t) tailleBloc);
    std::vector<float> tassement ((size_t) n, 0.0f);

    // The silence fed past the end flushes the engine's latency.
    const long total = (long) n + latence;
    // The loop runs n + latence samples; the blocks past n carry only the cleared silence.
    for (long debut = 0; debut < total; debut += tailleBloc)
    {
        if (abandon.leve())
            return 0.0;
        travail.clear();
        const int m = (int) std::min<long> (total - debut, tailleBloc);
        // Falls to 0 in the tail past n, where only silence is fed.
        const int disponibles = (int) juce::jlimit<long> (0, m, (long) n - debut);
        if (disponibles > 0)
            for (int c = 0; c < ch; ++c)
                travail.copyFrom (c, 0, audio, c, (int) debut, disponibles);

        // Mono passes a null second channel, with ch telling the engine how many to read.
        float* canaux[2] = { travail.getWritePointer (0), ch > 1 ? travail.getWritePointer (1) : nullptr };
        moteur->traiter (canaux, ch, m, reglages, tassementBloc.data());

        for (int i = 0; i < m; ++i)
        {
            // Output i of the block belongs to input sample debut + i − latence; the first latence
            // outputs have no input and are dropped.
            const long j = debut + i - latence;
            if (j >= 0 && j < n)
                tassement[(size_t) j] = tassementBloc[(size_t) i];
        }
    }

    const auto fenetres = mesurerFenetres (audio, frequence);
    if (fenetres.cretes.empty())
        return 0.0;

    // Windows quieter than a tenth of the loudest window's peak do not count toward the mean.
    const double seuil = 0.1 * fenetres.creteMax();
    const int l = fenetres.longueur;
    double somme = 0.0;
    int comptees = 0;
    for (size_t w = 0; w < fenetres.cretes.size(); ++w)
    {
        if (fenetres.cretes[w] < seuil)
            continue;
        // Window w is read as samples w·l to w·l + l − 1 of the realigned squash.
        const auto premier = tassement.begin() + (long) w * l;
        // A negative squash peak counts as 0.
        somme += std::max (0.0, (double) *std::max_element (premier, premier + l));
        ++comptees;
    }
    return comptees > 0 ? somme / comptees : 0.0;
}
} // namespace

double mesurerTassement (const juce::AudioBuffer<float>& audio, double frequence,
                         const Magnetophone::Reglages& reglages, const Abandon& abandon)
{
    return mesurerAvec<Magnetophone> (audio, frequence, reglages, abandon);
}

double mesurerTassement11 (const juce::AudioBuffer<float>& audio, double frequence,
                           const Magnetophone11::Reglages& reglages, const Abandon& abandon)
{
    return mesurerAvec<Magnetophone11> (audio, frequence, reglages, abandon);
}
} // namespace korvane::autoreglage
