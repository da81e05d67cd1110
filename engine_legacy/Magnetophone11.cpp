/*
 * The "SON 1.1" tape machine built around CoeurBande. Input is cut into chunks of at most
 * tailleBloc samples, and each chunk goes in order through drive and speed ramps, the core,
 * playback filtering with loudness compensation, a measure of compression, a slow K-weighted level
 * match, and a modulated delay line for wow and flutter with output gain and meters. The core's
 * delayed dry copy passes through a twin set of playback and weighting filters, so output and
 * clean path are compared under identical filtering. Smoothed values set to −1 take their targets
 * at once on the next chunk. preparer allocates and must run before traiter.
 */
#include "engine_legacy/Magnetophone11.h"

#include "commun/ParametreDrive.h"
#include "engine/BornesEchantillons.h"
#include "engine/PaireCanaux.h"
#include "engine/TableInterpolation.h"
#include "engine/TailleBlocMax.h"
#include "engine_legacy/CompensationNiveau11.h"

#include <algorithm>
#include <cmath>

namespace korvane
{
namespace
{
constexpr double deuxPi = 6.283185307179586;

void effacer (Biquad& s) noexcept
{
    s.reinitialiser();
}

/** One Lecture of each channel, loaded for a chunk and stepped together. */
struct LecturePaire11
{
    Paire polarisation;
    BiquadPaire passeHaut8, chaine15[4], chaine30[4];

    // Copies both channels' states into the lanes. rendre must write them back after the chunk, or
    // the per-channel objects keep stale state.
    template <typename Lecture>
    void charger (const Lecture& g, const Lecture& d) noexcept
    {
        polarisation = Paire::de (g.polarisation, d.polarisation);
        passeHaut8 = BiquadPaire::de (g.passeHaut8, d.passeHaut8);
        for (int i = 0; i < 4; ++i)
        {
            chaine15[i] = BiquadPaire::de (g.chaine15[i], d.chaine15[i]);
            chaine30[i] = BiquadPaire::de (g.chaine30[i], d.chaine30[i]);
        }
    }

    template <typename Lecture>
    void rendre (Lecture& g, Lecture& d) const noexcept
    {
        g.polarisation = polarisation.voie0();
        d.polarisation = polarisation.voie1();
        passeHaut8.rendre (g.passeHaut8, d.passeHaut8);
        for (int i = 0; i < 4; ++i)
        {
            chaine15[i].rendre (g.chaine15[i], d.chaine15[i]);
            chaine30[i].rendre (g.chaine30[i], d.chaine30[i]);
        }
    }

    template <typename Lecture>
    Paire traiter (Paire x, Paire f1, Paire s, Paire coefficient) noexcept
    {
        return Lecture::etapes (x, f1, s, coefficient, polarisation, passeHaut8, chaine15, chaine30);
    }
};
} // namespace

void Magnetophone11::preparer (double frequenceDemandee, int tailleBlocDemandee, int canauxDemandes, int demandeSurech)
{
    // A rate of 1000 Hz or below falls back to 48 kHz.
    frequence = frequenceDemandee > 1000.0 ? frequenceDemandee : 48000.0;
    nombreCanaux = std::clamp (canauxDemandes, 1, 2);
    tailleBloc = tailleBlocPreparee (tailleBlocDemandee);
    const double fs = frequence;

    compensationNiveau11 (0.0, 0.0, 0.0); // builds the shared table here, not while processing

    coeur.preparer (fs, tailleBloc, nombreCanaux, demandeSurech);
    rampeDrive.assign ((size_t) tailleBloc, 1.0f);
    // The drive ramp starts at unity gain and the other per-sample buffers start at zero, each
    // sized to the prepared block.
    for (auto* v : { &rampeVitesse, &tassementInterne, &copiesSeches[0], &copiesSeches[1] })
        v->assign ((size_t) tailleBloc, 0.0f);

    concevoirLecture (fs);
    preparerMesureEtAppariement (fs);
    preparerPleurage (fs);
    // Total latency is the rounded 5 ms base delay of the wow line plus the core's dry delay, e.g.
    // 240 + retardSec() at 48 kHz.
    latence = (int) retardBase + coeur.retardSec();
    preparerCompteurs (fs);
}

void Magnetophone11::concevoirLecture (double fs)
{
    for (int k = 0; k < 2; ++k)
    {
        auto& sortie = lectureSortie[k];
        sortie.passeHaut8.passeHaut (8.0, 0.7071, fs);

        auto* s15 = sortie.chaine15;
        s15[0].passeHaut (22.0, 0.6, fs);
        s15[1].cloche (55.0, 1.1, 2.5, fs);
        s15[2].plateauAigu (9000.0, -1.5, fs);
        s15[3].passeBasSimple (18500.0, 0.6, fs);

        auto* s30 = sortie.chaine30;
        s30[0].passeHaut (30.0, 0.6, fs);
        s30[1].cloche (105.0, 1.0, 1.6, fs);
        s30[2].plateauAigu (12000.0, -0.5, fs);
        s30[3].passeBasSimple (21000.0, 0.6, fs);

        effacer (sortie.passeHaut8);
        for (int i = 0; i < 4; ++i)
        {
            effacer (s15[i]);
            effacer (s30[i]);
        }
        sortie.polarisation = 0.0;
        // The clean path starts as an exact copy of the output path: same coefficients, cleared
        // state.
        lectureClaire[k] = sortie;
    }
    // At 48 kHz the corner is min(21600, 9000) = 9000 Hz, giving 1 − exp(−2π·0.1875) ≈ 0.692.
    coefPolarisation = 1.0 - std::exp (-deuxPi * std::min (0.45 * fs, 9000.0) / fs);
}

void Magnetophone11::preparerMesureEtAppariement (double fs)
{
    for (int k = 0; k < 2; ++k)
    {
        passeBas12Clair[k].passeBasSimple (12000.0, 0.7071, fs);
        effacer (passeBas12Clair[k]);
        // The output-side copies start identical to the clean ones, so peak and energy comparisons
        // start unbiased.
        passeBas12Sortie[k] = passeBas12Clair[k];

        // BS.1770's K-weighting: the high shelf, then the high-pass.
        ponderationClaire[k][0].plateauAigu (1681.97, 4.0, fs);
        ponderationClaire[k][1].passeHaut (38.13, 0.5003, fs);
        effacer (ponderationClaire[k][0]);
        effacer (ponderationClaire[k][1]);
        ponderationSortie[k][0] = ponderationClaire[k][0];
        ponderationSortie[k][1] = ponderationClaire[k][1];
    }

    creteClaire = creteSortie = creteSeche = 0.0;
    // Peak holds decay with a 150 ms time constant. Energies average over 2 s, and the matching
    // gain moves with a 300 ms constant.
    declinCrete = std::exp (-1.0 / (0.15 * fs));

    energieClaire = energieSortie = 0.0;
    coefEnergie = 1.0 - std::exp (-1.0 / (2.0 * fs));
    coefAppariement = 1.0 - std::exp (-1.0 / (0.3 * fs));
    gainAppariement = 1.0f;

    // The speed weight moves by this step each sample, so a full 15↔30 ips switch takes 30 ms
    // (1440 samples at 48 kHz).
    pasVitesse = (float) (1.0 / (0.03 * fs));
    coef20ms = (float) (1.0 - std::exp (-1.0 / (0.02 * fs)));
    // −1 marks these as unstarted, so the first chunk adopts its targets without a ramp.
    poidsVitesse = gainDrive = niveauCompensation = facteurPolarisation = gainSortie = -1.0f;
}

void Magnetophone11::preparerPleurage (double fs)
{
    // At 48 kHz: base delay 240, ring ceil(480) + 32 = 512 samples.
    retardBase = std::round (0.005 * fs);
    longueurAnneau = (int) std::ceil (2.0 * retardBase) + 32;
    // The interpolation kernel is built once and kept across later calls to preparer.
    if (noyauInterpolation.empty())
        tableInterpolation::construire (noyauInterpolation);
    for (auto& a : anneaux)
        a.assign ((size_t) longueurAnneau, 0.0f);
    indexEcriture = 0;
    modulation.preparer (fs);
    modulation.reinitialiser();
}

void Magnetophone11::preparerCompteurs (double fs)
{
    // Meters average over 300 ms and read −60 dB until the first publication.
    coefMesure = 1.0 - std::exp (-1.0 / (0.3 * fs));
    carreMoyen = carrePremier = carreDernier = 0.0;
    mesures.niveauMoyen.store (-60.0f);
    mesures.niveauGauche.store (-60.0f);
    mesures.niveauDroite.store (-60.0f);
    mesures.tassement.store (0.0f);
    mesures.vitesse.store (0.0f);
}

void Magnetophone11::traiter (float* const* voies, int canauxDemandes, int nombreEchantillons, const Reglages& reglages,
                              float* tassement) noexcept
{
    // Limited both by the request and by the channel count prepared.
    const int nch = std::min (std::clamp (canauxDemandes, 1, 2), nombreCanaux);
    // Does nothing before preparer has sized the ramps, or when there are no samples.
    if (nombreEchantillons < 1 || rampeDrive.empty())
        return;

    for (int debut = 0; debut < nombreEchantillons; debut += tailleBloc)
    {
        const int n = std::min (tailleBloc, nombreEchantillons - debut);
        float* canaux[2] = { voies[0] + debut, nch == 2 ? voies[1] + debut : nullptr };
        // The tassement pointer is offset per chunk, so a caller's buffer must hold
        // nombreEchantillons values.
        traiterTranche (canaux, nch, n, reglages, tassement != nullptr ? tassement + debut : nullptr);
    }
}

void Magnetophone11::traiterTranche (float* const* voies, int nch, int n, const Reglages& reglages,
                                     float* tassement) noexcept
{
    const float D = std::clamp (reglages.drive, korvane::parametres::decibelsMin, korvane::parametres::decibelsMax);
    const float b = std::clamp (reglages.grain, 0.0f, 100.0f) / 100.0f;
    // Speed target is 1 for 30 ips and 0 for 15.
    remplirRampes (D, reglages.vitesse30 ? 1.0f : 0.0f, n);

    float* secs[2] = { copiesSeches[0].data(), copiesSeches[1].data() };
    coeur.traiter (voies, nch, n, rampeDrive.data(), rampeVitesse.data(), b, secs);

    // The lookup uses the drive target and the speed weight reached at the end of the ramp.
    // lectureEtAppariement then smooths it per sample.
    const float C = enFloatBorne (compensationNiveau11 (D, b, poidsVitesse));
    // Bias 0 gives 10^(−1.5/20) ≈ 0.841; bias 1 gives 10^(0.5/20) ≈ 1.059.
    const float F = enFloatBorne (std::pow (10.0, (2.0 * b - 1.5) / 20.0));
    if (niveauCompensation < 0.0f)
    {
        niveauCompensation = C;
        facteurPolarisation = F;
    }
    const float tassementMax =
        lectureEtAppariement (voies, nch, n, C, F, tassement != nullptr ? tassement : tassementInterne.data());

    pleurageEtSortie (voies, nch, n, reglages);
    publierMesures (tassementMax);
}

void Magnetophone11::remplirRampes (float D, float v, int n) noexcept
{
    const float G = enFloatBorne (std::pow (10.0, D / 20.0));
    if (gainDrive < 0.0f)
        gainDrive = G;
    if (poidsVitesse < 0.0f)
        poidsVitesse = v;
    for (int i = 0; i < n; ++i)
    {
        // A linear slew toward v that stops exactly at v. The drive gain below is instead a
        // one-pole with a 20 ms constant toward G.
        poidsVitesse =
            v > poidsVitesse ? std::min (poidsVitesse + pasVitesse, v) : std::max (poidsVitesse - pasVitesse, v);
        gainDrive += (G - gainDrive) * coef20ms;
        rampeDrive[(size_t) i] = gainDrive;
        rampeVitesse[(size_t) i] = poidsVitesse;
    }
}

float Magnetophone11::lectureEtAppariement (float* const* voies, int nch, int n, float C, float F,
                                            float* tassement) noexcept
{
    float tassementMax = 0.0f;

    // In stereo the playback stages of both channels run in the two lanes of a pair,
    // with the same operations in the same order as one channel's.
    LecturePaire11 sortiesPaire, clairesPaire;
    // In stereo the pair states are loaded once per chunk, not per sample.
    if (nch == 2)
    {
        sortiesPaire.charger (lectureSortie[0], lectureSortie[1]);
        clairesPaire.charger (lectureClaire[0], lectureClaire[1]);
    }

    for (int j = 0; j < n; ++j)
    {
        const double s = rampeVitesse[(size_t) j];
        facteurPolarisation += (F - facteurPolarisation) * coef20ms;
        niveauCompensation += (C - niveauCompensation) * coef20ms;
        const double e = niveauCompensation;
        const double f1 = (double) facteurPolarisation - 1.0;
        // e² is kept so apparier can remove the compensation from the clean path's energy.
        const double e2 = (double) (niveauCompensation * niveauCompensation);

        // The output (W) and the clean path (Q) through the playback stages.
        double W[2] = { 0.0, 0.0 }, Q[2] = { 0.0, 0.0 };
        if (nch == 2)
        {
            const Paire w = sortiesPaire.traiter<Lecture> (Paire::de (voies[0][j] * e, voies[1][j] * e), Paire (f1),
                                                           Paire (s), Paire (coefPolarisation));
            const Paire q = clairesPaire.traiter<Lecture> (
                Paire::de (e * copiesSeches[0][(size_t) j], e * copiesSeches[1][(size_t) j]), Paire (f1), Paire (s),
                Paire (coefPolarisation));
            W[0] = w.voie0();
            W[1] = w.voie1();
            Q[0] = q.voie0();
            Q[1] = q.voie1();
        }
        else
        {
            // In mono the channel objects are stepped directly and no pair state is involved.
            W[0] = lectureSortie[0].traiter (voies[0][j] * e, f1, s, coefPolarisation);
            Q[0] = lectureClaire[0].traiter (e * copiesSeches[0][(size_t) j], f1, s, coefPolarisation);
        }
        // The unmatched output is written first, since the squash measure and the matching both
        // use W before the gain is applied.
        for (int k = 0; k < nch; ++k)
            voies[k][j] = enFloatBorne (W[k]);

        const double t = mesurerTassement (nch, j, W, Q);
        tassement[j] = enFloatBorne (t);
        tassementMax = std::max (tassementMax, tassement[j]);

        // The matching gain is updated from this sample and then applied to it.
        apparier (nch, W, Q, e2);
        for (int k = 0; k < nch; ++k)
            voies[k][j] *= gainAppariement;
    }
    if (nch == 2)
    {
        // Writes the lanes back so the next chunk continues from these filter states.
        sortiesPaire.rendre (lectureSortie[0], lectureSortie[1]);
        clairesPaire.rendre (lectureClaire[0], lectureClaire[1]);
    }
    return tassementMax;
}

double Magnetophone11::mesurerTassement (int nch, int j, const double (&W)[2], const double (&Q)[2]) noexcept
{
    double candClair = 0.0, candSortie = 0.0, candSec = 0.0;
    for (int k = 0; k < nch; ++k)
    {
        // Both paths are low-passed at 12 kHz before peak detection; the dry candidate is
        // unfiltered.
        candClair = std::max (candClair, std::abs (passeBas12Clair[k].traiter (Q[k])));
        candSortie = std::max (candSortie, std::abs (passeBas12Sortie[k].traiter (W[k])));
        candSec = std::max (candSec, std::abs ((double) copiesSeches[k][(size_t) j]));
    }
    creteClaire = std::max (declinCrete * creteClaire, candClair);
    creteSortie = std::max (declinCrete * creteSortie, candSortie);
    creteSeche = std::max (declinCrete * creteSeche, candSec);

    // Measured only when the driven dry peak at record level exceeds 0.125 and the output is not
    // silent. A clean peak of 1.0 against an output of 0.5 gives about 6.02 dB, and the result is
    // never negative.
    if (rampeDrive[(size_t) j] * creteSeche * CoeurBande::echelle > 0.125 && creteSortie > 1e-9)
        return std::max (0.0, 20.0 * std::log10 (creteClaire / creteSortie));
    return 0.0;
}

void Magnetophone11::apparier (int nch, const double (&W)[2], const double (&Q)[2], double e2) noexcept
{
    // The K-weighted energies of the output and of the clean path (taken back to before
    // the compensation), over 2 s; the output follows their ratio within ±1.5 dB.
    double sommeClaire = 0.0, sommeSortie = 0.0;
    for (int k = 0; k < nch; ++k)
    {
        const double kClair = ponderationClaire[k][1].traiter (ponderationClaire[k][0].traiter (Q[k]));
        const double kSortie = ponderationSortie[k][1].traiter (ponderationSortie[k][0].traiter (W[k]));
        // The clean path was scaled by e before filtering, so its energy is divided by e² to undo
        // that.
        sommeClaire += kClair * kClair / e2;
        sommeSortie += kSortie * kSortie;
    }
    energieClaire += (sommeClaire - energieClaire) * coefEnergie;
    energieSortie += (sommeSortie - energieSortie) * coefEnergie;
    // On near-silence the gain keeps its last value rather than following a noisy ratio.
    if (energieClaire > 1e-10 && energieSortie > 1e-12)
    {
        // 0.8414 .. 1.1885 is 10^(∓0.075), that is ±1.5 dB.
        const float g = enFloatBorne (std::clamp (std::sqrt (energieClaire / energieSortie), 0.8414, 1.1885));
        gainAppariement += (g - gainAppariement) * (float) coefAppariement;
    }
}

void Magnetophone11::publierMesures (float tassementMax) noexcept
{
    // The +1e-12 keeps the log finite, so silence reads −120 dB.
    mesures.niveauMoyen.store (enFloatBorne (10.0 * std::log10 (carreMoyen + 1e-12)));
    mesures.niveauGauche.store (enFloatBorne (10.0 * std::log10 (carrePremier + 1e-12)));
    mesures.niveauDroite.store (enFloatBorne (10.0 * std::log10 (carreDernier + 1e-12)));
    mesures.tassement.store (tassementMax);
    // Speed meter is squash / 6 dB clamped to 0..1, so 3 dB shows 0.5.
    mesures.vitesse.store (std::clamp (tassementMax / 6.0f, 0.0f, 1.0f));
}

void Magnetophone11::pleurageEtSortie (float* const* voies, int nch, int n, const Reglages& reglages) noexcept
{
    const double fs = frequence;
    const double p = std::clamp (reglages.pleurage, 0.0f, 100.0f) / 100.0;
    // At full setting and 48 kHz the drift depth is 7.3·0.0006·48000 ≈ 210 samples and the flutter
    // depth 3.5·0.000012·48000 ≈ 2 samples.
    const double profondeurDerive = p * (1.0 + 6.3 * p * p) * (0.0006 * fs);
    const double profondeurScint = p * (1.0 + 2.5 * p * p) * (0.000012 * fs);
    const float K = enFloatBorne (std::pow (
        10.0,
        std::clamp (reglages.sortie, korvane::parametres::decibels11Min, korvane::parametres::decibels11Max) / 20.0));
    if (gainSortie < 0.0f)
        gainSortie = K;
    const float* T = noyauInterpolation.data();

    for (int j = 0; j < n; ++j)
    {
        // Advanced once per sample and shared by both channels, so they get the same delay.
        modulation.avancer();
        gainSortie += (K - gainSortie) * coef20ms;

        const double retard =
            modulation.oscillation() * profondeurScint + profondeurDerive * modulation.derive2 + retardBase;
        const auto lu = tableInterpolation::lecture (indexEcriture, retard, longueurAnneau);
        float c[tableInterpolation::prises];
        tableInterpolation::coefficients (T, lu.rangee, lu.phi, c);

        double somme = 0.0;
        for (int k = 0; k < nch; ++k)
        {
            float* anneau = anneaux[k].data();
            // The current sample is written before the 16 taps are read from lu.premiere, wrapping
            // at the ring's end.
            anneau[indexEcriture] = voies[k][j];
            int index = lu.premiere;
            double y = 0.0;
            for (int i = 0; i < 16; ++i)
            {
                y += (double) anneau[index] * c[i];
                if (++index >= longueurAnneau)
                    index = 0;
            }
            const float sortie = enFloatBorne (y * gainSortie);
            voies[k][j] = sortie;
            somme += sortie;
            const double carre = (double) sortie * sortie;
            // Left meter follows channel 0 and right the last channel; in mono both follow the
            // same channel.
            if (k == 0)
                carrePremier += (carre - carrePremier) * coefMesure;
            if (k == nch - 1)
                carreDernier += (carre - carreDernier) * coefMesure;
        }
        // The mean of the channels feeds the average-level meter.
        const double moyenne = somme / nch;
        carreMoyen += (moyenne * moyenne - carreMoyen) * coefMesure;
        if (++indexEcriture >= longueurAnneau)
            indexEcriture = 0;
    }
}
} // namespace korvane
