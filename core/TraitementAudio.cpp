#include "core/AppelHote.h"
#include "core/SorvettaProcessor.h"
#include "engine/TailleBlocMax.h"

#include <cmath>

using namespace korvane;

int SorvettaProcessor::canauxPrepares() const noexcept
{
    const auto* entree = getBus (true, 0);
    return entree != nullptr ? juce::jlimit (1, 2, entree->getNumberOfChannels()) : 1;
}

namespace
{
/** The host's rate, within what the engines and the capture take: they size tables and rings
    from it and convert it to int. Infinity or not a number gives 0, for which the engines take
    their own default and the capture none; above four times the fastest audio interfaces, that
    bound. Any real rate passes as it is. */
double frequenceUtilisable (double frequenceHote) noexcept
{
    constexpr double frequenceMax = 4 * 768000.0;
    return std::isfinite (frequenceHote) ? juce::jmin (frequenceHote, frequenceMax) : 0.0;
}
} // namespace

void SorvettaProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    korvane::hote::proteger ([&] {
        const double fs = frequenceUtilisable (sampleRate);
        const int canaux = canauxPrepares();
        int latence = 0;
        {
            const juce::ScopedLock verrou (verrouEtat);
            frequence = fs;
            // Whatever maximum the host announces, the engines are sized for at most the shared
            // cap; longer blocks are cut into chunks of this size below.
            tailleBloc = tailleBlocPreparee (maximumExpectedSamplesPerBlock, 32);
            const bool etaitEnEchec = moteursEnEchec;
            preparerMoteurs (canaux);
            if (moteursEnEchec != etaitEnEchec)
                suspendProcessing (moteursEnEchec);
            latence = magnetophone.latence;
            gainSortie = -1.0f;
        }

        // Both sound versions report the tape engine's latency. Outside the lock: the host
        // may answer the change on another thread.
        if (latence != getLatencySamples())
            setLatencySamples (latence);

        reglageAuto.preparer (fs, canaux);
    });
}

void SorvettaProcessor::preparerMoteurs (int canaux) noexcept
{
    try
    {
        magnetophone11.preparer (frequence, tailleBloc, canaux, 0);
        magnetophone.preparer (frequence, tailleBloc, canaux, 0);
        // The reported latency, whichever sound plays: the bypass keeps the track where it
        // is heard processed.
        contournement.preparer (frequence, magnetophone.latence, tailleBloc);
        moteursEnEchec = false;
    }
    catch (...)
    {
        // Half-prepared engines must not run: processing stays suspended (silent) until a
        // preparation succeeds.
        moteursEnEchec = true;
    }
}

template <typename Fonction>
void SorvettaProcessor::parTranches (juce::AudioBuffer<float>& buffer, int canaux, Fonction&& fn) noexcept
{
    const int n = buffer.getNumSamples();
    const int taille = juce::jmax (tailleBloc, 32); // 0 before the first preparation
    for (int debut = 0; debut < n; debut += taille)
    {
        float* pointeurs[2] = { buffer.getWritePointer (0, debut),
                                canaux == 2 ? buffer.getWritePointer (1, debut) : nullptr };
        fn (pointeurs, juce::jmin (taille, n - debut));
    }
}

void SorvettaProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    traiterBloc (buffer, false);
}

void SorvettaProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // JUCE's own bypass hands the input back undelayed; the engine runs on underneath.
    traiterBloc (buffer, true);
}

void SorvettaProcessor::traiterBloc (juce::AudioBuffer<float>& buffer, bool contourne) noexcept
{
    juce::ScopedNoDenormals sansDenormaux;

    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() < 1)
        return;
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

    // Chunk by chunk, the bypass last: what it keeps and what it mixes are the same samples.
    if (moteur.load() == 1)
    {
        const auto reglages11 = lireReglages11();
        auto rampe = rampeGainSortie11 (n);
        parTranches (buffer, canaux, [&] (float* const* pointeurs, int longueur) {
            contournement.garder (pointeurs, canaux, longueur);
            magnetophone11.traiter (pointeurs, canaux, longueur, reglages11, nullptr);
            rampe.appliquer (pointeurs, canaux, longueur);
            contournement.melanger (pointeurs, canaux, longueur, contourne);
        });
        return;
    }

    const auto reglages = lireReglages();
    parTranches (buffer, canaux, [&] (float* const* pointeurs, int longueur) {
        contournement.garder (pointeurs, canaux, longueur);
        magnetophone.traiter (pointeurs, canaux, longueur, reglages, nullptr);
        contournement.melanger (pointeurs, canaux, longueur, contourne);
    });
}

SorvettaProcessor::RampeGain SorvettaProcessor::rampeGainSortie11 (int n) noexcept
{
    const float d = valeursBrutes.auDixiemeDeDb (korvane::parametres::Parametre::output);
    const float cible = d > -100.0f ? std::pow (10.0f, d * 0.05f) : 0.0f;
    if (gainSortie < 0.0f)
        gainSortie = cible;

    const float g = gainSortie;
    if (g == 1.0f && cible == 1.0f)
        return {};

    // Halfway towards the target on every block, until within 0.0001.
    const float suivant = std::abs (cible - g) < 0.0001f ? cible : g + (cible - g) * 0.5f;
    gainSortie = suivant;
    return { true, g, (suivant - g) / (float) n };
}

void SorvettaProcessor::RampeGain::appliquer (float* const* canaux, int nombreCanaux, int n) noexcept
{
    if (! active)
        return;
    // Every channel takes the same gains, added up sample by sample from the block's start.
    float fin = gain;
    for (int c = 0; c < nombreCanaux; ++c)
    {
        float* x = canaux[c];
        float g = gain;
        for (int k = 0; k < n; ++k)
        {
            x[k] *= g;
            g += pas;
        }
        fin = g;
    }
    gain = fin;
}

void SorvettaProcessor::reglerMoteur (int version)
{
    korvane::hote::proteger ([&] {
        const juce::ScopedLock verrou (verrouEtat);
        changerMoteur (version == 1 ? 1 : 2);
        ecrireMoteurDansArbre();
    });
}

void SorvettaProcessor::changerMoteur (int m)
{
    if (m == moteur.load())
        return;

    suspendProcessing (true);
    moteur.exchange (m);
    if (frequence > 0.0)
        preparerMoteurs (canauxPrepares());
    gainSortie = -1.0f;
    suspendProcessing (moteursEnEchec);
}

void SorvettaProcessor::ecrireMoteurDansArbre()
{
    // JUCE's tree may be written only on the message thread, where its parameter state's
    // timer writes it too; the lock keeps the state calls of other threads out meanwhile.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const juce::ScopedLock verrou (verrouEtat);
        parametres.state.setProperty ("moteur", moteur.load(), nullptr);
    }
    else
        ecritureMoteur.triggerAsyncUpdate();
}

void SorvettaProcessor::EcritureMoteur::handleAsyncUpdate()
{
    korvane::hote::proteger ([this] { processeur.ecrireMoteurDansArbre(); });
}

const Mesures& SorvettaProcessor::mesuresActives() const noexcept
{
    return moteur.load() == 1 ? magnetophone11.mesures : magnetophone.mesures;
}

float SorvettaProcessor::vitesseBande() const noexcept
{
    if (moteur.load() == 1)
        return valeursBrutes.interrupteur (korvane::parametres::Parametre::vitesse) ? 30.0f : 15.0f;
    return magnetophone.mesures.vitesse.load();
}

float SorvettaProcessor::niveauCanal (bool second) const noexcept
{
    const auto& m = mesuresActives();
    return second ? m.niveauDroite.load() : m.niveauGauche.load();
}
