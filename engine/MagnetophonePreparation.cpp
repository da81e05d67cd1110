/*
 * Builds everything the engine needs for one sample rate, chunk size, channel count and
 * oversampling factor, and clears its running state. preparer limits the request, creates the two
 * oversamplers (tape path and input path), sizes the work buffer and the per-sample control
 * arrays, and designs each channel's per-speed emphasis, head chains and fixed filters. It then
 * derives the smoothing coefficients, ring lengths, latency and per-speed hiss calibration, and
 * ends with reinitialiser. Clearing is split in two: effacerBande clears the tape and measuring
 * sections, effacerEntree the input path, and reinitialiser does both plus the output rings,
 * meters and first-chunk flag, so processing can restart one path without touching the other.
 */
#include "engine/Magnetophone.h"

#include "engine/EtageSaturation.h"
#include "engine/SouffleRose.h"
#include "engine/Surechantillonnage.h"
#include "engine/TableInterpolation.h"
#include "engine/TablesBande.h"
#include "engine/TailleBlocMax.h"

#include <cmath>

namespace korvane
{
Magnetophone::Magnetophone() = default;
Magnetophone::~Magnetophone() = default;

namespace
{
// Designs speed i's repro chain and its sync chain. The sync chain moves the bump and the dip up
// by 1.15 and takes 0.7 of their gains: if bosseHz were 100, the sync bump would sit at 115 Hz and
// its dip at 2.1 × 115 = 241.5 Hz.
void concevoirChaines (Magnetophone::Canal& canal, int i, double fs)
{
    const auto& t = tablesVitesse;
    auto* repro = canal.chaineRepro[i];
    repro[0].passeHaut (t.passeHautHz[i], 0.6, fs);
    repro[1].cloche (t.bosseHz[i], t.bosseQ[i], t.bosseGainDb[i], fs);
    repro[2].cloche (2.1 * t.bosseHz[i], 1.4, t.creuxGainDb[i], fs);
    repro[3].plateauAigu (t.plateauAiguHz[i], t.plateauAiguDb[i], fs);
    repro[4].passeBas (t.passeBasHz[i], 0.7071, fs);
    // The sixth repro section is reset to the default section (an identity, as the Canal note
    // says), so both chains have six sections and the four-lane playback can run them side by
    // side.
    repro[5] = Biquad {};

    auto* sync = canal.chaineSync[i];
    sync[0].passeHaut (t.passeHautHz[i], 0.6, fs);
    sync[1].cloche (1.15 * t.bosseHz[i], t.bosseQ[i], 0.7 * t.bosseGainDb[i], fs);
    sync[2].cloche (2.1 * 1.15 * t.bosseHz[i], 1.4, 0.7 * t.creuxGainDb[i], fs);
    sync[3].plateauAigu (t.plateauAiguHz[i], t.plateauAiguDb[i], fs);
    sync[4].passeBas (t.passeBasHz[i], 0.7071, fs);
    // The extra sync low-pass is used only when its cutoff is below 0.42 fs. At 44.1 kHz that
    // limit is 18522 Hz; above it, the section becomes a −1.2 dB shelf at 13 kHz.
    if (t.passeBasSyncHz[i] < 0.42 * fs)
        sync[5].passeBas (t.passeBasSyncHz[i], 0.7071, fs);
    else
        sync[5].plateauAigu (13000.0, -1.2, fs);

    // Copied after the design, so the clean twins share the coefficients but keep state of their
    // own.
    for (int k = 0; k < 6; ++k)
    {
        canal.chaineReproClaire[i][k] = repro[k];
        canal.chaineSyncClaire[i][k] = sync[k];
    }
}

/** Mean square of one second of the hiss source through the filters of one speed, after
    a settling time, from a fixed seed: the factor that makes that speed's hiss unit RMS. */
double calibrerSouffle (double fs, double passeBasHz)
{
    // A fixed seed makes the factor the same at each preparation. The source and filters mirror
    // the hiss path in playback: pink noise plus its 3 kHz high band, then the speed's low-pass.
    uint32_t etat = 0x1234567u;
    double rose[3] {};
    PremierOrdre aigus;
    aigus.passeHaut (3000.0, fs);
    Biquad passeBas;
    passeBas.passeBas (passeBasHz, 0.7071, fs);

    const int n = (int) fs;
    double somme = 0.0;
    for (int i = 0; i < n + 2000; ++i)
    {
        const double p = souffleRose (etat, rose);
        const double q = p + aigus.traiter (p);
        const double h = passeBas.traiter (q);
        // The first 2000 samples let the filters settle and are not counted.
        if (i >= 2000)
            somme += h * h;
    }
    // The floor keeps a silent result from dividing by zero.
    return 1.0 / std::sqrt (std::max (somme / n, 1e-20));
}
} // namespace

void Magnetophone::preparer (double frequenceDemandee, int tailleBlocDemandee, int canauxDemandes,
                             int surechantillonnage)
{
    // Rates at or below 1000 Hz fall back to 48000.
    frequence = frequenceDemandee > 1000.0 ? frequenceDemandee : 48000.0;
    nombreCanaux = juce::jlimit (1, 2, canauxDemandes);
    tailleBloc = tailleBlocPreparee (tailleBlocDemandee);
    construireTablesFormules();

    facteurSurech = facteurPourDemande (surechantillonnage, frequence);
    // The old oversamplers are released before the new ones are built.
    surechBande.reset();
    surechEntree.reset();
    surechBande = creerSurechantillonneur (facteurSurech, nombreCanaux, tailleBloc);
    surechEntree = creerSurechantillonneur (facteurSurech, nombreCanaux, tailleBloc);
    const int latenceFiltres = surechBande != nullptr ? juce::roundToInt (surechBande->latence()) : 0;
    // The dry ring is this long, so the dry copy is delayed by the filters' latency plus one.
    // Without an oversampler that delay is 1.
    latenceSurech = latenceFiltres + 1;

    travail.setSize (6, tailleBloc);
    // Both channels' model inputs at the oversampled rate: with a 512-sample chunk and F = 8, that
    // is 2 × 4096 doubles.
    champs.assign (2 * (size_t) tailleBloc * (size_t) facteurSurech, 0.0);
    // Two runs of tailleBloc per channel: the emphasised signal, then its highs.
    avantLimiteur.assign (4 * (size_t) tailleBloc, 0.0);
    for (auto* v : { &gainEntree, &echelleModele, &compensation, &seuilAigus, &poidsVitesse[0], &poidsVitesse[1],
                     &poidsVitesse[2], &poidsBande, &poidsEntree, &poidsThru, &poidsSync, &poidsSouffle })
        v->assign ((size_t) tailleBloc, 0.0f);

    const double fs = frequence;
    // 10^0.4 ≈ 2.512, an 8 dB shelf.
    const double plateau = std::pow (10.0, 0.4);
    for (auto& canal : canaux)
    {
        for (int i = 0; i < nombreVitesses; ++i)
        {
            const double tau = tablesVitesse.tauEmphase[i];
            // The second time constant is tau divided by the emphasis gain: with 6 dB it is tau /
            // 1.995.
            canal.emphase[i].emphase (tau, tau / std::pow (10.0, tablesVitesse.emphaseDb[i] / 20.0), fs, 1.0);
            canal.desemphase[i].inverser (canal.emphase[i]);
            // Reset first, so a speed without a low shelf keeps an identity whose inverse is also
            // an identity. Time constant 0.00318 s is a corner near 50 Hz.
            canal.plateauGrave[i] = PremierOrdre {};
            if (tablesVitesse.plateauGraveActif[i])
                canal.plateauGrave[i].emphase (0.00318, 0.00318 * plateau, fs, plateau);
            canal.plateauGraveInverse[i].inverser (canal.plateauGrave[i]);

            concevoirChaines (canal, i, fs);
            canal.bosse[i].passeBande (tablesVitesse.bosseHz[i], 1.0, fs);
            canal.filtreSouffle[i].passeBas (tablesVitesse.passeBasSouffleHz[i], 0.7071, fs);
        }

        canal.bandeAigus.passeHaut (5000.0, fs);
        canal.aigusFormule.passeHaut (8000.0, fs);
        canal.polarisation.passeBas (9000.0, fs);
        canal.polarisationClaire = canal.polarisation;
        canal.souffleAigus.passeHaut (3000.0, fs);
        canal.passeHaut8Sortie.passeHaut (8.0, 0.7071, fs);
        canal.passeHaut8Entree = canal.passeHaut8Sortie;
        canal.passeHaut8Clair = canal.passeHaut8Sortie;
        canal.passeBas12Clair.passeBas (12000.0, 0.7071, fs);
        canal.passeBas12Sortie = canal.passeBas12Clair;

        // The tape ring holds F − 1 oversampled samples, and at least one so that it is never
        // empty when F is 1. The input ring holds F.
        canal.anneauSurechBande.assign ((size_t) std::max (facteurSurech - 1, 1), 0.0f);
        canal.anneauSurechEntree.assign ((size_t) facteurSurech, 0.0f);
        canal.anneauSec.assign ((size_t) latenceSurech, 0.0f);
    }

    const double F = facteurSurech;
    commandes.preparer (fs, facteurSurech);
    // The linear crossfade step: at 48 kHz, 1/1440 per sample, reaching 1 in 30 ms.
    pasFondu = 1.0 / (0.03 * fs);
    // One-pole coefficients: 1 ms attack, 40 ms release, 3 ms smoothing, a 150 ms peak decay and
    // 300 ms meters. coefGrave runs at the oversampled rate F·fs.
    coefAttaque = 1.0 - std::exp (-1.0 / (0.001 * fs));
    coefRetour = 1.0 - std::exp (-1.0 / (0.04 * fs));
    coef3ms = 1.0 - std::exp (-1.0 / (0.003 * fs));
    coefGrave = 1.0 - std::exp (-pulsationGraveLimiteur / (F * fs));
    declinCrete = std::exp (-1.0 / (0.15 * fs));
    coefMesure = 1.0 - std::exp (-1.0 / (0.3 * fs));

    modulation.preparer (fs);
    // The fixed delay, 5 ms rounded: 240 samples at 48 kHz. The ring then takes ceil(480) + 32 =
    // 512 samples, leaving room for the wow delay on either side.
    retardBase = std::round (0.005 * fs);
    longueurAnneau = (int32_t) std::ceil (2.0 * retardBase) + 32;

    // The interpolation table depends on no setting, so it is built once and kept across
    // preparations.
    if (tableInterpolation.empty())
        tableInterpolation::construire (tableInterpolation);

    for (auto& canal : canaux)
    {
        canal.anneauBande.assign ((size_t) longueurAnneau, 0.0f);
        canal.anneauDirect.assign ((size_t) longueurAnneau, 0.0f);
    }

    // The base delay plus the dry ring's delay: 240 + latenceSurech at 48 kHz.
    latence = (int32_t) retardBase + latenceSurech;

    for (int i = 0; i < nombreVitesses; ++i)
        calibrationSouffle[i] = calibrerSouffle (fs, tablesVitesse.passeBasSouffleHz[i]);

    reinitialiser();
}

// The walk covers the heads, the de-emphasis, the measuring sections and passeHaut8Sortie, but not
// passeHaut8Entree; that one belongs to reinitialiserEntree.
void Magnetophone::Canal::reinitialiser() noexcept
{
    pourChaqueSectionLecture ([] (auto& section) { section.reinitialiser(); }, *this);
    for (int i = 0; i < nombreVitesses; ++i)
    {
        plateauGrave[i].reinitialiser();
        emphase[i].reinitialiser();
        rose[i] = 0.0;
    }
    bandeAigus.reinitialiser();
    enveloppe1 = enveloppe2 = 0.0;
    hysteresis.reinitialiser();
    graveBande = 0.0;
    // The dry ring and the output rings are left as they are; only the full reset clears them.
    std::fill (anneauSurechBande.begin(), anneauSurechBande.end(), 0.0f);
}

void Magnetophone::Canal::reinitialiserEntree() noexcept
{
    graveEntree = 0.0;
    passeHaut8Entree.reinitialiser();
    std::fill (anneauSurechEntree.begin(), anneauSurechEntree.end(), 0.0f);
}

void Magnetophone::effacerBande() noexcept
{
    for (auto& canal : canaux)
        canal.reinitialiser();
    if (surechBande != nullptr)
        surechBande->reinitialiser();
    // The ring position restarts together with the now-empty ring.
    indexSurechBande = 0;
}

void Magnetophone::effacerEntree() noexcept
{
    for (auto& canal : canaux)
        canal.reinitialiserEntree();
    if (surechEntree != nullptr)
        surechEntree->reinitialiser();
    indexSurechEntree = 0;
}

void Magnetophone::reinitialiser() noexcept
{
    effacerBande();
    effacerEntree();
    for (auto& canal : canaux)
        for (auto* anneau : { &canal.anneauSec, &canal.anneauBande, &canal.anneauDirect })
            std::fill (anneau->begin(), anneau->end(), 0.0f);

    indexSec = indexEcriture = 0;
    modulation.reinitialiser();
    creteClaire = creteSortie = creteSeche = 0.0;
    moyenneCarre = carreGauche = carreDroite = 0.0;

    mesures.niveauMoyen.store (-60.0f);
    mesures.niveauGauche.store (-60.0f);
    mesures.niveauDroite.store (-60.0f);
    mesures.tassement.store (0.0f);

    // The next chunk then sets every smoothed value straight onto its target instead of fading
    // from the last state.
    premierBloc = true;
    bandeActive = entreeActive = false;
}
} // namespace korvane
