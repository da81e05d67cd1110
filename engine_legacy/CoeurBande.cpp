/*
 * A tape core that runs a host block in chunks of at most tailleBloc samples, through three passes
 * per chunk: recording (emphasis blended between the 15 and 30 ips curves by the speed weight,
 * drive, then self-erasure of the highs), the hysteresis model run at the oversampled rate, and
 * playback (the inverse emphasis, with the drive divided out). A copy of the input, delayed by the
 * oversampler latency plus one sample, can be returned as the dry signal. preparer must run before
 * traiter; the reversibility, gain and even coefficient glide from chunk to chunk, and
 * reversibilite below zero marks that none has been taken yet.
 */
#include "engine_legacy/CoeurBande.h"

#include "engine/BornesEchantillons.h"
#include "engine/EtageSaturation.h"
#include "commun/JeuInstructions.h"
#include "engine/Surechantillonnage.h"
#include "engine/TailleBlocMax.h"
#include "engine_legacy/TableGainPolarisation11.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
void remplirDeZeros (std::vector<float>& v, int longueur)
{
    // assign resizes and zeroes in one step.
    v.assign ((size_t) longueur, 0.0f);
}
} // namespace

void CoeurBande::preparer (double frequenceDemandee, int tailleBlocDemandee, int canauxDemandes, int demandeSurech)
{
    // Rates of 1000 Hz or less are replaced by 48 kHz.
    frequence = frequenceDemandee > 1000.0 ? frequenceDemandee : 48000.0;
    // Per-channel state holds two slots, so the channel count is held to 1..2.
    nombreCanaux = std::clamp (canauxDemandes, 1, 2);
    tailleBloc = tailleBlocPreparee (tailleBlocDemandee);
    facteur = facteurPourDemande (demandeSurech, frequence);

    // The previous oversampler is dropped before the new one is built.
    surech.reset();
    surech = creerSurechantillonneur (facteur, nombreCanaux, tailleBloc);
    const int latenceSurech = surech != nullptr ? juce::roundToInt (surech->latence()) : 0;
    // The extra sample matches the delay rangerSorties adds: factor − 1 oversampled samples plus
    // the model's own one. For example, a latency of 10 gives a dry delay of 11.
    retardSecEchantillons = latenceSurech + 1;
    // At factor 1 this is 0, and rangerSorties then skips the ring.
    longueurAnneauSurech = facteur - 1;

    const double tau15 = 50.0e-6, tau30 = 17.5e-6;
    for (int k = 0; k < 2; ++k)
    {
        // A zero time constant of τ/10^0.5 lifts the highs by 20·log10(√10) = 10 dB; the 10^0.4
        // ratio below gives 8 dB.
        emphase15[k].emphase (tau15, tau15 / std::pow (10.0, 0.5), frequence, 1.0);
        emphase30[k].emphase (tau30, tau30 / std::pow (10.0, 0.4), frequence, 1.0);
        desemphase15[k].inverser (emphase15[k]);
        desemphase30[k].inverser (emphase30[k]);
        bandeAigus[k].passeHaut (5000.0, frequence);

        // The max keeps every ring at least one slot long, even when it goes unused.
        remplirDeZeros (anneauxSecs[k], std::max (retardSecEchantillons, 1));
        remplirDeZeros (anneauxSurech[k], std::max (facteur - 1, 1));
        remplirDeZeros (copiesEntree[k], tailleBloc);
    }

    // One-pole coefficients 1 − e^(−1/(τ·fs)) with τ of 1 ms (attack), 40 ms (release) and 3 ms
    // (smoothing). At 48 kHz the attack is 1 − e^(−1/48) ≈ 0.0206.
    coefAttaque = 1.0 - std::exp (-1.0 / (0.001 * frequence));
    coefRetour = 1.0 - std::exp (-1.0 / (0.04 * frequence));
    coefLissage = 1.0 - std::exp (-1.0 / (0.003 * frequence));
    // This one is applied once per oversampled sample, so it uses the oversampled rate.
    coefSurech = 1.0 - std::exp (-1.0 / (0.02 * (facteur * frequence)));

    reinitialiser();
    tableGainPolarisation11();
}

void CoeurBande::reinitialiser()
{
    for (int k = 0; k < 2; ++k)
    {
        for (auto* s : { &emphase15[k], &emphase30[k], &desemphase15[k], &desemphase30[k], &bandeAigus[k] })
            s->reinitialiser();
        modeles[k].reinitialiser();
        enveloppeCrete[k] = enveloppeLissee[k] = 0.0;
        std::fill (anneauxSecs[k].begin(), anneauxSecs[k].end(), 0.0f);
        std::fill (anneauxSurech[k].begin(), anneauxSurech[k].end(), 0.0f);
    }
    indexSec = indexSurech = 0;
    if (surech != nullptr)
        surech->reinitialiser();
    // A negative value tells ciblesPolarisation to take the first targets at once, without gliding
    // towards them from stale values.
    reversibilite = -1.0;
}

void CoeurBande::traiter (float* const* voies, int canauxDemandes, int nombreEchantillons, const float* gainDrive,
                          const float* poidsVitesse, float polarisation, float* const* voiesSeches) noexcept
{
    // Only channels that were prepared are processed.
    const int nch = std::min (canauxDemandes, nombreCanaux);
    if (nombreEchantillons < 1 || nch < 1)
        return;

    for (int debut = 0; debut < nombreEchantillons; debut += tailleBloc)
    {
        const int n = std::min (tailleBloc, nombreEchantillons - debut);
        // In mono the second pointer is null; the later passes test for this.
        float* canaux[2] = { voies[0] + debut, nch == 2 ? voies[1] + debut : nullptr };
        float* secs[2] = { nullptr, nullptr };
        if (voiesSeches != nullptr)
        {
            secs[0] = voiesSeches[0] + debut;
            secs[1] = nch == 2 ? voiesSeches[1] + debut : nullptr;
        }
        // The drive and speed arrays run per sample alongside the audio, so they are offset by the
        // same amount.
        traiterTranche (canaux, nch, n, gainDrive + debut, poidsVitesse + debut, polarisation,
                        voiesSeches != nullptr ? secs : nullptr);
    }
}

void CoeurBande::traiterTranche (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                                 float polarisation, float* const* voiesSeches) noexcept
{
    // Both branches run the same steps; the active instruction set decides which of the two
    // compiled copies runs.
    if (jeuInstructionsActif() == JeuInstructions::v3)
        traiterTrancheV3 (voies, nch, n, gainDrive, poidsVitesse, polarisation, voiesSeches);
    else
        traiterTrancheBase (voies, nch, n, gainDrive, poidsVitesse, polarisation, voiesSeches);
}

KORVANE_VERSION_BASE void CoeurBande::traiterTrancheBase (float* const* voies, int nch, int n, const float* gainDrive,
                                                          const float* poidsVitesse, float polarisation,
                                                          float* const* voiesSeches) noexcept
{
    etapesTranche (voies, nch, n, gainDrive, poidsVitesse, polarisation, voiesSeches);
}

KORVANE_VERSION_V3 void CoeurBande::traiterTrancheV3 (float* const* voies, int nch, int n, const float* gainDrive,
                                                      const float* poidsVitesse, float polarisation,
                                                      float* const* voiesSeches) noexcept
{
    etapesTranche (voies, nch, n, gainDrive, poidsVitesse, polarisation, voiesSeches);
}

void CoeurBande::etapesTranche (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                                float polarisation, float* const* voiesSeches) noexcept
{
    // All three passes cover the whole chunk, in this order, one after another.
    const ReglageModele cibles = ciblesPolarisation (polarisation);
    enregistrement (voies, nch, n, gainDrive, poidsVitesse);
    modeleSurechantillonne (voies, nch, n, cibles);
    lecture (voies, nch, n, gainDrive, poidsVitesse, voiesSeches);
}

CoeurBande::ReglageModele CoeurBande::ciblesPolarisation (float polarisation) noexcept
{
    // The gain target is 1 / (bias gain × echelle), which undoes both the model's gain at this
    // bias and the record scaling.
    const double b = std::clamp (polarisation, 0.0f, 1.0f);
    const ReglageModele cibles { fractionReversible (b), 1.0 / (gainPolarisation11 (b) * echelle),
                                 coefficientPair (b) };
    if (reversibilite < 0.0)
    {
        reversibilite = cibles.reversibilite;
        gainCompense = cibles.gain;
        coefPair = cibles.pair;
    }
    return cibles;
}

void CoeurBande::enregistrement (float* const* voies, int nch, int n, const float* gainDrive,
                                 const float* poidsVitesse) noexcept
{
    // Emphasis, drive and the self-erasure of the highs.
    for (int k = 0; k < nch; ++k)
    {
        float* x = voies[k];
        float* copie = copiesEntree[k].data();
        for (int i = 0; i < n; ++i)
        {
            const float entree = echantillonEntree (x[i]);
            // The dry path is fed from the input as it stands before the emphasis.
            copie[i] = entree;
            const double s = poidsVitesse[i], g = gainDrive[i];
            const double e15 = emphase15[k].traiter (entree);
            const double e30 = emphase30[k].traiter (entree);
            // s = 0 gives the 15 ips curve and s = 1 the 30 ips one; s = 0.25 gives e15 +
            // 0.25·(e30 − e15).
            const double e = ((e30 - e15) * s + e15) * g;
            const double f = bandeAigus[k].traiter (e);
            const double p = f * f * 7.905713124100001;
            auto& crete = enveloppeCrete[k];
            // The peak envelope of the high-band power rises fast and falls slowly; it is then
            // smoothed.
            crete += (p - crete) * (p > crete ? coefAttaque : coefRetour);
            auto& lisse = enveloppeLissee[k];
            lisse += (crete - lisse) * coefLissage;
            // Dividing by (1+s)² means that at s = 1 the same envelope erases a quarter as much.
            // For example, lisse = 0.5 and s = 0 give q = 2 and gainAigus = 2^(−1/4) ≈ 0.841, so
            // 0.159·f is taken out.
            const double q = 1.0 + 2.0 * lisse / ((1.0 + s) * (1.0 + s));
            const double gainAigus = 1.0 / std::sqrt (std::sqrt (q));
            x[i] = enFloatBorne ((e - (1.0 - gainAigus) * f) * echelle);
        }
    }
}

void CoeurBande::modeleSurechantillonne (float* const* voies, int nch, int n, const ReglageModele& cibles) noexcept
{
    juce::dsp::AudioBlock<float> bloc (voies, (size_t) nch, (size_t) n);
    // Without an oversampler the model runs on the host block directly.
    juce::dsp::AudioBlock<float> haut = surech != nullptr ? surech->monter (bloc) : bloc;
    const int nHaut = (int) haut.getNumSamples();

    // Both voies follow the same c, A and w trajectory from the saved values, so they
    // are stepped side by side; the models are interleaved for speed, same results.
    ReglageModele t { reversibilite, gainCompense, coefPair };
    float* u[2] = { haut.getChannelPointer (0), nch == 2 ? haut.getChannelPointer (1) : nullptr };
    for (int debut = 0; debut < nHaut; debut += tranche)
    {
        TrancheModele m;
        m.longueur = std::min (tranche, nHaut - debut);
        m.v0 = u[0] + debut;
        m.v1 = u[1] != nullptr ? u[1] + debut : nullptr;
        // cDebut and cFin bound the reversibility over this stretch and are used by modeler to
        // test whether it holds still.
        m.cDebut = t.reversibilite;
        preformer (m, cibles, t);
        modeler (m, cibles.reversibilite, nch);
        rangerSorties (m);
    }
    reversibilite = t.reversibilite;
    gainCompense = t.gain;
    coefPair = t.pair;

    if (surech != nullptr)
        surech->descendre (bloc);
}

void CoeurBande::preformer (TrancheModele& m, const ReglageModele& cibles, ReglageModele& t) const noexcept
{
    for (int j = 0; j < m.longueur; ++j)
    {
        // The three settings glide towards their targets by one step per oversampled sample.
        t.reversibilite += (cibles.reversibilite - t.reversibilite) * coefSurech;
        t.gain += (cibles.gain - t.gain) * coefSurech;
        t.pair += (cibles.pair - t.pair) * coefSurech;
        m.gains[j] = t.gain;
        m.champs[0][j] = preformagePair ((double) m.v0[j], t.pair);
        if (m.v1 != nullptr)
            m.champs[1][j] = preformagePair ((double) m.v1[j], t.pair);
    }
    m.cFin = t.reversibilite;
}

void CoeurBande::modeler (TrancheModele& m, double cCible, int nch) noexcept
{
    // c moves monotonically to its target: when both ends of the stretch lie within
    // regler's 1e-12 of the models' c, no sample in between changes them, and the
    // models may take the stretch in one call.
    const auto regle = [] (const Hysteresis11& h, double valeur) { return std::abs (valeur - h.c) <= 1e-12; };
    // A mono chunk always takes the per-sample path.
    const bool stable = m.v1 != nullptr && regle (modeles[0], m.cDebut) && regle (modeles[0], m.cFin)
                        && regle (modeles[1], m.cDebut) && regle (modeles[1], m.cFin);
    if (stable)
    {
        Hysteresis11::traiterDeuxBloc (modeles[0], m.champs[0], m.champs[0], modeles[1], m.champs[1], m.champs[1],
                                       m.longueur);
        return;
    }
    double cj = m.cDebut;
    for (int j = 0; j < m.longueur; ++j)
    {
        // This is the same recurrence preformer applied to t.reversibilite, so the models receive
        // the values recorded for the stretch.
        cj += (cCible - cj) * coefSurech;
        for (int k = 0; k < nch; ++k)
            modeles[k].regler (0.6, cj);
        if (m.v1 != nullptr)
            Hysteresis11::traiterDeux (modeles[0], m.champs[0][j], m.champs[0][j], modeles[1], m.champs[1][j],
                                       m.champs[1][j]);
        else
            m.champs[0][j] = modeles[0].traiter (m.champs[0][j]);
    }
}

void CoeurBande::rangerSorties (const TrancheModele& m) noexcept
{
    // Made up by the bias gain, then delayed by factor − 1 oversampled samples: with the
    // model's own one, a whole base sample.
    int index = indexSurech;
    for (int j = 0; j < m.longueur; ++j)
    {
        // The per-sample make-up gain from preformer is applied before the bound.
        const float y0 = enFloatBorne (m.champs[0][j] * m.gains[j]);
        const float y1 = m.v1 != nullptr ? enFloatBorne (m.champs[1][j] * m.gains[j]) : 0.0f;
        if (longueurAnneauSurech >= 1)
        {
            // Reading the slot before writing it delays the output by longueurAnneauSurech
            // samples. At factor 4 that is 3, plus the model's own sample, making one base sample.
            m.v0[j] = anneauxSurech[0][(size_t) index];
            anneauxSurech[0][(size_t) index] = y0;
            if (m.v1 != nullptr)
            {
                m.v1[j] = anneauxSurech[1][(size_t) index];
                anneauxSurech[1][(size_t) index] = y1;
            }
            if (++index >= longueurAnneauSurech)
                index = 0;
        }
        else
        {
            m.v0[j] = y0;
            if (m.v1 != nullptr)
                m.v1[j] = y1;
        }
    }
    indexSurech = index;
}

void CoeurBande::lecture (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                          float* const* voiesSeches) noexcept
{
    // Exact inverse of the emphasis, level restored, dry copy delayed.
    int indexSecFin = indexSec;
    for (int k = 0; k < nch; ++k)
    {
        float* x = voies[k];
        const float* copie = copiesEntree[k].data();
        float* anneau = anneauxSecs[k].data();
        float* sec = voiesSeches != nullptr ? voiesSeches[k] : nullptr;
        int position = indexSec;
        for (int i = 0; i < n; ++i)
        {
            const double s = poidsVitesse[i];
            const double y = x[i];
            const double d15 = desemphase15[k].traiter (y);
            const double d30 = desemphase30[k].traiter (y);
            // The drive is floored at 1e-6, so a zero drive does not divide by zero.
            x[i] = enFloatBorne (((d30 - d15) * s + d15) / (double) std::max (gainDrive[i], 1e-6f));

            // Reading before writing delays the dry copy by retardSecEchantillons samples.
            const float ancien = anneau[position];
            anneau[position] = copie[i];
            if (sec != nullptr)
                sec[i] = ancien;
            if (++position >= retardSecEchantillons)
                position = 0;
        }
        // Every channel starts at indexSec and moves n slots, so all channels end at the same
        // position.
        indexSecFin = position;
    }
    indexSec = indexSecFin;
}
} // namespace korvane
