#include "core/SorvettaProcessor.h"

int SorvettaProcessor::canauxPrepares() const noexcept
{
    const auto* entree = getBus (true, 0);
    return entree != nullptr ? juce::jlimit (1, 2, entree->getNumberOfChannels()) : 1;
}

void SorvettaProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    frequence = sampleRate;
    tailleBloc = juce::jmax (maximumExpectedSamplesPerBlock, 32);
    const int canaux = canauxPrepares();

    // legacy engine: magnetophone11.preparer (sampleRate, tailleBloc, canaux, 0) goes first
    magnetophone.preparer (sampleRate, tailleBloc, canaux, 0);

    // Both sound versions report the tape engine's latency.
    if (magnetophone.latence != getLatencySamples())
        setLatencySamples (magnetophone.latence);

    gainSortie = -1.0f;
    reglageAuto.preparer (sampleRate, canaux);
}

template <typename Fonction>
void SorvettaProcessor::parTranches (juce::AudioBuffer<float>& buffer, int canaux, Fonction&& fn) noexcept
{
    const int n = buffer.getNumSamples();
    const int taille = juce::jmax (getBlockSize(), 32);
    for (int debut = 0; debut < n; debut += taille)
    {
        float* pointeurs[2] = { buffer.getWritePointer (0, debut),
                                canaux == 2 ? buffer.getWritePointer (1, debut) : nullptr };
        fn (pointeurs, juce::jmin (taille, n - debut));
    }
}

void SorvettaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals sansDenormaux;

    const int n = buffer.getNumSamples();
    const int canaux = juce::jlimit (1, 2, juce::jmin (buffer.getNumChannels(), getTotalNumInputChannels()));
    for (int c = canaux; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);
    if (n <= 0)
        return;

    reglageAuto.capturer (buffer);

    bool joue = false;
    if (auto* tete = getPlayHead())
        if (const auto position = tete->getPosition())
            joue = position->getIsPlaying();
    enLecture.exchange (joue);

    if (moteur.load() == 1)
    {
        // "SON 1.1": lireReglages11 once, magnetophone11.traiter per chunk through
        // parTranches, then the legacy output gain over the block (gainSortie).
        return;
    }

    const auto reglages = lireReglages();
    parTranches (buffer, canaux, [&] (float* const* pointeurs, int longueur) {
        magnetophone.traiter (pointeurs, canaux, longueur, reglages, nullptr);
    });
}

void SorvettaProcessor::reglerMoteur (int version)
{
    const int m = version == 1 ? 1 : 2;
    parametres.state.setProperty ("moteur", m, nullptr);
    if (m == moteur.load())
        return;

    suspendProcessing (true);
    moteur.exchange (m);
    if (frequence > 0.0)
    {
        const int canaux = canauxPrepares();
        // legacy engine: magnetophone11.preparer (frequence, tailleBloc, canaux, 0) goes first
        magnetophone.preparer (frequence, tailleBloc, canaux, 0);
    }
    gainSortie = -1.0f;
    suspendProcessing (false);
}

const Mesures& SorvettaProcessor::mesuresActives() const noexcept
{
    // legacy engine: magnetophone11.mesures when moteur is 1
    return magnetophone.mesures;
}

float SorvettaProcessor::vitesseBande() const noexcept
{
    if (moteur.load() == 1)
        return valeursBrutes.vitesse->load() > 0.5f ? 30.0f : 15.0f;
    return magnetophone.mesures.vitesse.load();
}

float SorvettaProcessor::niveauCanal (bool second) const noexcept
{
    const auto& m = mesuresActives();
    return second ? m.niveauDroite.load() : m.niveauGauche.load();
}
