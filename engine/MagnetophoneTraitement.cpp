/*
 * Processes one call by splitting it into chunks of at most tailleBloc samples, each run through a
 * fixed sequence of stages. For each chunk, the settings become targets; remplirParEchantillon
 * turns the smoothed controls and crossfades into per-sample arrays; the record side delays a dry
 * copy, applies drive and emphasis and limits the highs; the tape path runs the soft limiter,
 * pre-shaper and hysteresis model oversampled; and the input path runs the soft limiter alone.
 * lectureEtSortie then plays both back, adds hiss, measures squash, mixes the monitor modes, reads
 * the wow delay, and writes the output and meters. The stages share the travail buffer's six
 * channels, the per-sample arrays and each channel's record, so their order inside etapesTranche
 * is required: every stage reads what the one before it wrote.
 */
#include "engine/Magnetophone.h"

#include "commun/Decibels.h"
#include "commun/ParametreDrive.h"
#include "engine/BornesEchantillons.h"
#include "engine/EtageSaturation.h"
#include "commun/JeuInstructions.h"
#include "engine/PaireCanaux.h"
#include "engine/QuatreVoies.h"
#include "engine/SouffleRose.h"
#include "engine/TableInterpolation.h"
#include "engine/TablesBande.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace korvane
{
/** What one chunk's settings ask for beside the smoothed controls' targets: the
    crossfades' targets and which paths run. */
struct Magnetophone::Cibles
{
    // Set when the speed is Off or the mode is Thru; publierMesures then reports speed 0.
    bool contourne = false; // speed Off or Thru: the meters show no tape speed
    double bandeCible = 0.0, entreeCible = 0.0, thruCible = 0.0, syncCible = 0.0, souffleCible = 0.0;
    // Also sets the squash threshold, a quarter of this amplitude.
    double amplitude = 0.0; // model input of a 0 VU sine at this formula and calibration
    // A path runs while its weight is above zero or its target is, so a path fading out keeps
    // running until it is silent.
    bool bandeTourne = false, entreeTourne = false;
};

/** k, c and the even-order weight w of both channels' models during a chunk; stable
    once they sit on their targets' fixed point. */
struct Magnetophone::ModeleEnCours
{
    // Smoothed copies carried through the chunk and written back to commandes at its end.
    double k, c, pair;
    bool stable;
};

namespace
{
// A linear step toward the target that never passes it: from 0.999 with a step of 0.002, the
// weight stops at 1.0.
inline void rapprocher (double& poids, double cible, double pas) noexcept
{
    poids = cible > poids ? std::min (poids + pas, cible) : std::max (poids - pas, cible);
}

// One step of a one-pole smoother.
inline void lisser (double& x, double cible, double coef) noexcept
{
    x = x + (cible - x) * coef;
}
} // namespace

void Magnetophone::traiter (float* const* entrees, int canauxDemandes, int n, const Reglages& reglages,
                            float* tassementParEchantillon) noexcept
{
    // An empty gainEntree means preparer has not run yet.
    if (n <= 0 || gainEntree.empty())
        return;

    // Never more channels than were prepared: a stereo call on a mono-prepared engine processes
    // only the first channel.
    const int c = std::min (juce::jlimit (1, 2, canauxDemandes), (int) nombreCanaux);

    // The per-sample arrays hold tailleBloc entries, so a call of 1000 samples with tailleBloc 512
    // runs as 512 then 488, each chunk getting a squash pointer offset by the same amount.
    for (int debut = 0; debut < n; debut += tailleBloc)
    {
        float* morceaux[2] = { entrees[0] + debut, c > 1 ? entrees[1] + debut : nullptr };
        traiterTranche (morceaux, c, std::min (n - debut, (int) tailleBloc), reglages,
                        tassementParEchantillon != nullptr ? tassementParEchantillon + debut : nullptr);
    }
}

void Magnetophone::traiterTranche (float* const* entrees, int c, int n, const Reglages& reglages,
                                   float* tassement) noexcept
{
    // Both branches run etapesTranche; only the instruction set they are built for differs.
    if (jeuInstructionsActif() == JeuInstructions::v3)
        traiterTrancheV3 (entrees, c, n, reglages, tassement);
    else
        traiterTrancheBase (entrees, c, n, reglages, tassement);
}

KORVANE_VERSION_BASE void Magnetophone::traiterTrancheBase (float* const* entrees, int c, int n,
                                                            const Reglages& reglages, float* tassement) noexcept
{
    etapesTranche (entrees, c, n, reglages, tassement);
}

KORVANE_VERSION_V3 void Magnetophone::traiterTrancheV3 (float* const* entrees, int c, int n, const Reglages& reglages,
                                                        float* tassement) noexcept
{
    etapesTranche (entrees, c, n, reglages, tassement);
}

void Magnetophone::etapesTranche (float* const* entrees, int c, int n, const Reglages& reglages,
                                  float* tassement) noexcept
{
    Cibles cibles;
    calculerCibles (reglages, cibles);
    remplirParEchantillon (cibles, n);
    coteEnregistrement (entrees, c, n, cibles.bandeTourne, cibles.entreeTourne);
    // Without the tape path, cheminBande does not step k, c and w; commandes.modeleSurSesCibles
    // handles them instead.
    if (cibles.bandeTourne)
        cheminBande (c, n);
    else
        commandes.modeleSurSesCibles();
    if (cibles.entreeTourne)
        cheminEntree (c, n);
    lectureEtSortie (entrees, c, n, cibles, tassement);
}

void Magnetophone::calculerCibles (const Reglages& r, Cibles& t) noexcept
{
    // Targets come first. On the first chunk the states jump to those targets, and only then does
    // relancerChemins decide which paths run, so a first chunk in Input mode starts the input path
    // at once.
    ciblesEcoute (r, t);
    ciblesBande (r, t);
    if (premierBloc)
        partirDesCibles (t);
    relancerChemins (t);
}

void Magnetophone::ciblesEcoute (const Reglages& r, Cibles& t) noexcept
{
    // ips 0 is Off. indexVitesse keeps its last speed while Off, so the speed weights stay where
    // they were.
    const int ips = juce::jlimit (0, nombreVitesses, (int) r.ips);
    const int ecoute = juce::jlimit (0, nombreModesEcoute - 1, (int) r.ecoute);
    // Mode 1 (Input) selects the input path, modes 2 and 3 (Sync, Repro) select the tape, and mode
    // 0 (Thru) or speed Off select the dry copy alone.
    if (ips != 0 && ecoute != 0)
    {
        t.bandeCible = ecoute >= 2 ? 1.0 : 0.0;
        t.entreeCible = ecoute == 1 ? 1.0 : 0.0;
        t.thruCible = 0.0;
    }
    else
    {
        t.bandeCible = t.entreeCible = 0.0;
        t.thruCible = 1.0;
        t.contourne = true;
    }
    // The sync weight heads for 1 in Sync and 0 in Repro; in the other modes it stays where it is,
    // so leaving Sync for Input does not move the head blend while the tape fades out.
    t.syncCible = ecoute == 2 ? 1.0 : (ecoute == 3 ? 0.0 : etatSync);
    if (ips != 0)
        indexVitesse = ips - 1;
}

void Magnetophone::ciblesBande (const Reglages& r, Cibles& t) noexcept
{
    const int bande = juce::jlimit (0, nombreFormules - 1, (int) r.bande);
    const int cal = juce::jlimit (0, nombreNiveauxCal - 1, (int) r.cal);
    // Bias as a fraction: 30 % gives b = 0.3.
    const double b = juce::jlimit (0.0f, 100.0f, r.grain) / 100.0;
    auto& l = commandes;
    using korvane::parametres::decibelsMax, korvane::parametres::decibelsMin;
    l.gain.cible = decibelsEnGain (juce::jlimit (decibelsMin, decibelsMax, r.drive));
    l.sortie.cible = decibelsEnGain (juce::jlimit (decibelsMin, decibelsMax, r.output));

    const auto& formule = formulesBande[bande];
    t.amplitude = amplitudeCal (bande, cal);
    // The model-input scale; the compensation below divides out this scale and the formula's gain
    // after the model.
    l.echelle.cible = t.amplitude / creteZeroVu;
    l.compensation.cible = 1.0 / (gainFormule (bande, cal, b) * l.echelle.cible);
    l.seuil.cible = niveauTroisPourcent (bande) * formule.facteurSeuilAigus;
    l.k.cible = formule.k;
    l.c.cible = fractionReversible (b);
    l.pair.cible = coefficientPair (b);

    l.bosse.cible = decibelsEnGain (formule.bosseDb);
    l.aigus.cible = decibelsEnGain (formule.aigusDb);
    // Bias gain of 2b − 1.5 dB: −1.5 dB at b = 0, 0 dB at b = 0.75, +0.5 dB at b = 1.
    l.polarisation.cible = decibelsEnGain (2.0 * b - 1.5);
    // Hiss falls by the calibration level, since a hotter calibration puts the signal further
    // above the noise.
    l.souffle.cible = decibelsEnGain (formule.souffleDb - niveauxCal[cal]) * niveauZeroVu;
    t.souffleCible = r.bruit ? 1.0 : 0.0;
    l.lien.cible = r.lien ? 1.0 : 0.0;
    const double p = juce::jlimit (0.0f, 100.0f, r.pleurage) / 100.0;
    // Drift and flutter depths scale with the rate and are added to the read delay in samples.
    // With p = 0.5 at 48 kHz, drift is 28.8 × 2.575 × 0.5 ≈ 37.1 and flutter is 0.576 × 1.625 ×
    // 0.5 ≈ 0.47; with p = 0 both are 0.
    l.derive.cible = 6e-4 * frequence * (1.0 + 6.3 * p * p) * p;
    l.flutter.cible = 1.2e-5 * frequence * (1.0 + 2.5 * p * p) * p;
}

void Magnetophone::partirDesCibles (const Cibles& t) noexcept
{
    // Every smoothed control and every crossfade starts on its target, so the first chunk does not
    // fade in from the defaults.
    commandes.partir();
    for (int i = 0; i < nombreVitesses; ++i)
        etatVitesse[i] = i == indexVitesse ? 1.0 : 0.0;
    etatBande = t.bandeCible;
    etatEntree = t.entreeCible;
    etatThru = t.thruCible;
    etatSync = t.syncCible;
    etatSouffle = t.souffleCible;
    premierBloc = false;
}

void Magnetophone::relancerChemins (Cibles& t) noexcept
{
    t.bandeTourne = etatBande > 0.0 || t.bandeCible > 0.0;
    t.entreeTourne = etatEntree > 0.0 || t.entreeCible > 0.0;

    // A path that starts running again is cleared first, so it does not play back state left from
    // before it stopped.
    if (t.bandeTourne && ! bandeActive)
        effacerBande();
    if (t.entreeTourne && ! entreeActive)
        effacerEntree();
    bandeActive = t.bandeTourne;
    entreeActive = t.entreeTourne;
}

bool Magnetophone::fonduesImmobiles (const Cibles& t) const noexcept
{
    // This tests whether one more smoothing step would leave each value bit for bit unchanged, a
    // true fixed point rather than merely being close. Only the record-side controls that fill
    // per-sample arrays are checked.
    const double k = commandes.coef;
    for (const auto* l : { &commandes.gain, &commandes.echelle, &commandes.compensation, &commandes.seuil })
        if (l->valeur + (l->cible - l->valeur) * k != l->valeur)
            return false;
    for (int i = 0; i < nombreVitesses; ++i)
        if (etatVitesse[i] != (i == indexVitesse ? 1.0 : 0.0))
            return false;
    return etatBande == t.bandeCible && etatEntree == t.entreeCible && etatThru == t.thruCible
           && etatSync == t.syncCible && etatSouffle == t.souffleCible;
}

void Magnetophone::remplirParEchantillon (const Cibles& t, int n) noexcept
{
    // With every crossfade on its target (the weights then sum to exactly 1) and every
    // control on its fixed point, each sample repeats the one before: the first is
    // computed, the others copied.
    const int calcules = fonduesImmobiles (t) ? 1 : n;
    for (int j = 0; j < calcules; ++j)
    {
        // The record-side controls advance one step per sample.
        commandes.avancerEnregistrement();

        double somme = 0.0;
        for (int i = 0; i < nombreVitesses; ++i)
        {
            rapprocher (etatVitesse[i], i == indexVitesse ? 1.0 : 0.0, pasFondu);
            somme += etatVitesse[i];
        }
        // The weights are normalised to sum to 1 even when a fade is redirected midway: 0.3, 0.7,
        // 0 heading for the third speed with a step of 0.01 become 0.29, 0.69, 0.01 (sum 0.99),
        // then are divided by 0.99.
        for (int i = 0; i < nombreVitesses; ++i)
        {
            etatVitesse[i] /= somme;
            poidsVitesse[i][(size_t) j] = enFloatBorne (etatVitesse[i]);
        }
        const auto& facteurs = tablesVitesse.facteurSeuilVitesse;
        // The limiter threshold is the control's value times each speed's factor, blended by the
        // speed weights.
        seuilAigus[(size_t) j] =
            enFloatBorne ((facteurs[0] * etatVitesse[0] + facteurs[1] * etatVitesse[1] + facteurs[2] * etatVitesse[2])
                          * commandes.seuil.valeur);

        rapprocher (etatBande, t.bandeCible, pasFondu);
        rapprocher (etatEntree, t.entreeCible, pasFondu);
        rapprocher (etatThru, t.thruCible, pasFondu);
        // The three monitor weights are normalised together. Sync and hiss are independent blends
        // and are left out; the check skips the division when the sum is zero.
        const double sommeModes = etatBande + etatEntree + etatThru;
        if (sommeModes > 0.0)
        {
            etatBande /= sommeModes;
            etatEntree /= sommeModes;
            etatThru /= sommeModes;
        }
        rapprocher (etatSync, t.syncCible, pasFondu);
        rapprocher (etatSouffle, t.souffleCible, pasFondu);

        gainEntree[(size_t) j] = enFloatBorne (commandes.gain.valeur);
        echelleModele[(size_t) j] = enFloatBorne (commandes.echelle.valeur);
        compensation[(size_t) j] = enFloatBorne (commandes.compensation.valeur);
        poidsBande[(size_t) j] = enFloatBorne (etatBande);
        poidsEntree[(size_t) j] = enFloatBorne (etatEntree);
        poidsThru[(size_t) j] = enFloatBorne (etatThru);
        poidsSync[(size_t) j] = enFloatBorne (etatSync);
        poidsSouffle[(size_t) j] = enFloatBorne (etatSouffle);
    }
    if (calcules < n)
        for (auto* v : { &gainEntree, &echelleModele, &compensation, &seuilAigus, &poidsVitesse[0], &poidsVitesse[1],
                         &poidsVitesse[2], &poidsBande, &poidsEntree, &poidsThru, &poidsSync, &poidsSouffle })
            std::fill (v->begin() + calcules, v->begin() + n, (*v)[(size_t) calcules - 1]);
}

void Magnetophone::coteEnregistrement (float* const* entrees, int c, int n, bool bande, bool entree) noexcept
{
    // Both channels start at indexSec and advance by the same n, so they share one ring position.
    int position = indexSec;
    for (int ch = 0; ch < c; ++ch)
    {
        auto& canal = canaux[ch];
        const float* x = entrees[ch];
        float* sec = voieTravail (voieSec, ch);
        double* emphases = &avantLimiteur[2 * (size_t) ch * (size_t) tailleBloc];
        double* aigus = emphases + tailleBloc;
        float* entreeSortie = voieTravail (voieEntree, ch);
        float* anneau = canal.anneauSec.data();
        // Reset for each channel, so the second channel walks the same positions as the first.
        position = indexSec;

        for (int j = 0; j < n; ++j)
        {
            const float v = echantillonEntree (x[j]);
            // Read before write, so a sample comes out latenceSurech samples later: with 33, the
            // sample written now is read 33 samples on.
            sec[j] = anneau[position];
            anneau[position] = v;
            if (++position == latenceSurech)
                position = 0;

            const double u = (double) gainEntree[(size_t) j] * (double) v;
            // The input path's buffer is filled only while that path runs.
            if (entree)
                entreeSortie[j] = enFloatBorne (u);
            if (bande)
            {
                // Each speed's shelf and emphasis run on every sample, even at weight 0, so their
                // state is current when a speed crossfade starts.
                double E = 0.0;
                for (int i = 0; i < nombreVitesses; ++i)
                    E += (double) poidsVitesse[i][(size_t) j]
                         * canal.emphase[i].traiter (canal.plateauGrave[i].traiter (u));
                // The 5 kHz high band of the emphasised signal drives the limiter below.
                aigus[j] = canal.bandeAigus.traiter (E);
                emphases[j] = E;
            }
        }
    }
    indexSec = position;
    if (bande)
        limiterAigus (c, n);
}

void Magnetophone::limiterAigus (int c, int n) noexcept
{
    // Both channels in the two lanes of a pair, so that the square roots and the divide
    // serve both at once; in mono the second lane repeats the first and is not kept.
    const int second = c > 1 ? 1 : 0;
    // The layout of avantLimiteur: each channel's emphasised run, followed by its highs.
    const double* E[2] = { &avantLimiteur[0], &avantLimiteur[2 * (size_t) second * (size_t) tailleBloc] };
    const double* F[2] = { E[0] + tailleBloc, E[1] + tailleBloc };
    float* sortie[2] = { voieTravail (voieBande, 0), voieTravail (voieBande, second) };
    Paire e1 = Paire::de (canaux[0].enveloppe1, canaux[second].enveloppe1);
    Paire e2 = Paire::de (canaux[0].enveloppe2, canaux[second].enveloppe2);
    const Paire attaque = Paire (coefAttaque), retour = Paire (coefRetour), lissage = Paire (coef3ms);
    for (int j = 0; j < n; ++j)
    {
        const Paire aigus = Paire::de (F[0][j], F[1][j]);
        // The envelope follows the power of the scaled highs: it rises with the 1 ms attack and
        // falls with the 40 ms release, then e2 smooths it over 3 ms.
        const Paire aF = Paire ((double) echelleModele[(size_t) j]) * aigus;
        const Paire P = aF * aF;
        e1 = e1 + (P - e1) * choisir (P > e1, attaque, retour);
        e2 = e2 + (e1 - e2) * lissage;
        const double seuil = (double) seuilAigus[(size_t) j];
        // g = (1 + 2·e2/seuil²)^(1/4), never below 1: when e2 equals seuil², g = 3^0.25 ≈ 1.316.
        const Paire g = racine (racine (Paire (1.0) + Paire (2.0) * e2 / Paire (seuil * seuil)));
        // The result is the emphasised signal with its highs divided by g: at g = 1.316 the highs
        // keep about 0.76 of their level, and the rest passes unchanged.
        const Paire y = Paire::de (E[0][j], E[1][j]) - (Paire (1.0) - Paire (1.0) / g) * aigus;
        sortie[0][j] = enFloatBorne (y.voie0());
        sortie[1][j] = enFloatBorne (y.voie1());
    }
    // In mono only channel 0's envelopes are kept; lane 1 merely repeated it.
    canaux[0].enveloppe1 = e1.voie0();
    canaux[0].enveloppe2 = e2.voie0();
    if (c > 1)
    {
        canaux[1].enveloppe1 = e1.voie1();
        canaux[1].enveloppe2 = e2.voie1();
    }
}

void Magnetophone::cheminBande (int c, int n) noexcept
{
    float* voies[2] = { voieTravail (voieBande, 0), voieTravail (voieBande, 1) };
    // Runs at the base rate when there is no oversampler.
    juce::dsp::AudioBlock<float> base (voies, (size_t) c, (size_t) n);
    juce::dsp::AudioBlock<float> haut =
        surechBande != nullptr ? surechBande->monter (juce::dsp::AudioBlock<const float> (base)) : base;
    float* s[2] = { haut.getChannelPointer (0), c > 1 ? haut.getChannelPointer (1) : nullptr };

    // Every channel runs the same smoothing from the same start, so it is computed once
    // per sample; once k, c and w sit on their targets' fixed point it stops altogether.
    const double coef = commandes.coefSurech;
    ModeleEnCours m { commandes.k.valeur, commandes.c.valeur, commandes.pair.valeur, false };
    // Stable means one more smoothing step would change none of k, c and w. The models are then
    // set once for the whole chunk.
    m.stable = m.k + (commandes.k.cible - m.k) * coef == m.k && m.c + (commandes.c.cible - m.c) * coef == m.c
               && m.pair + (commandes.pair.cible - m.pair) * coef == m.pair;
    if (m.stable)
        for (int ch = 0; ch < c; ++ch)
            canaux[ch].hysteresis.regler (m.k, m.c);

    if (c == 2)
    {
        limiterEtPreformerDeux (s, n, m);
        modelesDeux (s, n, m);
    }
    else
        modeleMono (s[0], n, m);
    // The smoothed values return to commandes for the next chunk.
    commandes.k.valeur = m.k;
    commandes.c.valeur = m.c;
    commandes.pair.valeur = m.pair;

    // Brings the oversampled result back down into the tape voice that playback reads.
    if (surechBande != nullptr)
        surechBande->descendre (base);
}

void Magnetophone::limiterEtPreformerDeux (float* const (&s)[2], int n, ModeleEnCours& m) noexcept
{
    // The soft limiter and pre-shaper do not depend on the model: both channels go
    // through them first, two lanes at a time, and the models then run on the result.
    const int F = facteurSurech;
    const double coef = commandes.coefSurech;
    double* champ0 = champs.data();
    // The second channel's model inputs start tailleBloc·F entries in.
    double* champ1 = champ0 + (size_t) (tailleBloc * F);
    Paire lf = Paire::de (canaux[0].graveBande, canaux[1].graveBande);
    const Paire a = Paire (coefGrave), crete = Paire (creteZeroVu), inverseCrete = Paire (1.0 / creteZeroVu);
    // w is smoothed here at the oversampled rate; k and c follow in modelesDeux from the same
    // start, so they keep pace as in the mono loop.
    double wr = m.pair;
    for (int j = 0, r = 0; j < n; ++j)
    {
        // The model scale of base sample j is held for its F oversampled samples.
        const Paire echelle = Paire ((double) echelleModele[(size_t) j]);
        for (int f = 0; f < F; ++f, ++r)
        {
            if (! m.stable)
                lisser (wr, commandes.pair.cible, coef);
            // Normalised by creteZeroVu going in; lf carries each lane's low-frequency limiter
            // state across samples and chunks.
            const Paire x = Paire::de ((double) s[0][r], (double) s[1][r]) * inverseCrete;
            const Paire v = limiteurEtPreformage (x, lf, a, crete, echelle, Paire (wr));
            champ0[r] = v.voie0();
            champ1[r] = v.voie1();
        }
    }
    canaux[0].graveBande = lf.voie0();
    canaux[1].graveBande = lf.voie1();
    m.pair = wr;
}

void Magnetophone::modelesDeux (float* const (&s)[2], int n, ModeleEnCours& m) noexcept
{
    const int F = facteurSurech;
    const double coef = commandes.coefSurech;
    double* champ0 = champs.data();
    double* champ1 = champ0 + (size_t) (tailleBloc * F);
    float* anneau[2] = { canaux[0].anneauSurechBande.data(), canaux[1].anneauSurechBande.data() };
    int position = indexSurechBande;

    // With k and c settled, the models take the whole block at once (magnetisations
    // in place of the fields), each at its own pace.
    if (m.stable)
        Hysteresis::traiterDeuxBloc (canaux[0].hysteresis, champ0, champ0, canaux[1].hysteresis, champ1, champ1, n * F);

    for (int j = 0, r = 0; j < n; ++j)
    {
        const double comp = (double) compensation[(size_t) j];
        for (int f = 0; f < F; ++f, ++r)
        {
            // When not stable, k and c take one smoothing step per oversampled sample and both
            // models are retuned before each step.
            double m0 = champ0[r], m1 = champ1[r];
            if (! m.stable)
            {
                lisser (m.k, commandes.k.cible, coef);
                lisser (m.c, commandes.c.cible, coef);
                canaux[0].hysteresis.regler (m.k, m.c);
                canaux[1].hysteresis.regler (m.k, m.c);
                Hysteresis::traiterDeux (canaux[0].hysteresis, m0, m0, canaux[1].hysteresis, m1, m1);
            }
            m0 *= comp;
            m1 *= comp;
            // The ring delays the model's output by F − 1 oversampled samples (7 at F = 8); at F =
            // 1 it is not used.
            if (F > 1)
            {
                s[0][r] = anneau[0][position];
                s[1][r] = anneau[1][position];
                anneau[0][position] = enFloatBorne (m0);
                anneau[1][position] = enFloatBorne (m1);
                if (++position == F - 1)
                    position = 0;
            }
            else
            {
                s[0][r] = enFloatBorne (m0);
                s[1][r] = enFloatBorne (m1);
            }
        }
    }
    // One index for both channels, since they advance together.
    indexSurechBande = position;
}

void Magnetophone::modeleMono (float* s, int n, ModeleEnCours& m) noexcept
{
    // Mono keeps its own loop: the stereo code with a silent second lane gives the
    // same bits but costs about 12 % more, as the second model still takes its steps.
    const int F = facteurSurech;
    const double coef = commandes.coefSurech;
    auto& canal = canaux[0];
    float* anneau = canal.anneauSurechBande.data();
    int position = indexSurechBande;
    for (int j = 0, r = 0; j < n; ++j)
    {
        // The model scale and compensation of base sample j are held for its F oversampled
        // samples.
        const double echelle = (double) echelleModele[(size_t) j], comp = (double) compensation[(size_t) j];
        for (int f = 0; f < F; ++f, ++r)
        {
            // Unlike the stereo path, w is also smoothed here, since the pre-shaper runs in the
            // same loop.
            if (! m.stable)
            {
                lisser (m.k, commandes.k.cible, coef);
                lisser (m.c, commandes.c.cible, coef);
                lisser (m.pair, commandes.pair.cible, coef);
                canal.hysteresis.regler (m.k, m.c);
            }
            // The soft limiter and pre-shaper inline, with the same normalisation by creteZeroVu
            // and the same model scale as limiterEtPreformerDeux.
            const double lim = limiteurDoux ((double) s[r] * (1.0 / creteZeroVu), canal.graveBande, coefGrave);
            const double champ = preformagePair (lim * creteZeroVu * echelle, m.pair);
            const double m0 = canal.hysteresis.traiter (champ) * comp;
            if (F > 1)
            {
                s[r] = anneau[position];
                anneau[position] = enFloatBorne (m0);
                if (++position == F - 1)
                    position = 0;
            }
            else
                s[r] = enFloatBorne (m0);
        }
    }
    indexSurechBande = position;
}

void Magnetophone::cheminEntree (int c, int n) noexcept
{
    float* voies[2] = { voieTravail (voieEntree, 0), voieTravail (voieEntree, 1) };
    juce::dsp::AudioBlock<float> base (voies, (size_t) c, (size_t) n);
    juce::dsp::AudioBlock<float> haut =
        surechEntree != nullptr ? surechEntree->monter (juce::dsp::AudioBlock<const float> (base)) : base;
    const int F = facteurSurech;
    const int m = n * F;
    int position = indexSurechEntree;
    for (int ch = 0; ch < c; ++ch)
    {
        auto& canal = canaux[ch];
        float* s = haut.getChannelPointer ((size_t) ch);
        float* anneau = canal.anneauSurechEntree.data();
        // Each channel restarts at the shared index, as on the record side.
        position = indexSurechEntree;
        for (int r = 0; r < m; ++r)
        {
            // The input path gets the soft limiter only, with no pre-shaper and no model, at the
            // same normalisation as the tape path.
            const double v =
                limiteurDoux ((double) s[r] * (1.0 / creteZeroVu), canal.graveEntree, coefGrave) * creteZeroVu;
            // A ring of F oversampled samples, one base sample: at F = 8, eight oversampled
            // samples.
            s[r] = anneau[position];
            anneau[position] = enFloatBorne (v);
            if (++position == F)
                position = 0;
        }
    }
    indexSurechEntree = position;

    if (surechEntree != nullptr)
        surechEntree->descendre (base);
}

namespace
{
/** The playback sections of both channels, loaded for one chunk and stepped together;
    named as in the channel's record, so one walk covers both. Each speed's repro and sync
    chains go four lanes wide: tetes[i][k] holds section k of the repro chain of speed i
    (lanes 0 and 1) and of its sync chain (lanes 2 and 3); tetesClaires, their twins. */
struct LecturePaire
{
    // Both channels' sections, two lanes wide, copied in for a chunk.
    PremierOrdrePaire desemphase[nombreVitesses], plateauGraveInverse[nombreVitesses];
    BiquadQuatre tetes[nombreVitesses][6], tetesClaires[nombreVitesses][6];
    BiquadPaire bosse[nombreVitesses];
    PremierOrdrePaire aigusFormule, polarisation, polarisationClaire, souffleAigus;
    BiquadPaire passeHaut8Sortie, passeHaut8Entree, passeHaut8Clair, passeBas12Clair, passeBas12Sortie,
        filtreSouffle[nombreVitesses];

    template <typename Action, typename ActionTetes>
    static void pourChaque (LecturePaire& p, Magnetophone::Canal& g, Magnetophone::Canal& d, Action&& a,
                            ActionTetes&& t)
    {
        // The same walk as the channel's records, plus the input high-pass, which that walk leaves
        // out, then the heads four lanes at a time.
        Magnetophone::Canal::pourChaqueSectionHorsTetes (a, p, g, d);
        a (p.passeHaut8Entree, g.passeHaut8Entree, d.passeHaut8Entree);
        for (int i = 0; i < nombreVitesses; ++i)
            for (int k = 0; k < 6; ++k)
            {
                t (p.tetes[i][k], g.chaineRepro[i][k], d.chaineRepro[i][k], g.chaineSync[i][k], d.chaineSync[i][k]);
                t (p.tetesClaires[i][k], g.chaineReproClaire[i][k], d.chaineReproClaire[i][k], g.chaineSyncClaire[i][k],
                   d.chaineSyncClaire[i][k]);
            }
    }

    // Packs the left and right sections into lanes. During the chunk the state lives only here, so
    // rendre must hand it back at the end or it would be lost.
    void charger (Magnetophone::Canal& g, Magnetophone::Canal& d)
    {
        pourChaque (
            *this, g, d,
            [] (auto& paire, auto& sg, auto& sd) { paire = std::remove_reference_t<decltype (paire)>::de (sg, sd); },
            [] (BiquadQuatre& q, Biquad& rg, Biquad& rd, Biquad& sg, Biquad& sd) {
            q = BiquadQuatre::de (rg, rd, sg, sd);
            });
    }

    void rendre (Magnetophone::Canal& g, Magnetophone::Canal& d)
    {
        pourChaque (
            *this, g, d, [] (auto& paire, auto& sg, auto& sd) { paire.rendre (sg, sd); },
            [] (BiquadQuatre& q, Biquad& rg, Biquad& rd, Biquad& sg, Biquad& sd) { q.rendre (rg, rd, sg, sd); });
    }
};

inline double plusGrand (Paire p, int c) noexcept
{
    // In mono lane 1 is ignored.
    return c > 1 ? std::max (std::abs (p.voie0()), std::abs (p.voie1())) : std::abs (p.voie0());
}

/** One speed's repro and sync chains, crossfaded by the sync weight S. */
inline Paire tetes (BiquadQuatre (&chaines)[6], Paire x, Paire S) noexcept
{
    // Both chains receive the same input: lanes 0–1 carry repro and lanes 2–3 carry sync. S = 0.25
    // gives 0.75 repro plus 0.25 sync.
    QuatreVoies rs = QuatreVoies::de (x, x);
    for (auto& section : chaines)
        rs = section.traiter (rs);
    const Paire r = rs.bas(), s = rs.haut();
    return r + (s - r) * S;
}

/** Playback EQ: de-emphasis and the heads of the three speeds, weighted by w, then the
    formula's bump and highs, the bias term and the 8 Hz high-pass. */
inline Paire egalisationLecture (LecturePaire& f, Paire x, const double (&w)[nombreVitesses], Paire S, double bosse,
                                 double aigus, double polarisation) noexcept
{
    Paire T = Paire (0.0);
    // Every speed's de-emphasis, inverse shelf and heads run on every sample, weighted by w, so a
    // speed change is a crossfade with live state.
    for (int i = 0; i < nombreVitesses; ++i)
    {
        const Paire z = f.plateauGraveInverse[i].traiter (f.desemphase[i].traiter (x));
        T += Paire (w[i]) * tetes (f.tetes[i], z, S);
    }
    // The bump adds the band-pass at each speed's bump frequency, scaled by bosse − 1: 0 dB adds
    // nothing, while 1 dB (×1.122) adds 0.122 of the band.
    Paire B = Paire (0.0);
    for (int i = 0; i < nombreVitesses; ++i)
        B += Paire (w[i]) * f.bosse[i].traiter (T);
    T = T + B * Paire (bosse - 1.0);
    // The formula's highs: the 8 kHz band, scaled by aigus − 1.
    T = T + Paire (aigus - 1.0) * f.aigusFormule.traiter (T);
    // T minus its 9 kHz low-pass is its top band, scaled by polarisation − 1. At 75 % bias that
    // term is 0 dB and adds nothing.
    T = T + (T - f.polarisation.traiter (T)) * Paire (polarisation - 1.0);
    return f.passeHaut8Sortie.traiter (T);
}

/** Squash measurement: the dry input through the playback heads without the tape model
    (the clean path) against the tape output, both by their decaying peaks. */
struct MesureTassement
{
    double claire, sortie, seche;
    double declin;

    /** One sample with the tape running: b is the driven dry pair, T the tape output. */
    void mesurer (LecturePaire& f, Paire sec, Paire b, Paire T, const double (&w)[nombreVitesses], Paire S,
                  double polarisation, int c) noexcept
    {
        // The clean path starts from the driven dry signal and passes through the clean twins of
        // the heads, the bias term and the 8 Hz high-pass, without de-emphasis, bump, formula
        // highs or model.
        Paire C = Paire (0.0);
        for (int i = 0; i < nombreVitesses; ++i)
            C += Paire (w[i]) * tetes (f.tetesClaires[i], b, S);
        C = C + (C - f.polarisationClaire.traiter (C)) * Paire (polarisation - 1.0);
        C = f.passeHaut8Clair.traiter (C);
        const double crSec = plusGrand (sec, c);
        // Both paths are compared through the same 12 kHz low-pass.
        const double crClaire = plusGrand (f.passeBas12Clair.traiter (C), c);
        const double crSortie = plusGrand (f.passeBas12Sortie.traiter (T), c);
        // Peak holds that decay over 150 ms.
        claire = std::max (claire * declin, crClaire);
        sortie = std::max (sortie * declin, crSortie);
        seche = std::max (seche * declin, crSec);
    }

    /** One sample without tape: the peaks only decay. */
    void decliner() noexcept
    {
        claire *= declin;
        sortie *= declin;
        seche *= declin;
    }

    /** dB the tape took off the clean path's peak, once the dry peak at the model's input
        (times the drive gain and the model's scale) passes seuil. */
    double tassement (bool bande, double gain, double echelle, double seuil) const noexcept
    {
        // Squash is reported only with the tape running, once the driven and scaled dry peak
        // passes the threshold and the output is above 1e-9, which avoids a log of zero. A clean
        // peak twice the output gives 6.02 dB; gains are limited to 0.
        if (bande && gain * seche * echelle > seuil && sortie > 1e-9)
            return std::max (0.0, 20.0 * std::log10 (claire / sortie));
        return 0.0;
    }
};

/** Hiss of the three speeds for one sample (the second lane silent in mono). */
inline Paire souffle (LecturePaire& f, uint32_t (&etats)[2], Magnetophone::Canal& g, Magnetophone::Canal& d, int c,
                      const double (&w)[nombreVitesses], const double (&gains)[nombreVitesses],
                      const double (&calibration)[nombreVitesses]) noexcept
{
    const double pg = souffleRose (etats[0], g.rose);
    // In mono the right generator does not step, and its lane stays zero.
    const double pd = c > 1 ? souffleRose (etats[1], d.rose) : 0.0;
    const Paire pr = Paire::de (pg, pd);
    // The same chain calibrerSouffle measured: pink noise plus its 3 kHz band, then each speed's
    // low-pass, scaled by its unit-RMS factor and weight.
    const Paire q = pr + f.souffleAigus.traiter (pr);
    Paire N = Paire (0.0);
    for (int i = 0; i < nombreVitesses; ++i)
        N += Paire (gains[i]) * Paire (w[i]) * f.filtreSouffle[i].traiter (q) * Paire (calibration[i]);
    return N;
}

inline bool memesBits (float a, float b) noexcept
{
    // The comparison is on the bit patterns, so a cache is reused only for the identical float.
    uint32_t x, y;
    std::memcpy (&x, &a, sizeof x);
    std::memcpy (&y, &b, sizeof y);
    return x == y;
}

/** The tape ring read at a fractional delay (wow and flutter) through the interpolation
    table. The 16 coefficients are kept while the delay's row and weight stay, as they do
    without wow. */
struct LectureAnneau
{
    float coefs[tableInterpolation::prises];
    // −1 forces the coefficients to be computed on the first read.
    int rangee = -1;
    float phi = 0.0f;

    Paire lire (const float* table, const float* gauche, const float* droite, int ecriture, double retard,
                int L) noexcept
    {
        const auto lu = tableInterpolation::lecture (ecriture, retard, L);
        // The coefficients are recomputed only when the row or weight changes; with a fixed delay
        // they are computed once.
        if (lu.rangee != rangee || ! memesBits (lu.phi, phi))
        {
            tableInterpolation::coefficients (table, lu.rangee, lu.phi, coefs);
            rangee = lu.rangee;
            phi = lu.phi;
        }
        // The taps up to the ring's end, then those from its start, in one order.
        constexpr int P = tableInterpolation::prises;
        // Wraparound example: with L = 512, premiere = 505 and P = 16, seven taps come from the
        // ring's end and nine from its start.
        const int avantFin = std::min (P, L - lu.premiere);
        const float* g = gauche + lu.premiere;
        const float* d = droite + lu.premiere;
        Paire somme = Paire (0.0);
        for (int m = 0; m < avantFin; ++m)
            somme += Paire ((double) coefs[m]) * Paire::de ((double) g[m], (double) d[m]);
        for (int m = avantFin; m < P; ++m)
            somme +=
                Paire ((double) coefs[m]) * Paire::de ((double) gauche[m - avantFin], (double) droite[m - avantFin]);
        return somme;
    }
};

/** 1/x, kept while x stays. */
struct Inverse
{
    float x = 1.0f;
    // Starts consistent, with 1/1 = 1.
    double inverse = 1.0;

    double de (float y) noexcept
    {
        if (! memesBits (y, x))
        {
            x = y;
            inverse = 1.0 / (double) y;
        }
        return inverse;
    }
};

/** Output meters: 300 ms mean squares of each side and of the channels' average. */
struct Compteurs
{
    double moyenneCarre, carreGauche, carreDroite;
    double coef;
    double moyenne = 0.0;

    /** Channel ch of c of one output sample; the last one closes the sample. */
    void mesurer (double y, int ch, int c) noexcept
    {
        // The channels' average builds up across calls; the last channel uses it and then clears
        // it. In mono the left and right meters both follow channel 0.
        moyenne += y / c;
        if (ch == 0)
            carreGauche += (y * y - carreGauche) * coef;
        if (ch == c - 1)
        {
            carreDroite += (y * y - carreDroite) * coef;
            moyenneCarre += (moyenne * moyenne - moyenneCarre) * coef;
            moyenne = 0.0;
        }
    }
};
} // namespace

/** One chunk's playback state, loaded at its start and handed back at its end. */
struct Magnetophone::Lecture
{
    LecturePaire f;
    MesureTassement cretes;
    Compteurs compteurs;
    // In mono second is 0, so every "second channel" pointer reads channel 0 and masque zeroes
    // lane 1.
    int c, second; // second: the lane of the second channel, 0 in mono
    bool bande, entree, mesure;
    const float *lusBande[2], *lusEntree[2], *lusSec[2];
    Paire masque;
    float *anneauBande[2], *anneauDirect[2];
    double gainsSouffle[nombreVitesses];
    LectureAnneau anneau;
    Inverse inverseGain;
};

void Magnetophone::lectureEtSortie (float* const* sorties, int c, int n, const Cibles& t, float* tassement) noexcept
{
    // In mono the second lane carries silence through the second channel's sections,
    // which the next preparation clears; it is never written out.
    const int second = c > 1 ? 1 : 0;
    const auto& dbSouffle = tablesVitesse.gainSouffleVitesseDb;
    // The aggregate order follows the fields of Lecture; the peaks and meters start from the
    // stored values and are written back after the loop.
    Lecture l { {},
                { creteClaire, creteSortie, creteSeche, declinCrete },
                { moyenneCarre, carreGauche, carreDroite, coefMesure },
                c,
                second,
                t.bandeTourne,
                t.entreeTourne,
                tassement != nullptr,
                { lireTravail (voieBande, 0), lireTravail (voieBande, second) },
                { lireTravail (voieEntree, 0), lireTravail (voieEntree, second) },
                { lireTravail (voieSec, 0), lireTravail (voieSec, second) },
                Paire::de (1.0, c > 1 ? 1.0 : 0.0),
                { canaux[0].anneauBande.data(), canaux[1].anneauBande.data() },
                { canaux[0].anneauDirect.data(), canaux[1].anneauDirect.data() },
                { decibelsEnGain (dbSouffle[0]), decibelsEnGain (dbSouffle[1]), decibelsEnGain (dbSouffle[2]) },
                {},
                {} };
    l.f.charger (canaux[0], canaux[1]);
    // A quarter of the 0 VU model amplitude.
    const double seuilTassement = 0.25 * t.amplitude;
    double tassementMax = 0.0;

    for (int j = 0; j < n; ++j)
    {
        // The playback-side controls advance one step per sample.
        commandes.avancerLecture();
        double w[nombreVitesses];
        for (int i = 0; i < nombreVitesses; ++i)
            w[i] = (double) poidsVitesse[i][(size_t) j];
        // Without tape the delay stays at retardBase and the wow modulation does not advance.
        const double retard = l.bande ? retardPleurage (w) : retardBase;
        // The output gain: the output level, and with the link the drive undone.
        const double G =
            ((l.inverseGain.de (gainEntree[(size_t) j]) - 1.0) * commandes.lien.valeur + 1.0) * commandes.sortie.valeur;

        double bande[2] = { 0.0, 0.0 }, directs[2];
        if (l.bande)
            sortieBande (l, j, w, G, bande);
        else if (l.mesure)
            l.cretes.decliner();
        melangeDirect (l, j, G, directs);
        ecrireEtLire (l, sorties, j, retard, bande, directs);

        if (l.mesure)
        {
            const double valeur = l.cretes.tassement (l.bande, (double) gainEntree[(size_t) j],
                                                      (double) echelleModele[(size_t) j], seuilTassement);
            tassement[j] = enFloatBorne (valeur);
            tassementMax = std::max (tassementMax, valeur);
        }
    }

    // Hands the sections' state back to the channel records.
    l.f.rendre (canaux[0], canaux[1]);
    creteClaire = l.cretes.claire;
    creteSortie = l.cretes.sortie;
    creteSeche = l.cretes.seche;
    moyenneCarre = l.compteurs.moyenneCarre;
    carreGauche = l.compteurs.carreGauche;
    carreDroite = l.compteurs.carreDroite;
    publierMesures (t, tassementMax);
}

double Magnetophone::retardPleurage (const double (&w)[nombreVitesses]) noexcept
{
    // Wow and flutter, scaled by speed.
    const auto& facteurs = tablesVitesse.facteurPleurageVitesse;
    // Advanced on every tape sample, so the modulation's phase runs on even when flutter is zero.
    modulation.avancer();
    // Without wow both depths are 0 and the sines cannot change the delay.
    const double flutter = commandes.flutter.valeur;
    const double oscillation = flutter > 0.0 ? modulation.oscillation() : 0.0;
    const double r = retardBase
                     + (oscillation * flutter + commandes.derive.valeur * modulation.derive2)
                           * (facteurs[0] * w[0] + facteurs[1] * w[1] + facteurs[2] * w[2]);
    // Reading outside the ring's written span would mix in stale samples.
    return juce::jlimit (8.0, (double) longueurAnneau - 9.0, r);
}

void Magnetophone::sortieBande (Lecture& l, int j, const double (&w)[nombreVitesses], double G,
                                double (&sortie)[2]) noexcept
{
    // masque zeroes lane 1 in mono, where both lanes read channel 0.
    const Paire sec = Paire::de ((double) l.lusSec[0][j], (double) l.lusSec[1][j]) * l.masque;
    const Paire S = Paire ((double) poidsSync[(size_t) j]);
    const Paire L0 = Paire::de ((double) l.lusBande[0][j], (double) l.lusBande[1][j]) * l.masque;
    const double polarisation = commandes.polarisation.valeur;
    Paire T = egalisationLecture (l.f, L0, w, S, commandes.bosse.valeur, commandes.aigus.valeur, polarisation);
    // Measured before the hiss is added, so hiss does not count as squash.
    if (l.mesure)
        l.cretes.mesurer (l.f, sec, sec * Paire ((double) gainEntree[(size_t) j]), T, w, S, polarisation, l.c);

    const double poidsSouffleJ = (double) poidsSouffle[(size_t) j];
    // The hiss generators and filters step only while the hiss weight is above zero.
    if (poidsSouffleJ > 0.0)
        T = T
            + Paire (poidsSouffleJ) * Paire (commandes.souffle.valeur)
                  * souffle (l.f, etatAleaSouffle, canaux[0], canaux[1], l.c, w, l.gainsSouffle, calibrationSouffle);
    // The tape's share of the output: its monitor weight times the output gain.
    const Paire contribution = Paire ((double) poidsBande[(size_t) j]) * (T * Paire (G));
    sortie[0] = contribution.voie0();
    sortie[1] = contribution.voie1();
}

void Magnetophone::melangeDirect (Lecture& l, int j, double G, double (&directs)[2]) noexcept
{
    // The dry signal in Thru and the input path, both at the fixed delay.
    directs[0] = (double) l.lusSec[0][j] * (double) poidsThru[(size_t) j];
    directs[1] = (double) l.lusSec[1][j] * (double) poidsThru[(size_t) j];
    if (l.entree)
    {
        // The input path gets the 8 Hz high-pass, the output gain and its monitor weight.
        const Paire x = Paire::de ((double) l.lusEntree[0][j], (double) l.lusEntree[1][j]) * l.masque;
        const Paire i = Paire ((double) poidsEntree[(size_t) j]) * (Paire (G) * l.f.passeHaut8Entree.traiter (x));
        directs[0] = directs[0] + i.voie0();
        directs[1] = directs[1] + i.voie1();
    }
}

void Magnetophone::ecrireEtLire (Lecture& l, float* const* sorties, int j, double retard, const double (&bande)[2],
                                 const double (&directs)[2]) noexcept
{
    // Both rings written; the direct one read at the fixed delay, the tape one at the
    // wow's, and their sum is the output.
    const int L = longueurAnneau;
    // The fixed read sits retardBase behind the write position, wrapping at L.
    int lectureFixe = indexEcriture - (int) retardBase;
    if (lectureFixe < 0)
        lectureFixe += L;
    for (int ch = 0; ch < l.c; ++ch)
    {
        // Both rings are written before either is read. In mono only channel 0 is written, and the
        // tape read takes channel 0 for both lanes.
        l.anneauBande[ch][indexEcriture] = enFloatBorne (bande[ch]);
        l.anneauDirect[ch][indexEcriture] = enFloatBorne (directs[ch]);
    }
    double sommes[2] = { 0.0, 0.0 };
    if (l.bande)
    {
        const Paire lu = l.anneau.lire (tableInterpolation.data(), l.anneauBande[0], l.anneauBande[l.second],
                                        indexEcriture, retard, L);
        sommes[0] = lu.voie0();
        sommes[1] = lu.voie1();
    }
    for (int ch = 0; ch < l.c; ++ch)
    {
        double y = (double) l.anneauDirect[ch][lectureFixe];
        // The tape read comes from the interpolated wow tap; the direct read comes from the fixed
        // tap.
        if (l.bande)
            y += sommes[ch];
        sorties[ch][j] = enFloatBorne (y);
        l.compteurs.mesurer (y, ch, l.c);
    }
    if (++indexEcriture == L)
        indexEcriture = 0;
}

void Magnetophone::publierMesures (const Cibles& t, double tassementMax) noexcept
{
    // Mean squares become dB; the 1e-12 floor makes silence read −120 dB. Other threads read these
    // values.
    mesures.niveauMoyen.store (enFloatBorne (10.0 * std::log10 (moyenneCarre + 1e-12)));
    mesures.niveauGauche.store (enFloatBorne (10.0 * std::log10 (carreGauche + 1e-12)));
    mesures.niveauDroite.store (enFloatBorne (10.0 * std::log10 (carreDroite + 1e-12)));
    mesures.tassement.store (enFloatBorne (tassementMax));
    // Speed 0 while bypassed, otherwise the current speed in ips.
    mesures.vitesse.store (t.contourne ? 0.0f : (float) tablesVitesse.vitesseIps[indexVitesse]);
}
} // namespace korvane
