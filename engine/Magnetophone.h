#pragma once

#include "engine/Biquad.h"
#include "engine/CommandesLissees.h"
#include "engine/Hysteresis.h"
#include "engine/Mesures.h"
#include "engine/ModulationPleurage.h"
#include "engine/PremierOrdre.h"
#include "engine/Surechantillonneur.h"
#include "engine/TablesBande.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane
{
/** The "SON 2.0" tape engine: record EQ and self-erasure, oversampled soft limiter and
    hysteresis, playback EQ of both heads at three speeds, formula and bias terms, hiss,
    wow & flutter, monitor mixing with link and output gain, and the meters.

    Usage: preparer() off the audio thread, then traiter() on one thread at a time.
    Every control change is smoothed (20 ms) or crossfaded (30 ms, between complete
    signal paths); the latency is the same in every monitor mode. Only `mesures` is
    meant to be read from another thread. */
class Magnetophone
{
public:
    /** Monitor modes: Thru, Input, Sync, Repro. */
    static constexpr int nombreModesEcoute = 4;

    /** Settings snapshot for one call. Indices outside their tables and values outside
        their ranges are limited by the engine. */
    struct Reglages
    {
        float drive = 0.0f;    ///< input drive, dB
        float output = 0.0f;   ///< output level, dB, already rounded to 0.1 dB
        int32_t bande = 1;     ///< tape formula: 250, 456, 900, GP9
        int32_t cal = 1;       ///< calibration: +3, +6, +7.5, +9 dB
        int32_t ips = 2;       ///< tape speed: Off, 7.5, 15, 30 ips
        int32_t ecoute = 3;    ///< monitor mode: Thru, Input, Sync, Repro
        float grain = 30.0f;   ///< bias, %
        float pleurage = 0.0f; ///< wow & flutter, %
        bool lien = true;      ///< the output falls as the drive rises
        bool bruit = false;    ///< tape noise
    };

    /** Per-channel state. All sections start as identities. */
    struct Canal
    {
        PremierOrdre plateauGrave[nombreVitesses], emphase[nombreVitesses], plateauGraveInverse[nombreVitesses],
            desemphase[nombreVitesses];
        PremierOrdre bandeAigus;
        double enveloppe1 = 0.0, enveloppe2 = 0.0;
        Hysteresis hysteresis;
        double graveBande = 0.0, graveEntree = 0.0;
        Biquad chaineRepro[nombreVitesses][6], chaineSync[nombreVitesses][6];             ///< playback chains per speed
        Biquad chaineReproClaire[nombreVitesses][6], chaineSyncClaire[nombreVitesses][6]; ///< twins for the clean path
        Biquad bosse[nombreVitesses];
        Biquad passeHaut8Sortie, passeHaut8Entree, passeHaut8Clair;
        Biquad passeBas12Clair, passeBas12Sortie;
        PremierOrdre aigusFormule, polarisation, polarisationClaire;
        Biquad filtreSouffle[nombreVitesses];
        PremierOrdre souffleAigus;
        double rose[3] {};
        std::vector<float> anneauSurechBande, anneauSurechEntree, anneauSec, anneauBande, anneauDirect;

        /** Clears the tape path and the measuring paths; the input path and the
            output rings are left alone. */
        void reinitialiser() noexcept;
        /** Clears the input path. */
        void reinitialiserEntree() noexcept;

        /** Calls a on the same section of every record given, for each section of the
            playback and measuring paths, in one order: the records themselves, or the
            twin that plays both channels back together. The input path's high-pass
            belongs to the input path and is not in the walk. */
        template <typename Action, typename... Canaux>
        static void pourChaqueSectionLecture (Action&& a, Canaux&... c)
        {
            for (int i = 0; i < nombreVitesses; ++i)
                for (int k = 0; k < 6; ++k)
                {
                    a (c.chaineRepro[i][k]...);
                    a (c.chaineSync[i][k]...);
                    a (c.chaineReproClaire[i][k]...);
                    a (c.chaineSyncClaire[i][k]...);
                }
            pourChaqueSectionHorsTetes (a, c...);
        }

        /** The same walk without the heads' chains (chaineRepro … chaineSyncClaire), for
            a twin that holds them its own way. */
        template <typename Action, typename... Canaux>
        static void pourChaqueSectionHorsTetes (Action&& a, Canaux&... c)
        {
            for (int i = 0; i < nombreVitesses; ++i)
            {
                a (c.desemphase[i]...);
                a (c.plateauGraveInverse[i]...);
                a (c.bosse[i]...);
                a (c.filtreSouffle[i]...);
            }
            a (c.aigusFormule...);
            a (c.polarisation...);
            a (c.polarisationClaire...);
            a (c.souffleAigus...);
            a (c.passeHaut8Sortie...);
            a (c.passeHaut8Clair...);
            a (c.passeBas12Clair...);
            a (c.passeBas12Sortie...);
        }
    };

    Magnetophone();
    ~Magnetophone();

    /** Allocates and designs everything for this rate, largest chunk (at most
        tailleBlocMax), channel count and oversampling request (0 or less = automatic), and
        leaves the engine reset. */
    void preparer (double frequence, int tailleBloc, int nombreCanaux, int surechantillonnage);

    /** Clears all running state. */
    void reinitialiser() noexcept;

    /** Processes n samples in place; calls longer than the prepared chunk are split.
        tassementParEchantillon is null or receives n squash values in dB. */
    void traiter (float* const* canaux, int nombreCanaux, int n, const Reglages& reglages,
                  float* tassementParEchantillon) noexcept;

    //==============================================================================
    Mesures mesures;
    int32_t latence = 0; ///< total latency in samples, set by preparer, reported to the host

private:
    friend struct AccesEssaisMagnetophone; // a stage on its own, for the tests

    double frequence = 48000.0;
    int32_t nombreCanaux = 2;
    int32_t tailleBloc = 0;
    int32_t facteurSurech = 8;
    int32_t latenceSurech = 0;

    std::unique_ptr<Surechantillonneur> surechBande, surechEntree;
    juce::AudioBuffer<float> travail; ///< tape path ×2, input path ×2, dry ×2
    Canal canaux[2];

    std::vector<float> gainEntree, echelleModele, compensation, seuilAigus, poidsVitesse[nombreVitesses], poidsBande,
        poidsEntree, poidsThru, poidsSync, poidsSouffle;

    int32_t indexSurechBande = 0, indexSurechEntree = 0, indexSec = 0, indexEcriture = 0;
    int32_t longueurAnneau = 0;
    double retardBase = 0.0;

    CommandesLissees commandes;
    double etatVitesse[nombreVitesses] { 0.0, 1.0, 0.0 };
    double etatBande = 1.0, etatEntree = 0.0, etatThru = 0.0, etatSync = 0.0, etatSouffle = 0.0;
    int32_t indexVitesse = 1;
    bool premierBloc = true;
    bool bandeActive = false, entreeActive = false;
    double pasFondu = 0.0, coefAttaque = 0.0, coefRetour = 0.0, coef3ms = 0.0, coefGrave = 0.0, declinCrete = 0.0;
    double calibrationSouffle[nombreVitesses] { 1.0, 1.0, 1.0 };
    double creteClaire = 0.0, creteSortie = 0.0, creteSeche = 0.0;
    std::vector<float> tableInterpolation;
    ModulationPleurage modulation;
    uint32_t etatAleaSouffle[2] { 0x9e3779b9u, 0x85ebca6bu };
    double moyenneCarre = 0.0, carreGauche = 0.0, carreDroite = 0.0;
    double coefMesure = 0.0;
    std::vector<double> champs;        ///< model input of both channels for one chunk, oversampled
    std::vector<double> avantLimiteur; ///< per channel, the record EQ's output and its highs, for one chunk

    struct Cibles;
    struct Lecture;
    struct ModeleEnCours; // k, c and w of the tape model during a chunk

    void traiterTranche (float* const* canaux, int c, int n, const Reglages& reglages,
                         float* tassementParEchantillon) noexcept;
    // traiterTranche for each instruction set (JeuInstructions.h), same code.
    void traiterTrancheBase (float* const* canaux, int c, int n, const Reglages& reglages,
                             float* tassementParEchantillon) noexcept;
    void traiterTrancheV3 (float* const* canaux, int c, int n, const Reglages& reglages,
                           float* tassementParEchantillon) noexcept;
    void etapesTranche (float* const* canaux, int c, int n, const Reglages& reglages,
                        float* tassementParEchantillon) noexcept;
    /** What the settings ask for: the monitor path and speed, the formula, calibration,
        bias, levels and wow; the smoothed values start there on the first chunk; a path
        that starts running again starts from silence. */
    void calculerCibles (const Reglages& reglages, Cibles& cibles) noexcept;
    void ciblesEcoute (const Reglages& reglages, Cibles& cibles) noexcept;
    void ciblesBande (const Reglages& reglages, Cibles& cibles) noexcept;
    void partirDesCibles (const Cibles& cibles) noexcept;
    void relancerChemins (Cibles& cibles) noexcept;
    /** A path that starts again starts from silence: its sections, rings and oversampler
        cleared. The reset clears both. */
    void effacerBande() noexcept;
    void effacerEntree() noexcept;

    /** Every crossfade on its target and every record-side control on its fixed point. */
    bool fonduesImmobiles (const Cibles& cibles) const noexcept;
    void remplirParEchantillon (const Cibles& cibles, int n) noexcept;
    void coteEnregistrement (float* const* canaux, int c, int n, bool bande, bool entree) noexcept;
    void limiterAigus (int c, int n) noexcept; ///< the record side's high-frequency limiter

    /** The tape path at the oversampled rate: soft limiter, pre-shaper, the models. */
    void cheminBande (int c, int n) noexcept;
    void limiterEtPreformerDeux (float* const (&s)[2], int n, ModeleEnCours& m) noexcept;
    void modelesDeux (float* const (&s)[2], int n, ModeleEnCours& m) noexcept;
    void modeleMono (float* s, int n, ModeleEnCours& m) noexcept;
    void cheminEntree (int c, int n) noexcept;

    /** Playback of both paths, the monitor mix, wow, output and meters. */
    void lectureEtSortie (float* const* canaux, int c, int n, const Cibles& cibles,
                          float* tassementParEchantillon) noexcept;
    double retardPleurage (const double (&w)[nombreVitesses]) noexcept; ///< the tape ring's read delay, samples
    void sortieBande (Lecture& l, int j, const double (&w)[nombreVitesses], double G, double (&sortie)[2]) noexcept;
    void melangeDirect (Lecture& l, int j, double G, double (&directs)[2]) noexcept;
    void ecrireEtLire (Lecture& l, float* const* sorties, int j, double retard, const double (&bande)[2],
                       const double (&directs)[2]) noexcept;
    void publierMesures (const Cibles& cibles, double tassementMax) noexcept;

    /** travail's channels: the tape path, the input path and the dry copy, two each. */
    enum VoieTravail
    {
        voieBande = 0,
        voieEntree = 2,
        voieSec = 4
    };
    float* voieTravail (VoieTravail v, int ch) noexcept { return travail.getWritePointer ((int) v + ch); }
    const float* lireTravail (VoieTravail v, int ch) const noexcept { return travail.getReadPointer ((int) v + ch); }

    JUCE_DECLARE_NON_COPYABLE (Magnetophone)
};
} // namespace korvane
