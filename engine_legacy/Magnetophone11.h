#pragma once

#include "engine/Biquad.h"
#include "engine/Mesures.h"
#include "engine/ModulationPleurage.h"
#include "engine_legacy/CoeurBande.h"

#include <cstdint>
#include <vector>

namespace korvane
{
/** The "SON 1.1" engine, kept for projects saved before 2.0.

    Per block: ramps of the drive gain and of the speed weight; the tape core (which
    also returns a delayed dry copy); the loudness compensation; a bias-dependent
    treble term, an 8 Hz high-pass and the playback equalisation of both speeds,
    crossfaded by the speed weight. Beside it a clean path runs the dry copy through the
    same linear stages to measure the squash and to match the output's K-weighted
    loudness within ±1.5 dB. Then wow and flutter through a modulated delay, the
    "sortie" gain, and the meters.

    One thread at a time; only `mesures` is read from elsewhere. `traiter` allocates
    nothing and does nothing before `preparer`. */
class Magnetophone11
{
public:
    /** Settings snapshot; `traiter` clamps every field. */
    struct Reglages
    {
        float drive = 6.0f;     ///< input drive, dB
        float grain = 30.0f;    ///< bias, percent
        bool vitesse30 = false; ///< 30 ips, else 15 ips
        float pleurage = 0.0f;  ///< wow and flutter, percent
        float sortie = 0.0f;    ///< output level, dB, already rounded to 0.1 dB
    };

    Magnetophone11() = default;

    /** Prepares everything and returns to the initial state. Allocates; never on the
        audio thread. The first call in the process also builds the loudness table. The
        chunk is at most tailleBlocMax. */
    void preparer (double frequenceDemandee, int tailleBlocDemandee, int canauxDemandes, int demandeSurech);

    /** Processes in place. tassement is null or nombreEchantillons floats receiving the
        per-sample squash in dB. Longer calls than the maximum block are sliced. */
    void traiter (float* const* voies, int canauxDemandes, int nombreEchantillons, const Reglages& reglages,
                  float* tassement) noexcept;

    Mesures mesures;
    int latence = 0; ///< total delay of the chain, samples, set by preparer

private:
    friend struct AccesEssaisMagnetophone11; // what the preparation chose and a stage on its own, for the tests

    double frequence = 48000.0;
    int nombreCanaux = 2;
    int tailleBloc = 0;

    // preparer's stages.
    void concevoirLecture (double fs);
    void preparerMesureEtAppariement (double fs);
    void preparerPleurage (double fs);
    void preparerCompteurs (double fs);

    /** One chunk: the ramps, the core, the compensation targets C (level) and F (bias
        term), the playback stages with the squash and the loudness match, wow and output. */
    void traiterTranche (float* const* voies, int nch, int n, const Reglages& reglages, float* tassement) noexcept;
    /** The drive gain ramp toward D dB and the speed weight's ramp toward v. */
    void remplirRampes (float D, float v, int n) noexcept;
    /** The playback stages of the output and of the clean path, the per-sample squash into
        tassement and the loudness match; returns the chunk's largest squash. */
    float lectureEtAppariement (float* const* voies, int nch, int n, float C, float F, float* tassement) noexcept;
    /** Squash of sample j, dB, from the decaying peaks of the clean path Q, the output W
        and the dry copy. */
    double mesurerTassement (int nch, int j, const double (&W)[2], const double (&Q)[2]) noexcept;
    /** Moves the loudness-match gain; e2 is the compensation squared. */
    void apparier (int nch, const double (&W)[2], const double (&Q)[2], double e2) noexcept;
    void pleurageEtSortie (float* const* voies, int nch, int n, const Reglages& reglages) noexcept;
    void publierMesures (float tassementMax) noexcept;

    CoeurBande coeur;
    std::vector<float> rampeDrive, rampeVitesse, tassementInterne;
    std::vector<float> copiesSeches[2];

    /** The linear stages after the core, one set for the output and a twin for the
        clean path: bias treble term, 8 Hz high-pass, both speeds' playback EQ. */
    struct Lecture
    {
        double polarisation = 0.0;
        Biquad passeHaut8, chaine15[4], chaine30[4];

        /** x is the core's output times the loudness compensation; f1 the bias factor
            less 1, s the speed weight, coefficient the bias smoothing step. */
        double traiter (double x, double f1, double s, double coefficient) noexcept
        {
            return etapes (x, f1, s, coefficient, polarisation, passeHaut8, chaine15, chaine30);
        }

        /** The same stages over a sample type T: one channel's doubles, or both
            channels' pair (PaireCanaux.h) with their sections S. */
        template <typename T, typename S>
        static T etapes (T x, T f1, T s, T coefficient, T& polarisation, S& passeHaut8, S (&chaine15)[4],
                         S (&chaine30)[4]) noexcept
        {
            polarisation = polarisation + (x - polarisation) * coefficient;
            T m = x + (x - polarisation) * f1;
            m = passeHaut8.traiter (m);
            T y15 = m, y30 = m;
            for (int i = 0; i < 4; ++i)
            {
                y15 = chaine15[i].traiter (y15);
                y30 = chaine30[i].traiter (y30);
            }
            return (y30 - y15) * s + y15;
        }
    };

    Lecture lectureSortie[2], lectureClaire[2];
    Biquad passeBas12Clair[2], passeBas12Sortie[2];
    double coefPolarisation = 0.0;

    double creteClaire = 0.0, creteSortie = 0.0, creteSeche = 0.0;
    double declinCrete = 0.0;
    Biquad ponderationClaire[2][2], ponderationSortie[2][2];
    double energieClaire = 0.0, energieSortie = 0.0;
    double coefEnergie = 0.0, coefAppariement = 0.0;
    float gainAppariement = 1.0f;

    // Negative: unstarted, the next slice takes its target at once.
    float poidsVitesse = 0.0f;
    float pasVitesse = 0.0f;
    float gainDrive = 1.0f;
    float niveauCompensation = 1.0f;
    float facteurPolarisation = 1.0f;
    float gainSortie = 1.0f;
    float coef20ms = 0.0f;

    std::vector<float> anneaux[2];
    int indexEcriture = 0;
    int longueurAnneau = 0;
    double retardBase = 0.0;
    std::vector<float> noyauInterpolation; // 513 × 16, built once per object
    ModulationPleurage modulation;

    double carreMoyen = 0.0, coefMesure = 0.0, carrePremier = 0.0, carreDernier = 0.0;
};
} // namespace korvane
