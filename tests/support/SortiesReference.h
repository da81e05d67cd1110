#pragma once

#include "commun/JeuInstructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The engines' sound pinned by files kept beside their tests: a fixed input (an impulse,
// a sweep, then a bass line and chords with attacks) is rendered through a table of
// settings and compared with what the same render gave when the file was written.
//
// Each file holds, per channel, every `pas`-th output sample (one in two at 44.1 and
// 48 kHz, the same 24 kHz grid above: about 3 MB for every case of both engines), sums
// over every sample, the per-sample squash on a 6 kHz grid and the meters at the end.
//
// Beside each file, a text summary of the same render (the latency, each channel's level,
// peak and octave-band spectrum, the meters and the largest squash) says in a diff which
// part of the sound moved; the check holds the render to it too.
//
// The references are written by the baseline build (tests/engine/regenerer-references.sh).
// Both builds must then match them to rounding: see `bornePasFloat` below. For a change
// meant to keep every bit, KORVANE_REFERENCES_EXACTES (below) compares each build with
// its own output from before the change, exactly.
namespace korvane::essais::references
{
/** The largest difference the comparison accepts, in float steps at full scale (2^-24
    each), for a sample of any size. Measured over every case here: the x86-64-v3 build,
    whose compiler may fuse multiply-adds (in the oversampler's float filters, the double
    filters and the models), moves a few dozen of the stored samples of a case (none in
    "SON 1.1"), by at most half a step (tests_engine --gtest_filter='*SortiesReference*'
    prints it per case). Those are double results that round to a neighbouring float, so
    one step is the bound: a changed coefficient moves the output by far more (a 1 Hz move
    of one filter corner, thousands of steps). */
constexpr double bornePasFloat = 1.0;
constexpr double unPasFloat = 1.0 / 16777216.0; // 2^-24
constexpr double borneEchantillon = bornePasFloat * unPasFloat;

/** Squash and meters, dB, floats of values up to some tens: both builds give the same
    bits here; 1e-5 dB is a few float steps of such values. */
constexpr double borneTassementDb = 1.0e-5;
constexpr double borneCompteurDb = 1.0e-5;

/** 300 ms at fs: a 0.5 impulse at 2 ms (left) and 3 ms (right, negative), a 60 ms
    logarithmic sweep from 40 Hz to 18 kHz (or 0.45 fs) at 0 VU peak from 10 ms, then a
    bass line and chords with attacks and a little white noise, scaled by `niveau`
    (0.25: peaks near 0 VU, 0.178). Computed in double from the rate alone. */
inline std::vector<float> entree (double fs, int canal, double niveau)
{
    const int n = (int) std::lround (0.3 * fs);
    std::vector<float> x ((size_t) n, 0.0f);
    const int impulsion = (int) std::lround ((canal == 0 ? 0.002 : 0.003) * fs);
    x[(size_t) impulsion] = canal == 0 ? 0.5f : -0.5f;

    const double debutBalayage = 0.010, dureeBalayage = 0.060, debutMusique = 0.075;
    const double f0 = 40.0, f1 = std::min (18000.0, 0.45 * fs);
    const double k = std::log (f1 / f0) / dureeBalayage;
    uint32_t alea = canal == 0 ? 0x2545f491u : 0x9e3779b9u;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs;
        double v = 0.0;
        if (t >= debutBalayage && t < debutBalayage + dureeBalayage)
        {
            const double u = t - debutBalayage;
            v += 0.178 * std::sin (6.283185307179586 * f0 * (std::exp (k * u) - 1.0) / k);
        }
        if (t >= debutMusique)
        {
            const double u = t - debutMusique, deuxPiU = 6.283185307179586 * u;
            const double attaque = std::exp (-std::fmod (u, 0.075) * 30.0);
            alea ^= alea << 13;
            alea ^= alea >> 17;
            alea ^= alea << 5;
            const double bruit = 0.04 * ((double) (int32_t) alea * 4.656612873077393e-10);
            if (canal == 0)
                v += niveau
                     * (0.5 * std::sin (deuxPiU * 55.0)
                        + 0.3 * attaque * (std::sin (deuxPiU * 440.0) + std::sin (deuxPiU * 660.0)) + bruit);
            else
                v += niveau
                     * (0.5 * std::sin (deuxPiU * 82.5) + 0.3 * attaque * std::sin (deuxPiU * 1320.0 + 0.3) + bruit);
        }
        x[(size_t) i] += (float) v;
    }
    return x;
}

/** One sample in pas is stored: a grid of about 24 kHz at any rate (every second sample at 44.1 and 48 kHz). */
inline int pasPour (double fs)
{
    return std::max (1, (int) std::lround (fs / 24000.0));
}

/** Set to a folder for an exact check (a refactoring that must not change one bit): each
    build then reads, or while regenerating writes, its own files there, and every stored
    value, sums included, must be equal. */
inline const char* dossierExact()
{
    return std::getenv ("KORVANE_REFERENCES_EXACTES");
}

/** Power spectrum |X_k|² (k = 0 … N/2) of x zero-padded to N, a power of two, by an
    in-place radix-2 transform in double: JUCE's transform is single precision, whose
    rounding (1e-7 of the loudest band) would blur the quiet bands of a summary. */
inline std::vector<double> spectrePuissance (const std::vector<float>& x, size_t N)
{
    std::vector<std::complex<double>> a (N);
    for (size_t i = 0; i < std::min (N, x.size()); ++i)
        a[i] = x[i];
    for (size_t i = 1, j = 0; i < N; ++i)
    {
        size_t bit = N >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t longueur = 2; longueur <= N; longueur <<= 1)
    {
        const double angle = -6.283185307179586 / (double) longueur;
        for (size_t debut = 0; debut < N; debut += longueur)
            for (size_t k = 0; k < longueur / 2; ++k)
            {
                const std::complex<double> w = std::polar (1.0, angle * (double) k);
                const std::complex<double> u = a[debut + k], v = a[debut + k + longueur / 2] * w;
                a[debut + k] = u + v;
                a[debut + k + longueur / 2] = u - v;
            }
    }
    std::vector<double> p (N / 2 + 1);
    for (size_t k = 0; k <= N / 2; ++k)
        p[k] = std::norm (a[k]);
    return p;
}

/** A render told in a few readable numbers, in the order they are written: the latency
    in samples; per channel its RMS level and peak, and the mean square it holds in each
    octave band (centres 31.5 Hz … 16 kHz, edges at √2 either side, with what lies below
    and above), all in dB re full scale; the meters after the last chunk; the largest squash. */
struct Resume
{
    std::vector<std::pair<std::string, double>> valeurs;

    static constexpr double planDb = -200.0; ///< what a silent band reads

    static double enDb (double carreMoyen) { return std::max (planDb, 10.0 * std::log10 (carreMoyen)); }

    template <typename M>
    static Resume de (double fs, int canaux, const std::vector<float> (&voies)[2], const std::vector<float>& squash,
                      const M& moteur)
    {
        Resume r;
        r.valeurs.emplace_back ("latence", (double) moteur.latence);
        const size_t n = voies[0].size();
        size_t N = 1;
        while (N < n)
            N <<= 1;
        // The octaves' lower edges (centres 1000·2^(b − 5) Hz, b = 0 … 10), and what lies
        // above the last one where the rate reaches it.
        double bords[12] = { 0.0 };
        for (int b = 0; b <= 10; ++b)
            bords[b + 1] = 1000.0 * std::pow (2.0, b - 5) / std::sqrt (2.0);
        static constexpr const char* noms[12] = { "sous_22Hz",    "octave_31_5Hz", "octave_63Hz",  "octave_125Hz",
                                                  "octave_250Hz", "octave_500Hz",  "octave_1kHz",  "octave_2kHz",
                                                  "octave_4kHz",  "octave_8kHz",   "octave_16kHz", "dessus_22_6kHz" };
        const int bandes = fs / 2.0 > bords[11] ? 12 : 11;

        for (int ch = 0; ch < canaux; ++ch)
        {
            const std::string canal = "canal" + std::to_string (ch) + ".";
            double somme = 0.0, crete = 0.0;
            for (float x : voies[ch])
            {
                somme += (double) x * x;
                crete = std::max (crete, (double) std::abs (x));
            }
            r.valeurs.emplace_back (canal + "niveau_dB", enDb (somme / (double) n));
            r.valeurs.emplace_back (canal + "crete_dB", enDb (crete * crete));

            // Parseval: Σx² = (|X_0|² + 2·Σ|X_k|² + |X_N/2|²)/N over the bins up to N/2.
            const std::vector<double> p = spectrePuissance (voies[ch], N);
            double energies[12] {};
            for (size_t k = 0, b = 0; k <= N / 2; ++k)
            {
                const double f = (double) k * fs / (double) N;
                while (b + 1 < 12 && f >= bords[b + 1])
                    ++b;
                energies[b] += (k == 0 || k == N / 2 ? 1.0 : 2.0) * p[k] / (double) N;
            }
            for (int b = 0; b < bandes; ++b)
                r.valeurs.emplace_back (canal + noms[b] + "_dB", enDb (energies[b] / (double) n));
        }
        static constexpr const char* compteurs[] = { "niveauMoyen", "niveauGauche", "niveauDroite", "tassement",
                                                     "vitesse" };
        const float lus[5] = { moteur.mesures.niveauMoyen.load(), moteur.mesures.niveauGauche.load(),
                               moteur.mesures.niveauDroite.load(), moteur.mesures.tassement.load(),
                               moteur.mesures.vitesse.load() };
        for (int i = 0; i < 5; ++i)
            r.valeurs.emplace_back (std::string ("compteur.") + compteurs[i], (double) lus[i]);
        r.valeurs.emplace_back ("tassement_max_dB", (double) *std::max_element (squash.begin(), squash.end()));
        return r;
    }

    std::string texte (const std::string& titre) const
    {
        std::ostringstream o;
        o << "# " << titre << "\n";
        char ligne[128];
        for (const auto& [cle, valeur] : valeurs)
        {
            if (cle == "latence")
                std::snprintf (ligne, sizeof ligne, "%s %d\n", cle.c_str(), (int) valeur);
            else
                std::snprintf (ligne, sizeof ligne, "%s %.2f\n", cle.c_str(), valeur);
            o << ligne;
        }
        return o.str();
    }

    /** Reads what texte wrote; lines starting with # are comments. */
    static bool lire (const std::string& fichier, std::map<std::string, double>& valeurs)
    {
        std::ifstream f (fichier);
        if (! f)
            return false;
        std::string ligne;
        while (std::getline (f, ligne))
        {
            if (ligne.empty() || ligne[0] == '#')
                continue;
            std::istringstream l (ligne);
            std::string cle;
            double v = 0.0;
            if (! (l >> cle >> v))
                return false;
            valeurs[cle] = v;
        }
        return true;
    }
};

/** What a summary's value may move by and still be the same sound: half a step of its two
    decimals, plus what the two builds' rounding moves it by (see bornePasFloat: far
    less); the latency not at all. Two decimals keep a diff to the bands that moved by a
    hundredth of a dB or more; the binary reference holds every smaller move. */
constexpr double borneResume = 0.0051;

/** Expects the render's summary to be the one written beside its reference, naming each
    value that moved with both numbers. */
inline void comparerResume (const std::string& fichier, const Resume& obtenu)
{
    std::map<std::string, double> attendu;
    ASSERT_TRUE (Resume::lire (fichier, attendu))
        << "no summary " << fichier << " (tests/engine/regenerer-references.sh writes it)";
    int bouges = 0;
    for (const auto& [cle, valeur] : obtenu.valeurs)
    {
        const auto a = attendu.find (cle);
        if (a == attendu.end())
        {
            ADD_FAILURE() << fichier << ": " << cle << " is not in the summary";
            continue;
        }
        const double borne = cle == "latence" ? 0.0 : borneResume;
        if (std::abs (valeur - a->second) > borne)
        {
            ++bouges;
            char ecart[96];
            std::snprintf (ecart, sizeof ecart, "%+.3f (%.3f, then %.3f)", valeur - a->second, a->second, valeur);
            ADD_FAILURE() << fichier << ": " << cle << " moved by " << ecart;
        }
        attendu.erase (a);
    }
    for (const auto& [cle, valeur] : attendu)
        ADD_FAILURE() << fichier << ": " << cle << " (" << valeur << ") is no longer in the summary";
    EXPECT_EQ (bouges, 0) << "values of the summary that moved";
}

/** What one render gives, as stored. */
struct Sortie
{
    double frequence = 0.0;
    int32_t canaux = 0, trames = 0, pas = 1;
    std::vector<float> echantillons[2]; ///< every pas-th sample
    double sommes[2][4] {};             ///< Σx, Σ|x|, Σx², Σx·x₋₁ over every sample
    std::vector<float> tassement;       ///< every (4·pas)-th value, dB
    float compteurs[5] {};              ///< the meters after the last chunk
    Resume resume;                      ///< written beside the file, as text

    /** Reduces whole channels and squash to the stored form. */
    static Sortie de (double fs, int canaux, const std::vector<float> (&voies)[2], const std::vector<float>& squash)
    {
        Sortie s;
        s.frequence = fs;
        s.canaux = canaux;
        s.trames = (int32_t) voies[0].size();
        s.pas = dossierExact() != nullptr ? 1 : pasPour (fs);
        for (int ch = 0; ch < canaux; ++ch)
        {
            double precedent = 0.0;
            for (int i = 0; i < s.trames; ++i)
            {
                const double x = voies[ch][(size_t) i];
                s.sommes[ch][0] += x;
                s.sommes[ch][1] += std::abs (x);
                s.sommes[ch][2] += x * x;
                s.sommes[ch][3] += x * precedent;
                precedent = x;
                if (i % s.pas == 0)
                    s.echantillons[ch].push_back ((float) x);
            }
        }
        for (int i = 0; i < s.trames; i += 4 * s.pas)
            s.tassement.push_back (squash[(size_t) i]);
        return s;
    }
};

/** The folder that holds a test folder's reference files (set by tests/CMakeLists.txt). */
inline std::string chemin (const std::string& nom, const char* extension = ".ref")
{
    return std::string (KORVANE_DOSSIER_ESSAIS) + "/references/" + nom + extension;
}

inline std::string cheminResume (const std::string& nom)
{
    return chemin (nom, ".txt");
}

/** Set while references/ is to be rewritten rather than checked. */
inline bool regeneration()
{
    return std::getenv ("KORVANE_REGENERER_REFERENCES") != nullptr;
}

namespace detail
{
constexpr char signature[8] = { 'K', 'V', 'R', 'E', 'F', '0', '0', '1' };

template <typename T>
void ecrire (std::ofstream& f, const T* v, size_t n)
{
    f.write (reinterpret_cast<const char*> (v), (std::streamsize) (n * sizeof (T)));
}

template <typename T>
bool lire (std::ifstream& f, T* v, size_t n)
{
    f.read (reinterpret_cast<char*> (v), (std::streamsize) (n * sizeof (T)));
    return (bool) f;
}
} // namespace detail

/** Writes s to its file (native byte order: these files serve x86-64 builds). */
inline bool enregistrer (const std::string& fichier, const Sortie& s)
{
    std::ofstream f (fichier, std::ios::binary | std::ios::trunc);
    detail::ecrire (f, detail::signature, 8);
    detail::ecrire (f, &s.frequence, 1);
    const int32_t tailles[3] = { s.canaux, s.trames, s.pas };
    detail::ecrire (f, tailles, 3);
    for (int ch = 0; ch < s.canaux; ++ch)
    {
        detail::ecrire (f, s.sommes[ch], 4);
        detail::ecrire (f, s.echantillons[ch].data(), s.echantillons[ch].size());
    }
    detail::ecrire (f, s.tassement.data(), s.tassement.size());
    detail::ecrire (f, s.compteurs, 5);
    return (bool) f;
}

/** Reads a file written by enregistrer; false when absent or cut short. */
inline bool charger (const std::string& fichier, Sortie& s)
{
    std::ifstream f (fichier, std::ios::binary);
    char sig[8] {};
    int32_t tailles[3] {};
    if (! detail::lire (f, sig, 8) || std::memcmp (sig, detail::signature, 8) != 0
        || ! detail::lire (f, &s.frequence, 1) || ! detail::lire (f, tailles, 3))
        return false;
    s.canaux = tailles[0];
    s.trames = tailles[1];
    s.pas = tailles[2];
    if (s.canaux < 1 || s.canaux > 2 || s.trames < 1 || s.trames > 1 << 20 || s.pas < 1)
        return false;
    const size_t stockes = (size_t) ((s.trames + s.pas - 1) / s.pas);
    for (int ch = 0; ch < s.canaux; ++ch)
    {
        s.echantillons[ch].resize (stockes);
        if (! detail::lire (f, s.sommes[ch], 4) || ! detail::lire (f, s.echantillons[ch].data(), stockes))
            return false;
    }
    const size_t tassements = (size_t) ((s.trames + 4 * s.pas - 1) / (4 * s.pas));
    s.tassement.resize (tassements);
    return detail::lire (f, s.tassement.data(), tassements) && detail::lire (f, s.compteurs, 5);
}

/** How far apart two renders' stored samples are: the largest difference in float steps
    at full scale, and how many samples differ at all. */
struct Ecart
{
    double pirePas = 0.0;
    int differents = 0;
    double pireTassementDb = 0.0, pireCompteurDb = 0.0;
};

inline Ecart ecart (const Sortie& a, const Sortie& b)
{
    Ecart e;
    for (int ch = 0; ch < std::min (a.canaux, b.canaux); ++ch)
        for (size_t i = 0; i < std::min (a.echantillons[ch].size(), b.echantillons[ch].size()); ++i)
        {
            const double d = std::abs ((double) a.echantillons[ch][i] - (double) b.echantillons[ch][i]);
            e.pirePas = std::max (e.pirePas, d / unPasFloat);
            e.differents += d > 0.0;
        }
    for (size_t i = 0; i < std::min (a.tassement.size(), b.tassement.size()); ++i)
        e.pireTassementDb = std::max (e.pireTassementDb, std::abs ((double) a.tassement[i] - (double) b.tassement[i]));
    for (int i = 0; i < 5; ++i)
        e.pireCompteurDb = std::max (e.pireCompteurDb, std::abs ((double) a.compteurs[i] - (double) b.compteurs[i]));
    return e;
}

/** Expects `obtenu` to equal `attendu` but for rounding: every stored sample within
    borneEchantillon; the sums within what that bound allows over every sample (if each
    of N samples moves by at most e: Σx by N·e, Σ|x| by N·e, Σx² and Σx·x₋₁ by
    e·(2·Σ|x| + N·e)); squash and meters within their bounds. */
inline void comparer (const Sortie& attendu, const Sortie& obtenu)
{
    ASSERT_EQ (attendu.canaux, obtenu.canaux);
    ASSERT_EQ (attendu.trames, obtenu.trames);
    ASSERT_EQ (attendu.pas, obtenu.pas);
    ASSERT_EQ (attendu.frequence, obtenu.frequence);
    const double N = attendu.trames, e = borneEchantillon;
    for (int ch = 0; ch < attendu.canaux; ++ch)
    {
        int hors = 0, premier = -1;
        double pire = 0.0;
        for (size_t i = 0; i < attendu.echantillons[ch].size(); ++i)
        {
            const double d = std::abs ((double) obtenu.echantillons[ch][i] - (double) attendu.echantillons[ch][i]);
            pire = std::max (pire, d);
            if (d > e)
            {
                if (premier < 0)
                    premier = (int) i * attendu.pas;
                ++hors;
            }
        }
        EXPECT_EQ (hors, 0) << "channel " << ch << ": " << hors << " of " << attendu.echantillons[ch].size()
                            << " stored samples differ by more than " << bornePasFloat
                            << " float steps, the first at sample " << premier << "; largest difference "
                            << pire / unPasFloat << " steps";
        const double* a = attendu.sommes[ch];
        const double* o = obtenu.sommes[ch];
        const double produits = e * (2.0 * a[1] + N * e);
        EXPECT_NEAR (o[0], a[0], N * e) << "channel " << ch << ": sum";
        EXPECT_NEAR (o[1], a[1], N * e) << "channel " << ch << ": sum of magnitudes";
        EXPECT_NEAR (o[2], a[2], produits) << "channel " << ch << ": sum of squares";
        EXPECT_NEAR (o[3], a[3], produits) << "channel " << ch << ": sum of neighbours' products";
    }
    int horsTassement = 0;
    double pireTassement = 0.0;
    for (size_t i = 0; i < attendu.tassement.size(); ++i)
    {
        const double d = std::abs ((double) obtenu.tassement[i] - (double) attendu.tassement[i]);
        pireTassement = std::max (pireTassement, d);
        horsTassement += d > borneTassementDb;
    }
    EXPECT_EQ (horsTassement, 0) << "squash: " << horsTassement << " values off by more than " << borneTassementDb
                                 << " dB, largest " << pireTassement << " dB";
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (obtenu.compteurs[i], attendu.compteurs[i], borneCompteurDb) << "meter " << i;
}

/** Forces one build of the hot code for a scope, then restores the detected one. */
struct JeuImpose
{
    explicit JeuImpose (JeuInstructions j) { forcerJeuInstructions (j); }
    ~JeuImpose() { forcerJeuInstructions (jeuInstructionsDetecte()); }
};

/** Renders with engine M, prepared for fs, `canaux` channels, 512-sample chunks at most,
    in calls of a fixed uneven pattern; `reglagesA(i)` gives the settings of the call that
    starts at sample i. */
template <typename M, typename ReglagesA>
Sortie rendre (double fs, int canaux, double niveau, ReglagesA&& reglagesA)
{
    M moteur;
    moteur.preparer (fs, 512, canaux, 0);
    std::vector<float> voies[2] = { entree (fs, 0, niveau),
                                    canaux > 1 ? entree (fs, 1, niveau) : std::vector<float> {} };
    const int n = (int) voies[0].size();
    std::vector<float> squash ((size_t) n, 0.0f);
    static constexpr int appels[] = { 512, 128, 331, 64, 1000, 17 };
    for (int i = 0, k = 0; i < n; k = (k + 1) % 6)
    {
        const int m = std::min (appels[k], n - i);
        float* p[2] = { voies[0].data() + i, canaux > 1 ? voies[1].data() + i : nullptr };
        moteur.traiter (p, canaux, m, reglagesA (i), squash.data() + i);
        i += m;
    }
    Sortie s = Sortie::de (fs, canaux, voies, squash);
    s.compteurs[0] = moteur.mesures.niveauMoyen.load();
    s.compteurs[1] = moteur.mesures.niveauGauche.load();
    s.compteurs[2] = moteur.mesures.niveauDroite.load();
    s.compteurs[3] = moteur.mesures.tassement.load();
    s.compteurs[4] = moteur.mesures.vitesse.load();
    s.resume = Resume::de (fs, canaux, voies, squash, moteur);
    return s;
}

inline const char* nomJeu (JeuInstructions j)
{
    return j == JeuInstructions::v3 ? "v3" : "base";
}

inline void comparerExactement (const Sortie& attendu, const Sortie& obtenu)
{
    for (int ch = 0; ch < attendu.canaux; ++ch)
    {
        EXPECT_TRUE (attendu.echantillons[ch] == obtenu.echantillons[ch]) << "channel " << ch << " samples";
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (attendu.sommes[ch][i], obtenu.sommes[ch][i]) << "channel " << ch << " sum " << i;
    }
    EXPECT_TRUE (attendu.tassement == obtenu.tassement) << "squash";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (attendu.compteurs[i], obtenu.compteurs[i]) << "meter " << i;
}

/** The check of one case in one build: render, then compare with the file, or (baseline
    build, while regenerating) write the file. */
inline void verifier (const std::string& nom, JeuInstructions jeu, const Sortie& obtenu)
{
    const std::string resume = cheminResume (nom);
    if (regeneration() && dossierExact() == nullptr && jeu == JeuInstructions::base)
    {
        std::ofstream f (resume, std::ios::trunc);
        f << obtenu.resume.texte (nom + ": " + std::to_string ((int) obtenu.frequence) + " Hz, "
                                  + std::to_string (obtenu.canaux) + " channel(s), " + std::to_string (obtenu.trames)
                                  + " frames");
        ASSERT_TRUE ((bool) f) << resume;
    }
    else if (! regeneration())
        comparerResume (resume, obtenu.resume);

    if (const char* dossier = dossierExact())
    {
        const std::string fichier = std::string (dossier) + "/" + nom + "_" + nomJeu (jeu) + ".ref";
        if (regeneration())
        {
            ASSERT_TRUE (enregistrer (fichier, obtenu)) << fichier;
            return;
        }
        Sortie attendu;
        ASSERT_TRUE (charger (fichier, attendu)) << "no " << fichier;
        comparerExactement (attendu, obtenu);
        return;
    }
    const std::string fichier = chemin (nom);
    if (regeneration() && jeu == JeuInstructions::base)
    {
        ASSERT_TRUE (enregistrer (fichier, obtenu)) << fichier;
        return;
    }
    Sortie attendu;
    ASSERT_TRUE (charger (fichier, attendu))
        << "no reference " << fichier << " (tests/engine/regenerer-references.sh writes it)";
    comparer (attendu, obtenu);
    const Ecart e = ecart (attendu, obtenu);
    std::printf ("%s, %s build: %d stored samples differ, by at most %.3f float steps; squash by %.2g dB, meters by "
                 "%.2g dB\n",
                 nom.c_str(), nomJeu (jeu), e.differents, e.pirePas, e.pireTassementDb, e.pireCompteurDb);
}

/** One pinned case of an engine with settings R: its name, rate, channels and input level,
    its settings, and those it takes from a fraction of the run on (later ones last). */
template <typename R>
struct Cas
{
    struct Changement
    {
        int numerateur, denominateur;
        R reglages;
    };

    std::string nom;
    double fs = 48000.0;
    int canaux = 2;
    double niveau = 0.25;
    R reglages;
    std::vector<Changement> changements;
};

template <typename R>
void PrintTo (const Cas<R>& c, std::ostream* os)
{
    *os << c.nom;
}

/** Renders a case's 0.3 s with engine M in the build `jeu` and checks it against the
    reference `prefixe` + its name. */
template <typename M>
void verifierCas (const std::string& prefixe, const Cas<typename M::Reglages>& c, JeuInstructions jeu)
{
    using R = typename M::Reglages;
    const JeuImpose impose (jeu);
    const int n = (int) std::lround (0.3 * c.fs);
    const auto sortie = rendre<M> (c.fs, c.canaux, c.niveau, [&c, n] (int i) -> const R& {
        const R* r = &c.reglages;
        for (const auto& changement : c.changements)
            if (i >= changement.numerateur * n / changement.denominateur)
                r = &changement.reglages;
        return *r;
    });
    verifier (prefixe + c.nom, jeu, sortie);
}

/** Every case in both builds of the hot code, as test parameters. */
template <typename R>
auto casDansChaqueJeu (const std::vector<Cas<R>>& cas)
{
    return testing::Combine (testing::ValuesIn (cas), testing::Values (JeuInstructions::base, JeuInstructions::v3));
}

/** A parameter's test name: the case's, then the build's. */
struct NomCasEtJeu
{
    template <typename P>
    std::string operator() (const testing::TestParamInfo<P>& essai) const
    {
        return std::get<0> (essai.param).nom + "_" + nomJeu (std::get<1> (essai.param));
    }
};
} // namespace korvane::essais::references
