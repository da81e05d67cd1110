// The engines' two builds of their hot code (baseline x86-64 and x86-64-v3) on the same
// music-like input: the v3 build may fuse multiply-adds, which moves a double by an ulp
// or so (a float coefficient by a float ulp); rounded to a float output sample that is a
// difference of at most one float step at full scale (2^-24, −144 dBFS), in rare
// samples. Both builds must also run without allocating or locking. Renders written by
// one build of the tests (the SIMD one) are read back by another (the portable one,
// tests/portable.sh) and held to the same bound.
#include "commun/JeuInstructions.h"
#include "engine_legacy/Magnetophone11.h"

#include "MagnetophoneEssai.h"
#include "support/SurveillanceTempsReel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace korvane;

namespace
{
/** Three seconds of a bass line, a chord with attacks and a little noise, per channel. */
essaiMagnetophone::Stereo musique (double fs, double niveau)
{
    // The rendered length is three seconds at the rate given, for example 132300 samples at 44100
    // Hz; the noise made here is the bed the tones are added onto, and the same arguments are used
    // on every call.
    const int n = (int) (3.0 * fs);
    auto s = essaiMagnetophone::bruitBlanc (n, 0.01f, 11);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / fs, deuxPiT = 6.283185307179586 * t;
        // The chord's envelope falls from 1 within each 0.375 s period and restarts at the next:
        // at t = 0.5 s fmod gives 0.125, so attaque is exp(-1.125), about 0.32.
        const double attaque = std::exp (-std::fmod (t, 0.375) * 9.0);
        // The left channel has a 55 Hz bass and two chord tones, 440 and 660 Hz. The right one has
        // 82.5 Hz and 1320 Hz with a 0.3 rad phase, so the two channels carry different signals.
        const double g =
            0.5 * std::sin (deuxPiT * 55.0) + 0.3 * attaque * (std::sin (deuxPiT * 440.0) + std::sin (deuxPiT * 660.0));
        const double d = 0.5 * std::sin (deuxPiT * 82.5) + 0.3 * attaque * std::sin (deuxPiT * 1320.0 + 0.3);
        // The noise already stored in the sample is scaled by niveau together with the tones, then
        // rounded to the float buffer the engine processes.
        s.g[(size_t) i] = (float) (niveau * (g + s.g[(size_t) i]));
        s.d[(size_t) i] = (float) (niveau * (d + s.d[(size_t) i]));
    }
    return s;
}

// Sums up the difference between two renders: the worst gap over both channels and how many values
// differ at all.
struct Ecart
{
    double pire = 0.0; ///< largest |a − b|
    int differents = 0;
};

Ecart comparer (const essaiMagnetophone::Stereo& a, const essaiMagnetophone::Stereo& b)
{
    Ecart e;
    for (size_t i = 0; i < a.g.size(); ++i)
        for (auto [x, y] : { std::pair { a.g[i], b.g[i] }, std::pair { a.d[i], b.d[i] } })
        {
            // Both samples are widened to double before subtracting, and this gap is then held
            // against unPasFloat.
            e.pire = std::max (e.pire, std::abs ((double) x - (double) y));
            // Even a one-bit difference counts, in either channel, so the count runs from 0 to
            // twice the length per channel.
            e.differents += x != y;
        }
    return e;
}

constexpr double unPasFloat = 1.0 / 16777216.0; // 2^-24

/** Restores the detected build whatever the test does. */
struct JeuForce
{
    // While this object lives, the engines run on the forced instruction set. The destructor puts
    // back the detected one even when a failed ASSERT leaves the scope early.
    explicit JeuForce (JeuInstructions j) { forcerJeuInstructions (j); }
    ~JeuForce() { forcerJeuInstructions (jeuInstructionsDetecte()); }
};

struct CasReglages
{
    const char* nom;
    Magnetophone::Reglages reglages;
    double niveau;
};

// There are three cases: defaults at a quiet level, every heavy option at once, and sync listening
// driven at 0.9.
std::vector<CasReglages> casReglages()
{
    Magnetophone::Reglages lourd;
    lourd.drive = 24.0f;
    lourd.ips = 1;
    lourd.ecoute = 3;
    lourd.bruit = true;
    lourd.pleurage = 100.0f;
    Magnetophone::Reglages sync;
    sync.ecoute = 2;
    sync.pleurage = 30.0f;
    return { { "default", Magnetophone::Reglages {}, 0.25 }, { "heaviest", lourd, 0.25 }, { "sync, loud", sync, 0.9 } };
}

template <class Moteur, class Reglages>
essaiMagnetophone::Stereo rendre (JeuInstructions jeu, double fs, const Reglages& r, double niveau, long* allocations,
                                  int surechantillonnage = 0)
{
    // The force covers preparer as well as traiter, so setup and processing both see the same
    // instruction set.
    const JeuForce force (jeu);
    Moteur m;
    m.preparer (fs, 512, 2, surechantillonnage);
    auto s = musique (fs, niveau);
    // The watch starts after preparer and after the input is built, so only the traiter calls are
    // counted.
    korvane::essais::SurveillanceTempsReel surveillance;
    // The last block may be shorter: 132300 samples make 258 full blocks of 512 and one of 204.
    for (int i = 0; i < s.taille(); i += 512)
    {
        float* p[2] = { s.g.data() + i, s.d.data() + i };
        // Processing is in place, so s holds the engine's output once the loop ends.
        m.traiter (p, 2, std::min (512, s.taille() - i), r, nullptr);
    }
    *allocations = surveillance.allocations() + surveillance.verrous();
    return s;
}
} // namespace

TEST (JeuInstructions, ForcerLaVersionDeBaseEstRespecteEtDefait)
{
    {
        const JeuForce force (JeuInstructions::base);
        EXPECT_EQ (jeuInstructionsActif(), JeuInstructions::base);
    }
    // Leaving the block ran ~JeuForce, which restores the detected set.
    EXPECT_EQ (jeuInstructionsActif(), jeuInstructionsDetecte());
}

TEST (JeuInstructions, SansSecondeVersionLaBaseSeuleSeChoisit)
{
#if KORVANE_DEUX_VERSIONS
    GTEST_SKIP() << "this build has both versions";
#else
    EXPECT_EQ (jeuInstructionsDetecte(), JeuInstructions::base);
    // With only one version built, a request for v3 falls back to base.
    const JeuForce force (JeuInstructions::v3);
    EXPECT_EQ (jeuInstructionsActif(), JeuInstructions::base);
#endif
}

TEST (JeuInstructions, LesDeuxVersionsDuMoteurBandeSAccordentAUnPasDeFloatPres)
{
    if (! KORVANE_DEUX_VERSIONS)
        GTEST_SKIP() << "one version in this build: it would be compared with itself";
    for (const auto& [nom, reglages, niveau] : casReglages())
        for (double fs : { 44100.0, 96000.0 })
        {
            SCOPED_TRACE (testing::Message() << nom << " at " << fs);
            long allocBase = -1, allocV3 = -1;
            const auto base = rendre<Magnetophone> (JeuInstructions::base, fs, reglages, niveau, &allocBase);
            const auto v3 = rendre<Magnetophone> (JeuInstructions::v3, fs, reglages, niveau, &allocV3);
            EXPECT_EQ (allocBase, 0);
            EXPECT_EQ (allocV3, 0);
            const Ecart e = comparer (base, v3);
            EXPECT_LE (e.pire, unPasFloat);
            // taille counts samples per channel while differents counts both channels, so this
            // limit is half a percent of all compared values.
            EXPECT_LT (e.differents, base.taille() / 100) << "more than 1 % of the samples moved";
            // The 1e-30 keeps log10 finite when the renders are identical; the figure printed is
            // then −600 dBFS.
            std::printf ("%s at %.0f Hz: %d of %d samples differ, by at most %.1f dBFS\n", nom, fs, e.differents,
                         2 * base.taille(), 20.0 * std::log10 (e.pire + 1e-30));
        }
}

TEST (JeuInstructions, LesDeuxVersionsDeLAncienMoteurSAccordentAUnPasDeFloatPres)
{
    if (! KORVANE_DEUX_VERSIONS)
        GTEST_SKIP() << "one version in this build: it would be compared with itself";
    Magnetophone11::Reglages lourd;
    lourd.drive = 24.0f;
    lourd.pleurage = 100.0f;
    // The legacy engine is checked at 48 kHz only, with its defaults and with a heavy drive and
    // pleurage at 0.5.
    for (const auto& [reglages, niveau] : { std::pair { Magnetophone11::Reglages {}, 0.25 }, std::pair { lourd, 0.5 } })
    {
        long allocBase = -1, allocV3 = -1;
        const auto base = rendre<Magnetophone11> (JeuInstructions::base, 48000.0, reglages, niveau, &allocBase);
        const auto v3 = rendre<Magnetophone11> (JeuInstructions::v3, 48000.0, reglages, niveau, &allocV3);
        EXPECT_EQ (allocBase, 0);
        EXPECT_EQ (allocV3, 0);
        const Ecart e = comparer (base, v3);
        EXPECT_LE (e.pire, unPasFloat);
        EXPECT_LT (e.differents, base.taille() / 100);
        std::printf ("legacy: %d of %d samples differ, by at most %.1f dBFS\n", e.differents, 2 * base.taille(),
                     20.0 * std::log10 (e.pire + 1e-30));
    }
}

namespace
{
/** One render that another build of the tests can redo: an engine, its settings, the rate
    and the oversampling factor asked for (0: the engine's choice, 8× to 2×). */
struct Rendu
{
    std::string nom;
    // Given an instruction set, this renders the case from the start; it is called once with base
    // and once with the detected set.
    std::function<essaiMagnetophone::Stereo (JeuInstructions)> faire;
};

// Every character that is not a letter or digit becomes '-', so "sync, loud" becomes "sync--loud".
std::string enNomDeFichier (std::string nom)
{
    for (auto& c : nom)
        if (! std::isalnum ((unsigned char) c))
            c = '-';
    return nom;
}

std::vector<Rendu> rendus()
{
    std::vector<Rendu> liste;
    for (const auto& [nom, reglages, niveau] : casReglages())
        for (auto [fs, surech] :
             { std::pair { 44100.0, 0 }, std::pair { 96000.0, 0 }, std::pair { 48000.0, 2 }, std::pair { 48000.0, 1 } })
            liste.push_back (
                { "tape-" + enNomDeFichier (nom) + "-" + std::to_string ((int) fs) + "-x" + std::to_string (surech),
                  [r = reglages, n = niveau, fs = fs, surech = surech] (JeuInstructions jeu) {
                // The count of allocations is dropped here: the tests above already check for
                // zero.
                long allocations = 0;
                return rendre<Magnetophone> (jeu, fs, r, n, &allocations, surech);
                 } });
    Magnetophone11::Reglages lourd;
    lourd.drive = 24.0f;
    lourd.pleurage = 100.0f;
    for (auto [nom, reglages, niveau] :
         { std::tuple { "default", Magnetophone11::Reglages {}, 0.25 }, std::tuple { "heavy", lourd, 0.5 } })
        for (int surech : { 0, 4, 1 })
            liste.push_back ({ std::string ("legacy-") + nom + "-48000-x" + std::to_string (surech),
                               [r = reglages, n = niveau, surech] (JeuInstructions jeu) {
                long allocations = 0;
                return rendre<Magnetophone11> (jeu, 48000.0, r, n, &allocations, surech);
                              } });
    return liste;
}

const char* nomJeu (bool detecte)
{
    return detecte ? "detected" : "base";
}

// The file is raw float32, the whole left channel then the whole right one, with no header; the
// reading build must therefore use the same length.
void ecrireRendu (const std::string& chemin, const essaiMagnetophone::Stereo& s)
{
    std::ofstream f (chemin, std::ios::binary);
    f.write (reinterpret_cast<const char*> (s.g.data()), (std::streamsize) (s.g.size() * sizeof (float)));
    f.write (reinterpret_cast<const char*> (s.d.data()), (std::streamsize) (s.d.size() * sizeof (float)));
    ASSERT_TRUE (f.good()) << chemin;
}

bool lireRendu (const std::string& chemin, essaiMagnetophone::Stereo& s)
{
    std::ifstream f (chemin, std::ios::binary);
    f.read (reinterpret_cast<char*> (s.g.data()), (std::streamsize) (s.g.size() * sizeof (float)));
    f.read (reinterpret_cast<char*> (s.d.data()), (std::streamsize) (s.d.size() * sizeof (float)));
    // The read succeeds only if both channels were filled and the file has nothing left over, so a
    // file of any other length counts as missing.
    return f.good() && f.peek() == std::char_traits<char>::eof();
}
} // namespace

// KORVANE_RENDUS_ECRIRE=dir writes this build's renders, baseline and detected set;
// KORVANE_RENDUS_COMPARER=dir holds this build's to those, within one float step.
TEST (JeuInstructions, LesRendusDUneAutreConstructionSAccordentAUnPasDeFloatPres)
{
    const char* ecrire = std::getenv ("KORVANE_RENDUS_ECRIRE");
    const char* comparer_ = std::getenv ("KORVANE_RENDUS_COMPARER");
    if (ecrire == nullptr && comparer_ == nullptr)
        GTEST_SKIP() << "no other build's renders to compare with (tests/portable.sh gives some)";
    for (const auto& rendu : rendus())
        for (bool detecte : { false, true })
        {
            SCOPED_TRACE (rendu.nom + ", " + nomJeu (detecte));
            // A render on the current build is made for both the baseline and the detected set,
            // matching the two files the writing build made.
            const auto ici = rendu.faire (detecte ? jeuInstructionsDetecte() : JeuInstructions::base);
            const std::string fichier = rendu.nom + "." + nomJeu (detecte) + ".f32";
            if (ecrire != nullptr)
                ecrireRendu (std::string (ecrire) + "/" + fichier, ici);
            if (comparer_ != nullptr)
            {
                // The copy only gives the right buffer sizes; lireRendu overwrites both channels
                // with the other build's samples.
                auto autre = ici;
                ASSERT_TRUE (lireRendu (std::string (comparer_) + "/" + fichier, autre)) << "missing or short";
                // The other build's render is compared with this build's render, sample for
                // sample, by the same bounds as the in-process test above.
                const Ecart e = comparer (autre, ici);
                EXPECT_LE (e.pire, unPasFloat);
                EXPECT_LT (e.differents, ici.taille() / 100) << "more than 1 % of the samples moved";
                std::printf ("%s, %s: %d of %d samples differ, by at most %.1f dBFS\n", rendu.nom.c_str(),
                             nomJeu (detecte), e.differents, 2 * ici.taille(), 20.0 * std::log10 (e.pire + 1e-30));
            }
        }
}
