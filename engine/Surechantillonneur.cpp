#include "engine/Surechantillonneur.h"

#include "engine/Voies.h"

#include <cmath>

namespace korvane
{
// Compiled for baseline x86-64 only (no FMA), so each multiply and add rounds on its own
// as in JUCE's own build; the engines call it once per block from either build. Where the
// processor has fused multiply-adds (arm64), nothing fuses, here or in JUCE's loops
// (CMakeLists.txt), so the bits stay JUCE's there too.

namespace
{
using Design = juce::dsp::FilterDesign<float>;

/** JUCE's coefficient list of one stage: every direct all-pass, then the delayed ones
    without the leading pure delay. Returns the count; directes gets JUCE's split. */
int coefficients (const Design::IIRPolyphaseAllpassStructure& s, float (&alpha)[Surechantillonneur::maxSections],
                  int& directes, int& retardees)
{
    int n = 0;
    for (int i = 0; i < s.directPath.size() && n < Surechantillonneur::maxSections; ++i)
        alpha[n++] = s.directPath.getObjectPointer (i)->coefficients[0];
    for (int i = 1; i < s.delayedPath.size() && n < Surechantillonneur::maxSections; ++i)
        alpha[n++] = s.delayedPath.getObjectPointer (i)->coefficients[0];
    retardees = n / 2;
    directes = n - retardees;
    return n;
}

/** The four lanes a sample steps through: [left direct, right direct, left delayed,
    right delayed]. */
using Voies4 = Voies<float>;

/** The all-pass sections of one stage and one direction for a block: P paired sections
    (direct path on lanes 0–1, delayed on 2–3) after, when impair, one more direct
    section of its own (lanes 2–3 of that one are scratch). */
template <int P, bool impair>
struct Cascade
{
    Voies4 alpha0, etat0;
    Voies4 alpha[(std::size_t) P], etat[(std::size_t) P];

    Cascade (const float* a, float (&etats)[2][Surechantillonneur::maxSections], int directes, int canaux) noexcept
    {
        const int decalage = impair ? 1 : 0;
        const float* e1 = canaux > 1 ? etats[1] : etats[0];
        alpha0 = Voies4 (a[0]);
        etat0 = Voies4::de (etats[0][0], canaux > 1 ? e1[0] : 0.0f, 0.0f, 0.0f);
        for (int p = 0; p < P; ++p)
        {
            const int d = decalage + p, r = directes + p;
            alpha[p] = Voies4::de (a[d], a[d], a[r], a[r]);
            etat[p] = canaux > 1 ? Voies4::de (etats[0][d], e1[d], etats[0][r], e1[r])
                                 : Voies4::de (etats[0][d], 0.0f, etats[0][r], 0.0f);
        }
    }

    void rendre (float (&etats)[2][Surechantillonneur::maxSections], int directes, int canaux) const noexcept
    {
        const int decalage = impair ? 1 : 0;
        float v[4];
        if (impair)
        {
            etat0.ecrire (v);
            etats[0][0] = v[0];
            if (canaux > 1)
                etats[1][0] = v[1];
        }
        for (int p = 0; p < P; ++p)
        {
            etat[p].ecrire (v);
            const int d = decalage + p, r = directes + p;
            etats[0][d] = v[0];
            etats[0][r] = v[2];
            if (canaux > 1)
            {
                etats[1][d] = v[1];
                etats[1][r] = v[3];
            }
        }
    }

    static inline Voies4 section (Voies4 x, Voies4 a, Voies4& v) noexcept
    {
        const Voies4 y = a * x + v;
        v = x - a * y;
        return y;
    }

    /** x: [direct input L R, delayed input L R]. */
    inline Voies4 traiter (Voies4 x) noexcept
    {
        if (impair)
            x = section (x, alpha0, etat0).basPuisHaut (x);
        for (int p = 0; p < P; ++p)
            x = section (x, alpha[p], etat[p]);
        return x;
    }
};

/** Where a stage reads its input and writes its output: the engine's planar buffers at
    the outer ends, interleaved pairs [L R] in between. */
struct Planaire
{
    const float* g;
    const float* d;
};

template <int P, bool impair>
void monterEtage (const float* a, float (&etats)[2][Surechantillonneur::maxSections], int directes, int canaux, int n,
                  const float* entrelaceEntree, Planaire planEntree, float* entrelaceSortie, float* sortieG,
                  float* sortieD) noexcept
{
    Cascade<P, impair> cascade (a, etats, directes, canaux);
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const Voies4 x = entrelaceEntree != nullptr ? Voies4::paireDoublee (entrelaceEntree + 2 * i)
                                                    : Voies4::paireDoublee (planEntree.g[i], planEntree.d[i]);
        const Voies4 y = cascade.traiter (x); // [L even, R even, L odd, R odd]
        if (entrelaceSortie != nullptr)
            y.ecrire (entrelaceSortie + 4 * i);
        else
            y.ecrireParCanal (sortieG + 2 * i, sortieD + 2 * i);
    }
    cascade.rendre (etats, directes, canaux);
}

template <int P, bool impair>
void descendreEtage (const float* a, float (&etats)[2][Surechantillonneur::maxSections], float (&retard)[2],
                     int directes, int canaux, int n, const float* entrelaceEntree, Planaire planEntree,
                     float* entrelaceSortie, float* sortieG, float* sortieD) noexcept
{
    Cascade<P, impair> cascade (a, etats, directes, canaux);
    Voies4 r = Voies4::de (retard[0], canaux > 1 ? retard[1] : 0.0f, 0.0f, 0.0f);
    const Voies4 demi = Voies4 (0.5f);
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const Voies4 x = entrelaceEntree != nullptr ? Voies4::lire (entrelaceEntree + 4 * i)
                                                    : Voies4::entrelacer (planEntree.g + 2 * i, planEntree.d + 2 * i);
        const Voies4 y = cascade.traiter (x); // [L even, R even, L odd, R odd]
        const Voies4 sortie = (r + y) * demi;
        r = y.hautEnBas();
        if (entrelaceSortie != nullptr)
            sortie.ecrireBas (entrelaceSortie + 2 * i);
        else
        {
            sortieG[i] = sortie.voie0();
            if (sortieD != nullptr)
                sortieD[i] = sortie.voie1();
        }
    }
    cascade.rendre (etats, directes, canaux);
    float v[4];
    r.ecrire (v);
    retard[0] = v[0];
    if (canaux > 1)
        retard[1] = v[1];
}

template <typename Fonction>
bool selonCascade (int directes, int retardees, Fonction&& f)
{
    const bool impair = directes > retardees;
    switch (retardees)
    {
        case 1:
            impair ? f (std::integral_constant<int, 1>(), std::true_type())
                   : f (std::integral_constant<int, 1>(), std::false_type());
            return true;
        case 2:
            impair ? f (std::integral_constant<int, 2>(), std::true_type())
                   : f (std::integral_constant<int, 2>(), std::false_type());
            return true;
        case 3:
            impair ? f (std::integral_constant<int, 3>(), std::true_type())
                   : f (std::integral_constant<int, 3>(), std::false_type());
            return true;
        case 4:
            impair ? f (std::integral_constant<int, 4>(), std::true_type())
                   : f (std::integral_constant<int, 4>(), std::false_type());
            return true;
        default: return false;
    }
}

} // namespace

Surechantillonneur::Surechantillonneur (int facteurDemande, int canauxDemandes, int tailleBlocDemandee)
    : canaux (juce::jlimit (1, 2, canauxDemandes)),
      tailleBloc (std::max (tailleBlocDemandee, 1))
{
    int nombre = 0;
    for (int f = facteurDemande; f > 1; f /= 2)
        ++nombre;
    nombre = juce::jlimit (1, 3, nombre);

    // JUCE's maximum-quality stage designs (transition width, attenuation); the first stage is the steepest.
    etages.resize ((size_t) nombre);
    int taille = tailleBloc;
    for (int n = 0; n < nombre; ++n)
    {
        auto& e = etages[(size_t) n];
        const auto twMontee = 0.10f * (n == 0 ? 0.5f : 1.0f);
        const auto twDescente = 0.12f * (n == 0 ? 0.5f : 1.0f);
        const auto montee =
            Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (twMontee, -90.0f + 10.0f * (float) n);
        const auto descente =
            Design::designIIRLowpassHalfBandPolyphaseAllpassMethod (twDescente, -75.0f + 10.0f * (float) n);
        coefficients (montee, e.alphaMontee, e.directesMontee, e.retardeesMontee);
        coefficients (descente, e.alphaDescente, e.directesDescente, e.retardeesDescente);
        taille *= 2;
        if (n + 1 < nombre)
            e.entrelace.assign (2 * (size_t) taille, 0.0f);
    }
    for (int k = 0; k < 2; ++k)
    {
        haut[k].assign ((size_t) taille, 0.0f);
        voiesHaut[k] = haut[k].data();
    }

    // The latencies, and the fractional delay that makes the total an integer, exactly
    // as JUCE works them out: ask an oversampler built the same way.
    using Juce = juce::dsp::Oversampling<float>;
    Juce reference ((size_t) canaux, (size_t) nombre, Juce::filterHalfBandPolyphaseIIR, true, true);
    const float sansRetard = reference.getLatencyInSamples(); // before initProcessing: no fractional delay yet
    float fraction = 1.0f - (sansRetard - std::floor (sansRetard));
    if (fraction == 1.0f)
        fraction = 0.0f;
    else if (fraction < 0.618f)
        fraction += 1.0f;
    avecRetardFractionnaire = fraction > 0.0f;
    // DelayLine<float, Thiran>::setDelay: the whole delay is the fraction.
    float delai = juce::jlimit (0.0f, 8.0f, fraction);
    int entier = (int) std::floor (delai);
    float frac = delai - (float) entier;
    if (frac < 0.618f && entier >= 1)
    {
        frac++;
        entier--;
    }
    jassert (entier == 0);
    alphaRetard = (1 - frac) / (1 + frac);
    latenceTotale = sansRetard + fraction;

    for (auto& e : etages)
    {
        const bool ok = selonCascade (e.directesMontee, e.retardeesMontee, [] (auto, auto) {})
                        && selonCascade (e.directesDescente, e.retardeesDescente, [] (auto, auto) {});
        jassert (ok);
        juce::ignoreUnused (ok);
    }
    reinitialiser();
}

void Surechantillonneur::reinitialiser() noexcept
{
    for (auto& e : etages)
    {
        for (auto& c : e.etatMontee)
            std::fill (std::begin (c), std::end (c), 0.0f);
        for (auto& c : e.etatDescente)
            std::fill (std::begin (c), std::end (c), 0.0f);
        e.retardDescente[0] = e.retardDescente[1] = 0.0f;
    }
    for (int k = 0; k < 2; ++k)
        entreePrecedente[k] = sortiePrecedente[k] = 0.0f;
}

juce::dsp::AudioBlock<float> Surechantillonneur::monter (const juce::dsp::AudioBlock<const float>& base) noexcept
{
    const int c = std::min ((int) base.getNumChannels(), canaux);
    int n = std::min ((int) base.getNumSamples(), tailleBloc);
    const float* g = base.getChannelPointer (0);
    const float* d = c > 1 ? base.getChannelPointer (1) : g;
    const float* entree = nullptr;
    const int dernier = (int) etages.size() - 1;
    for (int k = 0; k <= dernier; ++k)
    {
        auto& e = etages[(size_t) k];
        float* sortie = k < dernier ? e.entrelace.data() : nullptr;
        selonCascade (e.directesMontee, e.retardeesMontee, [&] (auto P, auto impair) {
            monterEtage<decltype (P)::value, decltype (impair)::value> (e.alphaMontee, e.etatMontee, e.directesMontee,
                                                                        c, n, entree, Planaire { g, d }, sortie,
                                                                        haut[0].data(), haut[1].data());
        });
        // JUCE snaps every channel's up states at the end of each stage's block (on Intel
        // processors only: elsewhere its snapToZero does nothing).
        for (auto& canal : e.etatMontee)
            for (auto& v : canal)
                juce::dsp::util::snapToZero (v);
        entree = sortie;
        n *= 2;
    }
    return juce::dsp::AudioBlock<float> (voiesHaut, (size_t) c, (size_t) n);
}

void Surechantillonneur::descendre (juce::dsp::AudioBlock<float>& base) noexcept
{
    const int c = std::min ((int) base.getNumChannels(), canaux);
    const int nBase = std::min ((int) base.getNumSamples(), tailleBloc);
    const int dernier = (int) etages.size() - 1;
    int n = nBase << dernier; // output samples of the innermost stage
    const float* entree = nullptr;
    for (int k = dernier; k >= 0; --k)
    {
        auto& e = etages[(size_t) k];
        float* sortie = k > 0 ? etages[(size_t) (k - 1)].entrelace.data() : nullptr;
        float* g = base.getChannelPointer (0);
        float* d = c > 1 ? base.getChannelPointer (1) : nullptr;
        selonCascade (e.directesDescente, e.retardeesDescente, [&] (auto P, auto impair) {
            descendreEtage<decltype (P)::value, decltype (impair)::value> (
                e.alphaDescente, e.etatDescente, e.retardDescente, e.directesDescente, c, n, entree,
                Planaire { haut[0].data(), c > 1 ? haut[1].data() : haut[0].data() }, sortie, g, d);
        });
        for (auto& canal : e.etatDescente)
            for (auto& v : canal)
                juce::dsp::util::snapToZero (v);
        entree = sortie;
        n /= 2;
    }

    if (avecRetardFractionnaire)
        for (int ch = 0; ch < c; ++ch)
        {
            float* x = base.getChannelPointer ((size_t) ch);
            float precedente = entreePrecedente[ch], y = sortiePrecedente[ch];
            for (int i = 0; i < nBase; ++i)
            {
                const float v = x[i];
                y = precedente + alphaRetard * (v - y);
                precedente = v;
                x[i] = y;
            }
            entreePrecedente[ch] = precedente;
            sortiePrecedente[ch] = y;
        }
}
} // namespace korvane
