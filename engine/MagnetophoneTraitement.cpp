#include "engine/Magnetophone.h"

#include "commun/Decibels.h"
#include "engine/EtageSaturation.h"
#include "commun/JeuInstructions.h"
#include "engine/PaireCanaux.h"
#include "engine/SouffleRose.h"
#include "engine/TableInterpolation.h"
#include "engine/TablesBande.h"

#include <cmath>

/** What one chunk's settings ask for. */
struct Magnetophone::Cibles
{
    int bande = 1, cal = 1;
    bool contourne = false; // speed Off or Thru: the meters show no tape speed
    double bandeCible = 0.0, entreeCible = 0.0, thruCible = 0.0, syncCible = 0.0;
    double gain = 1.0, sortie = 1.0;
    double amplitude = 0.0; // model input of a 0 VU sine at this formula and calibration
    double echelle = 0.0, compensation = 0.0, seuil = 0.0, k = 0.6, c = 0.9, pair = 0.0;
    double bosse = 1.0, aigus = 1.0, polarisation = 1.0, souffle = 0.0, souffleCible = 0.0, lien = 1.0;
    double pleurage = 0.0;
    bool bandeTourne = false, entreeTourne = false;
};

namespace
{
inline void rapprocher (double& poids, double cible, double pas) noexcept
{
    poids = cible > poids ? std::min (poids + pas, cible) : std::max (poids - pas, cible);
}

inline void lisser (double& x, double cible, double coef) noexcept
{
    x = x + (cible - x) * coef;
}

inline float finiOuZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

void Magnetophone::traiter (float* const* entrees, int canauxDemandes, int n, const Reglages& reglages,
                            float* tassementParEchantillon) noexcept
{
    if (n <= 0 || gainEntree.empty())
        return;

    const int c = std::min (juce::jlimit (1, 2, canauxDemandes), (int) nombreCanaux);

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
    if (cibles.bandeTourne)
        cheminBande (c, n, cibles);
    else
    {
        lisseK = cibles.k;
        lisseC = cibles.c;
        lissePair = cibles.pair;
    }
    if (cibles.entreeTourne)
        cheminEntree (c, n);
    lectureEtSortie (entrees, c, n, cibles, tassement);
}

void Magnetophone::calculerCibles (const Reglages& r, Cibles& t) noexcept
{
    t.bande = juce::jlimit (0, 3, (int) r.bande);
    t.cal = juce::jlimit (0, 3, (int) r.cal);
    const int ips = juce::jlimit (0, 3, (int) r.ips);
    const int ecoute = juce::jlimit (0, 3, (int) r.ecoute);
    const double b = juce::jlimit (0.0f, 100.0f, r.grain) / 100.0;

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
    t.syncCible = ecoute == 2 ? 1.0 : (ecoute == 3 ? 0.0 : etatSync);
    if (ips != 0)
        indexVitesse = ips - 1;

    t.gain = decibelsEnGain (juce::jlimit (-12.0f, 24.0f, r.drive));
    t.sortie = decibelsEnGain (juce::jlimit (-12.0f, 24.0f, r.output));

    const auto& formule = formulesBande[t.bande];
    t.amplitude = amplitudeCal (t.bande, t.cal);
    t.echelle = t.amplitude / creteZeroVu;
    t.compensation = 1.0 / (gainFormule (t.bande, t.cal, b) * t.echelle);
    t.seuil = niveauTroisPourcent (t.bande) * formule.facteurSeuilAigus;
    t.k = formule.k;
    t.c = 0.95 - 0.23 * b;
    t.pair = coefficientPair (b);

    t.bosse = decibelsEnGain (formule.bosseDb);
    t.aigus = decibelsEnGain (formule.aigusDb);
    t.polarisation = decibelsEnGain (2.0 * b - 1.5);
    t.souffle = decibelsEnGain (formule.souffleDb - niveauxCal[t.cal]) * niveauZeroVu;
    t.souffleCible = r.bruit ? 1.0 : 0.0;
    t.lien = r.lien ? 1.0 : 0.0;
    t.pleurage = juce::jlimit (0.0f, 100.0f, r.pleurage) / 100.0;

    if (premierBloc)
    {
        lisseGain = t.gain;
        lisseSortie = t.sortie;
        lisseEchelle = t.echelle;
        lisseCompensation = t.compensation;
        lisseSeuil = t.seuil;
        lisseK = t.k;
        lisseC = t.c;
        lissePair = t.pair;
        lisseBosse = t.bosse;
        lisseAigus = t.aigus;
        lissePolarisation = t.polarisation;
        lisseSouffle = t.souffle;
        lisseLien = t.lien;
        for (int i = 0; i < 3; ++i)
            etatVitesse[i] = i == indexVitesse ? 1.0 : 0.0;
        etatBande = t.bandeCible;
        etatEntree = t.entreeCible;
        etatThru = t.thruCible;
        etatSync = t.syncCible;
        etatSouffle = t.souffleCible;
        premierBloc = false;
    }

    t.bandeTourne = etatBande > 0.0 || t.bandeCible > 0.0;
    t.entreeTourne = etatEntree > 0.0 || t.entreeCible > 0.0;

    if (t.bandeTourne && ! bandeActive)
    {
        for (auto& canal : canaux)
            canal.reinitialiser();
        if (surechBande != nullptr)
            surechBande->reinitialiser();
        indexSurechBande = 0;
    }
    if (t.entreeTourne && ! entreeActive)
    {
        for (auto& canal : canaux)
        {
            canal.graveEntree = 0.0;
            canal.passeHaut8Entree.reinitialiser();
            std::fill (canal.anneauSurechEntree.begin(), canal.anneauSurechEntree.end(), 0.0f);
        }
        if (surechEntree != nullptr)
            surechEntree->reinitialiser();
        indexSurechEntree = 0;
    }
    bandeActive = t.bandeTourne;
    entreeActive = t.entreeTourne;
}

void Magnetophone::remplirParEchantillon (const Cibles& t, int n) noexcept
{
    for (int j = 0; j < n; ++j)
    {
        lisser (lisseGain, t.gain, coef20ms);
        lisser (lisseEchelle, t.echelle, coef20ms);
        lisser (lisseCompensation, t.compensation, coef20ms);
        lisser (lisseSeuil, t.seuil, coef20ms);

        double somme = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            rapprocher (etatVitesse[i], i == indexVitesse ? 1.0 : 0.0, pasFondu);
            somme += etatVitesse[i];
        }
        for (int i = 0; i < 3; ++i)
        {
            etatVitesse[i] /= somme;
            poidsVitesse[i][(size_t) j] = (float) etatVitesse[i];
        }
        const auto& facteurs = tablesVitesse.facteurSeuilVitesse;
        seuilAigus[(size_t) j] =
            (float) ((facteurs[0] * etatVitesse[0] + facteurs[1] * etatVitesse[1] + facteurs[2] * etatVitesse[2])
                     * lisseSeuil);

        rapprocher (etatBande, t.bandeCible, pasFondu);
        rapprocher (etatEntree, t.entreeCible, pasFondu);
        rapprocher (etatThru, t.thruCible, pasFondu);
        const double sommeModes = etatBande + etatEntree + etatThru;
        if (sommeModes > 0.0)
        {
            etatBande /= sommeModes;
            etatEntree /= sommeModes;
            etatThru /= sommeModes;
        }
        rapprocher (etatSync, t.syncCible, pasFondu);
        rapprocher (etatSouffle, t.souffleCible, pasFondu);

        gainEntree[(size_t) j] = (float) lisseGain;
        echelleModele[(size_t) j] = (float) lisseEchelle;
        compensation[(size_t) j] = (float) lisseCompensation;
        poidsBande[(size_t) j] = (float) etatBande;
        poidsEntree[(size_t) j] = (float) etatEntree;
        poidsThru[(size_t) j] = (float) etatThru;
        poidsSync[(size_t) j] = (float) etatSync;
        poidsSouffle[(size_t) j] = (float) etatSouffle;
    }
}

void Magnetophone::coteEnregistrement (float* const* entrees, int c, int n, bool bande, bool entree) noexcept
{
    int position = indexSec;
    for (int ch = 0; ch < c; ++ch)
    {
        auto& canal = canaux[ch];
        const float* x = entrees[ch];
        float* sec = travail.getWritePointer (4 + ch);
        float* bandeSortie = travail.getWritePointer (ch);
        float* entreeSortie = travail.getWritePointer (2 + ch);
        float* anneau = canal.anneauSec.data();
        position = indexSec;

        for (int j = 0; j < n; ++j)
        {
            const float v = finiOuZero (x[j]);
            sec[j] = anneau[position];
            anneau[position] = v;
            if (++position == latenceSurech)
                position = 0;

            const double u = (double) gainEntree[(size_t) j] * (double) v;
            if (entree) // saturated far above any signal: inf or an overflow in the float oversampler would stay for good
                entreeSortie[j] = (float) juce::jlimit (-1.0e30, 1.0e30, u);
            if (bande)
            {
                double E = 0.0;
                for (int i = 0; i < 3; ++i)
                    E += (double) poidsVitesse[i][(size_t) j]
                         * canal.emphase[i].traiter (canal.plateauGrave[i].traiter (u));
                const double F = canal.bandeAigus.traiter (E);
                const double aF = (double) echelleModele[(size_t) j] * F;
                const double P = aF * aF;
                canal.enveloppe1 += (P - canal.enveloppe1) * (P > canal.enveloppe1 ? coefAttaque : coefRetour);
                canal.enveloppe2 += (canal.enveloppe1 - canal.enveloppe2) * coef3ms;
                const double seuil = (double) seuilAigus[(size_t) j];
                const double g = std::sqrt (std::sqrt (1.0 + 2.0 * canal.enveloppe2 / (seuil * seuil)));
                bandeSortie[j] = (float) (E - (1.0 - 1.0 / g) * F);
            }
        }
    }
    indexSec = position;
}

void Magnetophone::cheminBande (int c, int n, const Cibles& t) noexcept
{
    float* voies[2] = { travail.getWritePointer (0), travail.getWritePointer (1) };
    juce::dsp::AudioBlock<float> base (voies, (size_t) c, (size_t) n);
    juce::dsp::AudioBlock<float> haut =
        surechBande != nullptr ? surechBande->monter (juce::dsp::AudioBlock<const float> (base)) : base;
    const int F = facteurSurech;
    const double coef = coef20msSurech;
    float* s[2] = { haut.getChannelPointer (0), c > 1 ? haut.getChannelPointer (1) : nullptr };
    float* anneau[2] = { canaux[0].anneauSurechBande.data(), canaux[1].anneauSurechBande.data() };
    int position = indexSurechBande;

    // Every channel runs the same smoothing from the same start, so it is computed once
    // per sample; once k, c and w sit on their targets' fixed point it stops altogether.
    double k = lisseK, cc = lisseC, w = lissePair;
    const bool stable = k + (t.k - k) * coef == k && cc + (t.c - cc) * coef == cc && w + (t.pair - w) * coef == w;
    if (stable)
        for (int ch = 0; ch < c; ++ch)
            canaux[ch].hysteresis.regler (k, cc);

    auto champ = [&] (int ch, int r, double echelle) noexcept {
        const double lim = limiteurDoux ((double) s[ch][r] * (1.0 / creteZeroVu), canaux[ch].graveBande, coefGrave);
        return preformagePair (lim * creteZeroVu * echelle, w);
    };

    if (c == 2)
    {
        // The soft limiter and pre-shaper do not depend on the model: both channels go
        // through them first, two lanes at a time, and the models then run on the result.
        double* champ0 = champs.data();
        double* champ1 = champ0 + (size_t) (tailleBloc * F);
        Paire lf = Paire::de (canaux[0].graveBande, canaux[1].graveBande);
        const Paire a = Paire::les2 (coefGrave), crete = Paire::les2 (creteZeroVu),
                    inverseCrete = Paire::les2 (1.0 / creteZeroVu);
        double wr = w;
        for (int j = 0, r = 0; j < n; ++j)
        {
            const Paire echelle = Paire::les2 ((double) echelleModele[(size_t) j]);
            for (int f = 0; f < F; ++f, ++r)
            {
                if (! stable)
                    lisser (wr, t.pair, coef);
                const Paire x = Paire::de ((double) s[0][r], (double) s[1][r]) * inverseCrete;
                const Paire v = limiteurEtPreformage (x, lf, a, crete, echelle, Paire::les2 (wr));
                champ0[r] = v.gauche();
                champ1[r] = v.droite();
            }
        }
        canaux[0].graveBande = lf.gauche();
        canaux[1].graveBande = lf.droite();
        w = wr;

        // With k and c settled, the models take the whole block at once (magnetisations
        // in place of the fields), each at its own pace.
        if (stable)
            Hysteresis::traiterDeuxBloc (canaux[0].hysteresis, champ0, champ0, canaux[1].hysteresis, champ1, champ1,
                                         n * F);

        for (int j = 0, r = 0; j < n; ++j)
        {
            const double comp = (double) compensation[(size_t) j];
            for (int f = 0; f < F; ++f, ++r)
            {
                double m0 = champ0[r], m1 = champ1[r];
                if (! stable)
                {
                    lisser (k, t.k, coef);
                    lisser (cc, t.c, coef);
                    canaux[0].hysteresis.regler (k, cc);
                    canaux[1].hysteresis.regler (k, cc);
                    Hysteresis::traiterDeux (canaux[0].hysteresis, m0, m0, canaux[1].hysteresis, m1, m1);
                }
                m0 *= comp;
                m1 *= comp;
                if (F > 1)
                {
                    s[0][r] = anneau[0][position];
                    s[1][r] = anneau[1][position];
                    anneau[0][position] = (float) m0;
                    anneau[1][position] = (float) m1;
                    if (++position == F - 1)
                        position = 0;
                }
                else
                {
                    s[0][r] = (float) m0;
                    s[1][r] = (float) m1;
                }
            }
        }
    }
    else
    {
        // Mono keeps its own loop: the stereo code with a silent second lane gives the
        // same bits but costs about 12 % more, as the second model still takes its steps.
        for (int j = 0, r = 0; j < n; ++j)
        {
            const double echelle = (double) echelleModele[(size_t) j], comp = (double) compensation[(size_t) j];
            for (int f = 0; f < F; ++f, ++r)
            {
                if (! stable)
                {
                    lisser (k, t.k, coef);
                    lisser (cc, t.c, coef);
                    lisser (w, t.pair, coef);
                    canaux[0].hysteresis.regler (k, cc);
                }
                const double m0 = canaux[0].hysteresis.traiter (champ (0, r, echelle)) * comp;
                if (F > 1)
                {
                    s[0][r] = anneau[0][position];
                    anneau[0][position] = (float) m0;
                    if (++position == F - 1)
                        position = 0;
                }
                else
                    s[0][r] = (float) m0;
            }
        }
    }
    lisseK = k;
    lisseC = cc;
    lissePair = w;
    indexSurechBande = position;

    if (surechBande != nullptr)
        surechBande->descendre (base);
}

void Magnetophone::cheminEntree (int c, int n) noexcept
{
    float* voies[2] = { travail.getWritePointer (2), travail.getWritePointer (3) };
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
        position = indexSurechEntree;
        for (int r = 0; r < m; ++r)
        {
            const double v =
                limiteurDoux ((double) s[r] * (1.0 / creteZeroVu), canal.graveEntree, coefGrave) * creteZeroVu;
            s[r] = anneau[position];
            anneau[position] = (float) v;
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
/** The playback sections of both channels, loaded for one chunk and stepped together. */
struct LecturePaire
{
    PremierOrdrePaire desemphase[3], plateauGraveInverse[3];
    BiquadPaire repro[3][6], synchro[3][6], reproClaire[3][6], synchroClaire[3][6], bosse[3];
    PremierOrdrePaire aigusFormule, polarisation, polarisationClaire, souffleAigus;
    BiquadPaire passeHaut8Sortie, passeHaut8Entree, passeHaut8Clair, passeBas12Clair, passeBas12Sortie,
        filtreSouffle[3];

    template <typename Action>
    static void pourChaque (LecturePaire& p, Magnetophone::Canal& g, Magnetophone::Canal& d, Action&& a)
    {
        for (int i = 0; i < 3; ++i)
        {
            a (p.desemphase[i], g.desemphase[i], d.desemphase[i]);
            a (p.plateauGraveInverse[i], g.plateauGraveInverse[i], d.plateauGraveInverse[i]);
            for (int k = 0; k < 6; ++k)
            {
                a (p.repro[i][k], g.chaineRepro[i][k], d.chaineRepro[i][k]);
                a (p.synchro[i][k], g.chaineSync[i][k], d.chaineSync[i][k]);
                a (p.reproClaire[i][k], g.chaineReproClaire[i][k], d.chaineReproClaire[i][k]);
                a (p.synchroClaire[i][k], g.chaineSyncClaire[i][k], d.chaineSyncClaire[i][k]);
            }
            a (p.bosse[i], g.bosse[i], d.bosse[i]);
            a (p.filtreSouffle[i], g.filtreSouffle[i], d.filtreSouffle[i]);
        }
        a (p.aigusFormule, g.aigusFormule, d.aigusFormule);
        a (p.polarisation, g.polarisation, d.polarisation);
        a (p.polarisationClaire, g.polarisationClaire, d.polarisationClaire);
        a (p.souffleAigus, g.souffleAigus, d.souffleAigus);
        a (p.passeHaut8Sortie, g.passeHaut8Sortie, d.passeHaut8Sortie);
        a (p.passeHaut8Entree, g.passeHaut8Entree, d.passeHaut8Entree);
        a (p.passeHaut8Clair, g.passeHaut8Clair, d.passeHaut8Clair);
        a (p.passeBas12Clair, g.passeBas12Clair, d.passeBas12Clair);
        a (p.passeBas12Sortie, g.passeBas12Sortie, d.passeBas12Sortie);
    }

    void charger (Magnetophone::Canal& g, Magnetophone::Canal& d)
    {
        pourChaque (*this, g, d, [] (auto& paire, auto& sg, auto& sd) {
            paire = std::remove_reference_t<decltype (paire)>::de (sg, sd);
        });
    }

    void rendre (Magnetophone::Canal& g, Magnetophone::Canal& d)
    {
        pourChaque (*this, g, d, [] (auto& paire, auto& sg, auto& sd) { paire.rendre (sg, sd); });
    }
};

inline double plusGrand (Paire p, int c) noexcept
{
    return c > 1 ? std::max (std::abs (p.gauche()), std::abs (p.droite())) : std::abs (p.gauche());
}

/** One speed's repro and sync chains, crossfaded by the sync weight S. */
inline Paire tetes (BiquadPaire (&repro)[6], BiquadPaire (&synchro)[6], Paire x, Paire S) noexcept
{
    Paire r = x, s = x;
    for (auto& section : repro)
        r = section.traiter (r);
    for (auto& section : synchro)
        s = section.traiter (s);
    return r + (s - r) * S;
}

/** Playback EQ: de-emphasis and the heads of the three speeds, weighted by w, then the
    formula's bump and highs, the bias term and the 8 Hz high-pass. */
inline Paire egalisationLecture (LecturePaire& f, Paire x, const double (&w)[3], Paire S, double bosse, double aigus,
                                 double polarisation) noexcept
{
    Paire T = Paire::les2 (0.0);
    for (int i = 0; i < 3; ++i)
    {
        const Paire z = f.plateauGraveInverse[i].traiter (f.desemphase[i].traiter (x));
        T += Paire::les2 (w[i]) * tetes (f.repro[i], f.synchro[i], z, S);
    }
    Paire B = Paire::les2 (0.0);
    for (int i = 0; i < 3; ++i)
        B += Paire::les2 (w[i]) * f.bosse[i].traiter (T);
    T = T + B * Paire::les2 (bosse - 1.0);
    T = T + Paire::les2 (aigus - 1.0) * f.aigusFormule.traiter (T);
    T = T + (T - f.polarisation.traiter (T)) * Paire::les2 (polarisation - 1.0);
    return f.passeHaut8Sortie.traiter (T);
}

/** Squash measurement: the dry input through the playback heads without the tape model
    (the clean path) against the tape output, both by their decaying peaks. */
struct MesureTassement
{
    double claire, sortie, seche;
    double declin;

    /** One sample with the tape running: b is the driven dry pair, T the tape output. */
    void mesurer (LecturePaire& f, Paire sec, Paire b, Paire T, const double (&w)[3], Paire S, double polarisation,
                  int c) noexcept
    {
        Paire C = Paire::les2 (0.0);
        for (int i = 0; i < 3; ++i)
            C += Paire::les2 (w[i]) * tetes (f.reproClaire[i], f.synchroClaire[i], b, S);
        C = C + (C - f.polarisationClaire.traiter (C)) * Paire::les2 (polarisation - 1.0);
        C = f.passeHaut8Clair.traiter (C);
        const double crSec = plusGrand (sec, c);
        const double crClaire = plusGrand (f.passeBas12Clair.traiter (C), c);
        const double crSortie = plusGrand (f.passeBas12Sortie.traiter (T), c);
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
        if (bande && gain * seche * echelle > seuil && sortie > 1e-9)
            return std::max (0.0, 20.0 * std::log10 (claire / sortie));
        return 0.0;
    }
};

/** Hiss of the three speeds for one sample (the second lane silent in mono). */
inline Paire souffle (LecturePaire& f, uint32_t (&etats)[2], Magnetophone::Canal& g, Magnetophone::Canal& d, int c,
                      const double (&w)[3], const double (&gains)[3], const double (&calibration)[3]) noexcept
{
    const double pg = souffleRose (etats[0], g.rose);
    const double pd = c > 1 ? souffleRose (etats[1], d.rose) : 0.0;
    const Paire pr = Paire::de (pg, pd);
    const Paire q = pr + f.souffleAigus.traiter (pr);
    Paire N = Paire::les2 (0.0);
    for (int i = 0; i < 3; ++i)
        N +=
            Paire::les2 (gains[i]) * Paire::les2 (w[i]) * f.filtreSouffle[i].traiter (q) * Paire::les2 (calibration[i]);
    return N;
}

/** The tape ring read at a fractional delay (wow and flutter) through the interpolation table. */
inline Paire lectureAnneau (const float* table, const float* gauche, const float* droite, int ecriture, double retard,
                            int L) noexcept
{
    const auto lu = tableInterpolation::lecture (ecriture, retard, L);
    float coefs[tableInterpolation::prises];
    tableInterpolation::coefficients (table, lu.rangee, lu.phi, coefs);
    int idx = lu.premiere;
    Paire somme = Paire::les2 (0.0);
    for (int m = 0; m < tableInterpolation::prises; ++m)
    {
        somme += Paire::les2 ((double) coefs[m]) * Paire::de ((double) gauche[idx], (double) droite[idx]);
        if (++idx == L)
            idx = 0;
    }
    return somme;
}

/** Output meters: 300 ms mean squares of each side and of the channels' average. */
struct Compteurs
{
    double moyenneCarre, carreGauche, carreDroite;
    double coef;
    double moyenne = 0.0;

    /** Channel ch of c of one output sample; the last one closes the sample. */
    void mesurer (double y, int ch, int c) noexcept
    {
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

void Magnetophone::lectureEtSortie (float* const* sorties, int c, int n, const Cibles& t, float* tassement) noexcept
{
    const double fs = frequence;
    const double p = t.pleurage;
    const double profondeurDerive = 6e-4 * fs * (1.0 + 6.3 * p * p) * p;
    const double profondeurFlutter = 1.2e-5 * fs * (1.0 + 2.5 * p * p) * p;
    const auto& dbSouffle = tablesVitesse.gainSouffleVitesseDb;
    const double gainsSouffle[3] { decibelsEnGain (dbSouffle[0]), decibelsEnGain (dbSouffle[1]),
                                   decibelsEnGain (dbSouffle[2]) };
    const auto& facteursPleurage = tablesVitesse.facteurPleurageVitesse;
    const double seuilTassement = 0.25 * t.amplitude;
    const bool bande = t.bandeTourne, entree = t.entreeTourne, mesure = tassement != nullptr;
    const int L = longueurAnneau;
    const float* table = tableInterpolation.data();
    double tassementMax = 0.0;

    // In mono the second lane carries silence through the second channel's sections,
    // which the next preparation clears; it is never written out.
    const int second = c > 1 ? 1 : 0;
    const float* voieBande[2] = { travail.getReadPointer (0), travail.getReadPointer (second) };
    const float* voieEntree[2] = { travail.getReadPointer (2), travail.getReadPointer (2 + second) };
    const float* voieSec[2] = { travail.getReadPointer (4), travail.getReadPointer (4 + second) };
    const Paire masque = Paire::de (1.0, c > 1 ? 1.0 : 0.0);
    float* anneauBande[2] = { canaux[0].anneauBande.data(), canaux[1].anneauBande.data() };
    float* anneauDirect[2] = { canaux[0].anneauDirect.data(), canaux[1].anneauDirect.data() };

    LecturePaire f;
    f.charger (canaux[0], canaux[1]);
    MesureTassement cretes { creteClaire, creteSortie, creteSeche, declinCrete };
    Compteurs compteurs { moyenneCarre, carreGauche, carreDroite, coefMesure };

    // The delay of the tape ring's read head for one sample: wow and flutter scaled by speed.
    const auto retardPleurage = [&] (const double (&w)[3]) noexcept {
        modulation.avancer();
        // Without wow both depths are 0 and the sines cannot change the delay.
        const double oscillation = p > 0.0 ? modulation.oscillation() : 0.0;
        const double r = retardBase
                         + (oscillation * profondeurFlutter + profondeurDerive * modulation.derive2)
                               * (facteursPleurage[0] * w[0] + facteursPleurage[1] * w[1] + facteursPleurage[2] * w[2]);
        // Reading outside the ring's written span would mix in stale samples.
        return juce::jlimit (8.0, (double) L - 9.0, r);
    };

    for (int j = 0; j < n; ++j)
    {
        lisser (lisseBosse, t.bosse, coef20ms);
        lisser (lisseAigus, t.aigus, coef20ms);
        lisser (lissePolarisation, t.polarisation, coef20ms);
        lisser (lisseSouffle, t.souffle, coef20ms);
        lisser (lisseSortie, t.sortie, coef20ms);
        lisser (lisseLien, t.lien, coef20ms);

        const double w[3] { (double) poidsVitesse[0][(size_t) j], (double) poidsVitesse[1][(size_t) j],
                            (double) poidsVitesse[2][(size_t) j] };
        const double retard = bande ? retardPleurage (w) : retardBase;

        int lectureFixe = indexEcriture - (int) retardBase;
        if (lectureFixe < 0)
            lectureFixe += L;

        const double G = ((1.0 / (double) gainEntree[(size_t) j] - 1.0) * lisseLien + 1.0) * lisseSortie;
        const Paire sec = Paire::de ((double) voieSec[0][j], (double) voieSec[1][j]) * masque;
        double bandeSortie[2] = { 0.0, 0.0 };

        if (bande)
        {
            const Paire S = Paire::les2 ((double) poidsSync[(size_t) j]);
            const Paire L0 = Paire::de ((double) voieBande[0][j], (double) voieBande[1][j]) * masque;
            Paire T = egalisationLecture (f, L0, w, S, lisseBosse, lisseAigus, lissePolarisation);
            if (mesure)
                cretes.mesurer (f, sec, sec * Paire::les2 ((double) gainEntree[(size_t) j]), T, w, S, lissePolarisation,
                                c);

            const double poidsSouffleJ = (double) poidsSouffle[(size_t) j];
            if (poidsSouffleJ > 0.0)
                T = T
                    + Paire::les2 (poidsSouffleJ) * Paire::les2 (lisseSouffle)
                          * souffle (f, etatAleaSouffle, canaux[0], canaux[1], c, w, gainsSouffle, calibrationSouffle);
            const Paire contribution = Paire::les2 ((double) poidsBande[(size_t) j]) * (T * Paire::les2 (G));
            bandeSortie[0] = contribution.gauche();
            bandeSortie[1] = contribution.droite();
        }
        else if (mesure)
            cretes.decliner();

        // Monitor mix: the dry signal in Thru and the input path, both at the fixed delay.
        double directs[2] = { (double) voieSec[0][j] * (double) poidsThru[(size_t) j],
                              (double) voieSec[1][j] * (double) poidsThru[(size_t) j] };
        if (entree)
        {
            const Paire x = Paire::de ((double) voieEntree[0][j], (double) voieEntree[1][j]) * masque;
            const Paire i =
                Paire::les2 ((double) poidsEntree[(size_t) j]) * (Paire::les2 (G) * f.passeHaut8Entree.traiter (x));
            directs[0] = directs[0] + i.gauche();
            directs[1] = directs[1] + i.droite();
        }
        for (int ch = 0; ch < c; ++ch)
        {
            anneauBande[ch][indexEcriture] = (float) bandeSortie[ch];
            anneauDirect[ch][indexEcriture] = (float) directs[ch];
        }
        double sommes[2] = { 0.0, 0.0 };
        if (bande)
        {
            const Paire lu = lectureAnneau (table, anneauBande[0], anneauBande[second], indexEcriture, retard, L);
            sommes[0] = lu.gauche();
            sommes[1] = lu.droite();
        }
        for (int ch = 0; ch < c; ++ch)
        {
            double y = (double) anneauDirect[ch][lectureFixe];
            if (bande)
                y += sommes[ch];
            sorties[ch][j] = (float) y;
            compteurs.mesurer (y, ch, c);
        }

        if (++indexEcriture == L)
            indexEcriture = 0;

        if (mesure)
        {
            const double valeur = cretes.tassement (bande, (double) gainEntree[(size_t) j],
                                                    (double) echelleModele[(size_t) j], seuilTassement);
            tassement[j] = (float) valeur;
            tassementMax = std::max (tassementMax, valeur);
        }
    }

    f.rendre (canaux[0], canaux[1]);
    creteClaire = cretes.claire;
    creteSortie = cretes.sortie;
    creteSeche = cretes.seche;
    moyenneCarre = compteurs.moyenneCarre;
    carreGauche = compteurs.carreGauche;
    carreDroite = compteurs.carreDroite;

    mesures.niveauMoyen.store ((float) (10.0 * std::log10 (moyenneCarre + 1e-12)));
    mesures.niveauGauche.store ((float) (10.0 * std::log10 (carreGauche + 1e-12)));
    mesures.niveauDroite.store ((float) (10.0 * std::log10 (carreDroite + 1e-12)));
    mesures.tassement.store ((float) tassementMax);
    mesures.vitesse.store (t.contourne ? 0.0f : (float) tablesVitesse.vitesseIps[indexVitesse]);
}
