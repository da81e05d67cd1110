#pragma once

#include "engine/PremierOrdre.h"
#include "engine/Surechantillonneur.h"
#include "engine_legacy/Hysteresis11.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace korvane
{
/** Record-to-playback tape core of the "SON 1.1" engine.

    Record emphasis of both speeds (crossfaded by a per-sample speed weight) times the
    drive gain, a high-frequency self-erasure compressor, the even-order pre-shaper and
    the magnetic model at the oversampled rate with a bias-dependent make-up gain, then
    the exact inverse de-emphasis and a division by the drive gain: the drive changes
    the amount of saturation, not the level.

    Beside the processed audio it can hand back the cleaned input delayed by the
    oversampling latency plus one sample (the dry copy). One thread at a time;
    `traiter` allocates nothing. */
class CoeurBande
{
public:
    CoeurBande() = default;

    /** Sizes, designs and clears everything. Allocates: never on the audio thread.
        demandeSurech 0 or less picks the factor from the rate. */
    void preparer (double frequenceDemandee, int tailleBlocDemandee, int canauxDemandes, int demandeSurech);

    /** Clears every state; coefficients and sizes stay. */
    void reinitialiser();

    /** Processes in place. gainDrive and poidsVitesse hold one value per sample (linear
        gain; 0 = 15 ips, 1 = 30 ips); polarisation (the bias) is 0..1. voiesSeches is null or one buffer per
        processed channel. Longer calls than the maximum block are sliced. */
    void traiter (float* const* voies, int canauxDemandes, int nombreEchantillons, const float* gainDrive,
                  const float* poidsVitesse, float polarisation, float* const* voiesSeches) noexcept;

    int facteurSurech() const noexcept { return facteur; }

    /** Oversampling latency in base samples + 1: the delay of the dry copy. */
    int retardSec() const noexcept { return retardSecEchantillons; }

    /** Level of the record signal into the model: 0 VU of version 1.1. */
    static constexpr double echelle = 2.81171;

private:
    /** Oversampled samples the model loop takes at a time, on the stack. */
    static constexpr int tranche = 256;

    void traiterTranche (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                         float polarisation, float* const* voiesSeches) noexcept;
    // traiterTranche for each instruction set (commun/JeuInstructions.h), same code.
    void traiterTrancheBase (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                             float polarisation, float* const* voiesSeches) noexcept;
    void traiterTrancheV3 (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                           float polarisation, float* const* voiesSeches) noexcept;
    void etapesTranche (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                        float polarisation, float* const* voiesSeches) noexcept;

    /** The model's reversibility c, make-up gain A and even-order term w: where the bias
        sets them, or where they are on their way there. */
    struct ReglageModele
    {
        double reversibilite, gain, pair;
    };
    /** One stretch of the oversampled block through the models, on the stack. */
    struct TrancheModele
    {
        float *v0, *v1; ///< the oversampled voies; v1 null in mono
        int longueur;
        double cDebut, cFin; ///< c before the stretch's first sample and after its last
        double champs[2][tranche], gains[tranche];
    };

    /** The targets of this bias; an unstarted core takes them at once. */
    ReglageModele ciblesPolarisation (float polarisation) noexcept;
    /** Record side: emphasis of both speeds, drive, self-erasure of the highs, scale. */
    void enregistrement (float* const* voies, int nch, int n, const float* gainDrive,
                         const float* poidsVitesse) noexcept;
    /** Up, the models stretch by stretch, down. */
    void modeleSurechantillonne (float* const* voies, int nch, int n, const ReglageModele& cibles) noexcept;
    /** c, A and w one step per sample, and the pre-shaped fields of the stretch. */
    void preformer (TrancheModele& m, const ReglageModele& cibles, ReglageModele& t) const noexcept;
    /** The fields through the models, magnetisations in their place. */
    void modeler (TrancheModele& m, double cCible, int nch) noexcept;
    /** The made-up magnetisations back into the voies through the oversampled ring. */
    void rangerSorties (const TrancheModele& m) noexcept;
    /** Playback side: de-emphasis, the drive undone, and the delayed dry copy. */
    void lecture (float* const* voies, int nch, int n, const float* gainDrive, const float* poidsVitesse,
                  float* const* voiesSeches) noexcept;

    double frequence = 48000.0;
    int nombreCanaux = 2;
    int facteur = 8;
    int retardSecEchantillons = 0;
    int tailleBloc = 0;
    std::unique_ptr<Surechantillonneur> surech;

    PremierOrdre emphase15[2], emphase30[2];
    PremierOrdre desemphase15[2], desemphase30[2];
    PremierOrdre bandeAigus[2];
    Hysteresis11 modeles[2];

    double enveloppeCrete[2] {};
    double enveloppeLissee[2] {};
    double coefAttaque = 0.0, coefRetour = 0.0, coefLissage = 0.0;

    double reversibilite = -1.0; // negative: the next pass starts c, A and w at their targets
    double gainCompense = 1.0;
    double coefPair = 0.0;
    double coefSurech = 0.0;

    std::vector<float> anneauxSecs[2];
    int indexSec = 0;
    std::vector<float> copiesEntree[2];
    std::vector<float> anneauxSurech[2];
    int indexSurech = 0;
    int longueurAnneauSurech = 0;
};
} // namespace korvane
