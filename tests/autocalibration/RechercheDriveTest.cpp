// The drive search with a stand-in for the engine: a squash that grows steadily with the drive.
#include "autocalibration/RechercheDrive.h"

#include "Signaux.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace korvane::autoreglage;

namespace
{
// Decodes the UTF-8 literals, which hold accents, arrows and the typographic minus.
juce::String francais (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

// Stands in for the engine: it records every drive it is asked to run and answers with a squash
// that is linear in the drive, held at zero or above. With the defaults the squash reaches 2 dB at
// a drive of +8 dB.
struct Banc
{
    /** Squash = pente × (drive + 12) + base dB. */
    double pente = 0.1, base = 0.0;
    std::vector<float> drives;

    MesureADrive mesure()
    {
        // The abandon is ignored, so every run requested completes.
        return [this] (float d, const Abandon&) {
            drives.push_back (d);
            return std::max (0.0, pente * (d + 12.0) + base);
        };
    }
};

// In these tests the second and third texts show up on either side of the note added when the
// track is too soft.
RechercheDrive recherche (const char* debut = "Input ", const char* avant = "", const char* apres = "")
{
    return { francais (debut), francais (avant), francais (apres) };
}
} // namespace

TEST (RechercheDrive, DichotomieJusquAuDriveQuiAtteintLaCible)
{
    Banc banc; // a sine: target 2 dB, met at +8 dB
    const auto r = recherche().chercher (signaux::sinus (3.0, 0.3f), signaux::frequence, banc.mesure());

    ASSERT_TRUE (r.erreur.isEmpty());
    ASSERT_EQ (r.reglages.size(), 1u);
    EXPECT_EQ (r.reglages[0].first, "drive");
    EXPECT_EQ (r.reglages[0].second, 8.0f);
    EXPECT_EQ (r.texte, francais ("Input +8 dB → crêtes tassées de 2,0 dB (facteur de crête de la piste : 3 dB)"));

    // The range from −12 to +24 is 36 dB. Eleven halvings bring it to about 0.018 dB, and the
    // result is then rounded to half a dB and measured once more. The first midpoint is (−12 + 24)
    // / 2 = 6.
    ASSERT_EQ (banc.drives.size(), 14u) << "two ends, eleven midpoints, the final run";
    EXPECT_EQ (banc.drives[0], -12.0f);
    EXPECT_EQ (banc.drives[1], 24.0f);
    EXPECT_EQ (banc.drives[2], 6.0f);
    EXPECT_EQ (banc.drives[13], 8.0f);
}

// Across slopes and bases the drive stays a multiple of 0.5 inside the range. Rounding moves the
// drive by at most 0.25 dB, which shifts the squash by at most 0.25 × slope, inside the 0.3 ×
// slope allowed.
TEST (RechercheDrive, LeDriveChoisiEstUnDemiDecibelEntierDansLaPlage)
{
    for (double pente : { 0.053, 0.071, 0.13, 0.29, 0.6, 1.7 })
        for (double base : { 0.0, 0.37, 1.21 })
        {
            Banc banc { pente, base, {} };
            const auto r = recherche().chercher (signaux::crete (2.0, 11.0), signaux::frequence, banc.mesure());
            ASSERT_EQ (r.reglages.size(), 1u);
            const double d = r.reglages[0].second;
            EXPECT_GE (d, -12.0);
            EXPECT_LE (d, 24.0);
            EXPECT_EQ (std::fmod (2.0 * d, 1.0), 0.0) << pente << " " << base;
            // where +24 dB reaches the target, it is met within the rounding to 0.5 dB
            if (pente * 36.0 + base >= 3.0)
                EXPECT_NEAR (pente * (d + 12.0) + base, 3.0, pente * 0.3) << pente << " " << base;
            else
                EXPECT_EQ (d, 24.0);
        }
}

// In both cases the two end runs settle the result, so only one more run is made at the chosen
// end, three in all, and a note is added to the text.
TEST (RechercheDrive, TropFaibleFinitEnHautTropFortEnBas)
{
    Banc douce { 0.0, 1.9, {} }; // always under half of the 4 dB target
    auto r =
        recherche ("Input ", " (A)", " (B)").chercher (signaux::crete (2.0, 15.0), signaux::frequence, douce.mesure());
    EXPECT_EQ (r.reglages[0].second, 24.0f);
    EXPECT_EQ (douce.drives.size(), 3u);
    EXPECT_TRUE (r.texte.endsWith (francais (" (A) (piste très douce : la bande n'y peut guère plus) (B)"))) << r.texte;

    Banc forte { 0.0, 2.1, {} }; // already over the 2 dB target at -12
    r = recherche ("Drive ").chercher (signaux::sinus (2.0, 0.3f), signaux::frequence, forte.mesure());
    EXPECT_EQ (r.reglages[0].second, -12.0f);
    EXPECT_EQ (forte.drives.size(), 3u);
    EXPECT_EQ (r.texte, francais ("Drive −12 dB → crêtes tassées de 2,1 dB (facteur de crête de la piste : 3 dB)"
                                  " (piste déjà très forte)"));
}

// Silence and a clip shorter than one window both fail before any run. The drives are checked
// after both calls, so neither of them ran the measure.
TEST (RechercheDrive, RienEntenduEstUneErreurSansAucunPassage)
{
    Banc banc;
    juce::AudioBuffer<float> silence (2, 96000);
    silence.clear();
    for (const auto* audio : { &silence })
    {
        const auto r = recherche().chercher (*audio, signaux::frequence, banc.mesure());
        EXPECT_EQ (r.erreur, francais ("je n'ai rien entendu : lance un passage où ta piste joue"));
        EXPECT_TRUE (r.reglages.empty());
        EXPECT_TRUE (r.texte.isEmpty());
    }
    const auto court = recherche().chercher (signaux::sinus (0.05, 0.5f), signaux::frequence, banc.mesure());
    EXPECT_FALSE (court.erreur.isEmpty());
    EXPECT_TRUE (banc.drives.empty());
}

// The abandon is raised during run number leveeA, and 14 is the final run. Even then no settings
// come back, only an error.
TEST (RechercheDrive, UnAbandonArreteLaRechercheALaFinDeLaMesureEnCours)
{
    for (int leveeA : { 1, 2, 3, 9, 14 })
    {
        Banc banc;
        Abandon abandon;
        // Wraps the bench's measure, counting runs through the same bench, and raises the abandon
        // right after the chosen run returns.
        const MesureADrive mesure = [&, suite = banc.mesure()] (float d, const Abandon& a) {
            const double v = suite (d, a);
            if ((int) banc.drives.size() == leveeA)
                abandon.lever();
            return v;
        };
        const auto r = recherche().chercher (signaux::sinus (3.0, 0.3f), signaux::frequence, mesure, abandon);
        EXPECT_EQ ((int) banc.drives.size(), leveeA) << "no run starts once the abandon is raised";
        EXPECT_TRUE (r.reglages.empty()) << leveeA;
        EXPECT_FALSE (r.erreur.isEmpty()) << leveeA;
    }
}

namespace
{
/** Threads of this process now (Linux), to tell that a search leaves none behind. */
int filsDuProcessus()
{
    // Each numeric entry under /proc/self/task is one thread of this process, so this works on
    // Linux only.
    int n = 0;
    for (const auto& f :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        n += f.getFile().getFileName().containsOnly ("0123456789") ? 1 : 0;
    return n;
}

/** A squash that grows with the drive, safe to call from several threads; each run takes a
    moment, so that runs do overlap. */
struct BancPartage
{
    double pente = 0.1, base = 0.0;
    // Atomic because several search threads call the measure at once.
    std::atomic<int> appels { 0 };

    MesureADrive mesure()
    {
        return [this] (float d, const Abandon& abandon) {
            ++appels;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
            // As an engine run does, an abandoned one returns a squash that means nothing.
            return abandon.leve() ? 1000.0 : std::max (0.0, pente * (d + 12.0) + base);
        };
    }
};
} // namespace

// Each track, slope and base is first searched on one thread (last argument 1). Every larger
// thread count must then give the same settings, text and error. Extra runs are allowed, as long
// as none of the single-thread runs is missing.
TEST (RechercheDrive, SurPlusieursFilsLeResultatEstCeluiDUnSeul)
{
    const auto pistes = { signaux::sinus (2.0, 0.3f), signaux::crete (2.0, 11.0), signaux::crete (2.0, 15.0) };
    const int avant = filsDuProcessus();
    for (const auto& piste : pistes)
        for (double pente : { 0.0, 0.053, 0.13, 0.29, 1.7 })
            for (double base : { 0.0, 0.37, 1.9, 2.1, 5.0 })
            {
                BancPartage seul { pente, base };
                const auto attendu = recherche ("Input ", " (A)", " (B)")
                                         .chercher (piste, signaux::frequence, seul.mesure(), Abandon::jamais(), 1);
                ASSERT_TRUE (attendu.erreur.isEmpty());
                for (int fils : { 2, 3, 4, 7, 15 })
                {
                    BancPartage banc { pente, base };
                    const auto r = recherche ("Input ", " (A)", " (B)")
                                       .chercher (piste, signaux::frequence, banc.mesure(), Abandon::jamais(), fils);
                    ASSERT_EQ (r.reglages, attendu.reglages) << pente << " " << base << " " << fils;
                    EXPECT_EQ (r.texte, attendu.texte) << fils;
                    EXPECT_EQ (r.erreur, attendu.erreur);
                    EXPECT_GE (banc.appels.load(), seul.appels.load()) << "the rule's own runs are all made";
                }
            }
    EXPECT_EQ (filsDuProcessus(), avant) << "no thread outlives the search";
}

TEST (RechercheDrive, UnAbandonArreteToutesLesMesuresDesFils)
{
    constexpr int fils = 4;
    const int avant = filsDuProcessus();
    Abandon abandon;
    std::atomic<int> enCours { 0 }, arretees { 0 };
    // Each run blocks until the abandon is raised, so all four threads are measuring at the same
    // moment when it is.
    const MesureADrive bloquee = [&] (float, const Abandon& a) {
        ++enCours;
        // Far longer than the test, unless abandoned.
        const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (! a.leve() && std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        arretees += a.leve() ? 1 : 0;
        return 0.0;
    };

    Resultat r;
    std::thread recherchant (
        [&] { r = recherche().chercher (signaux::sinus (2.0, 0.3f), signaux::frequence, bloquee, abandon, fils); });
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    // Waits up to 10 s for all four runs to have started before raising the abandon.
    while (enCours.load() < fils && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_EQ (enCours.load(), fils) << "every thread runs a measure";
    abandon.lever();
    recherchant.join();

    // Every run that started counted the abandon when it ended, so no run ran out its 30 s.
    EXPECT_EQ (arretees.load(), enCours.load()) << "each run saw the abandon";
    EXPECT_TRUE (r.reglages.empty());
    EXPECT_FALSE (r.erreur.isEmpty());
    EXPECT_EQ (filsDuProcessus(), avant);
}
