// Random sequences of what a host may do (support/SequenceHote.h), on one processor kept for
// the whole run, as a host keeps an instance. Checks: no crash nor sanitizer report; every
// processed block comes out finite; after the sequence, a fresh preparation and a fixed tone
// come out at the level of a twin with the same sound and settings, freshly prepared; every
// frame the network member sends is strict UTF-8 that the protocol's own reader takes back
// (a leader in this process reads them, and drops the connection now and then for a new
// "bonjour"); and now and then, AUTO's analysis of a fixed track gives the same result with a
// few samples no audio has as with those samples silent, the way the engines play them.
#include "EnvironnementFuzz.h"
#include "autocalibration/Analyses.h"
#include "commun/TexteExterieur.h"
#include "network/Protocole.h"
#include "support/SequenceHote.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korvane::fuzz;
using korvane::essais::OctetsDonnes;
using korvane::essais::SequenceHote;

namespace
{
std::atomic<long long> sequences { 0 }, trames { 0 };

/** A leader on a plain socket in this process: reads every frame the member sends. */
class ChefVigile final : public juce::Thread
{
public:
    explicit ChefVigile (int portChef)
        : juce::Thread ("chef vigile"),
          port (portChef)
    {
    }

    void run() override
    {
        juce::StreamingSocket ecoute;
        if (! ecoute.createListener (port, "127.0.0.1"))
            constat ("the watching leader could not listen");
        while (! threadShouldExit())
        {
            if (ecoute.waitUntilReady (true, 200) != 1)
                continue;
            std::unique_ptr<juce::StreamingSocket> membre (ecoute.waitForNextConnection());
            if (membre != nullptr && ! accueillir (*membre))
                continue;
            // A few frames per connection, then a new connection and its "bonjour".
            for (int k = 0; membre != nullptr && k < 8 && ! threadShouldExit(); ++k)
                if (! lireTrame (*membre))
                    break;
        }
    }

private:
    /** A member speaks only to a peer that has greeted it as the leader does. */
    static bool accueillir (juce::StreamingSocket& s)
    {
        const char charge[] = R"({"type": "bienvenue"})";
        const auto taille = (juce::uint32) sizeof (charge) - 1;
        const juce::uint32 entete[2] = { juce::ByteOrder::swapIfBigEndian (korvane::reseau::magieReseau),
                                         juce::ByteOrder::swapIfBigEndian (taille) };
        return s.write (entete, sizeof (entete)) == (int) sizeof (entete)
               && s.write (charge, (int) taille) == (int) taille;
    }

    bool lire (juce::StreamingSocket& s, void* destination, int taille)
    {
        auto* o = static_cast<char*> (destination);
        for (int lus = 0; lus < taille;)
        {
            if (threadShouldExit() || s.waitUntilReady (true, 3000) != 1)
                return false;
            const int n = s.read (o + lus, taille - lus, false);
            if (n <= 0)
                return false;
            lus += n;
        }
        return true;
    }

    bool lireTrame (juce::StreamingSocket& s)
    {
        juce::uint32 entete[2] {};
        if (! lire (s, entete, 8))
            return false;
        const auto taille = juce::ByteOrder::swapIfBigEndian (entete[1]);
        if (juce::ByteOrder::swapIfBigEndian (entete[0]) != korvane::reseau::magieReseau || taille > 65536)
            constat ("the member sent a frame header its protocol refuses");
        juce::MemoryBlock charge (taille);
        if (! lire (s, charge.getData(), (int) taille))
            return false;
        if (! korvane::texte::estUtf8Strict (static_cast<const char*> (charge.getData()), charge.getSize()))
            constat ("the member sent a frame that is not strict UTF-8");
        if (! korvane::reseau::lireMessage (charge).isObject())
            constat ("the member sent a frame its protocol's reader refuses");
        ++trames;
        return true;
    }

    const int port;
};

/** The port range of this process: each fuzzing job has its own leader. */
int portProcessus()
{
    return 20000 + (int) (getpid() % 6000) * 6;
}

SorvettaProcessor& temoin()
{
    static auto* t = new SorvettaProcessor();
    return *t;
}

constexpr double frequenceControle = 48000.0;

double niveauOuConstat (SorvettaProcessor& q)
{
    const auto n = SequenceHote::niveauApresPreparation (q);
    if (! n.has_value())
        constat ("a fresh preparation still played something non-finite");
    return *n;
}

/** The twin's level for the processor's sound and settings, measured once per such key. */
double niveauTemoin (SorvettaProcessor& p)
{
    static auto* niveaux = new std::map<std::vector<uint32_t>, double>();
    std::vector<uint32_t> cle { (uint32_t) p.versionMoteur() };
    for (auto* parametre : p.getParameters())
    {
        const float v = parametre->getValue();
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        cle.push_back (bits);
    }
    auto trouve = niveaux->find (cle);
    if (trouve != niveaux->end())
        return trouve->second;

    SequenceHote::copierReglages (p, temoin());
    if (niveaux->size() >= 20000)
        niveaux->clear();
    return niveaux->emplace (cle, niveauOuConstat (temoin())).first->second;
}

/** AUTO on a fixed track of 14 dB crest, with up to four samples no audio has, against the
    same track with those samples silent. */
void verifierAutoSurPisteFixe (SorvettaProcessor& p, OctetsDonnes& o)
{
    static const auto piste = [] {
        const int n = (int) (0.5 * frequenceControle), l = 4800;
        juce::AudioBuffer<float> b (2, n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                b.setSample (ch, i, i % l == 0 ? 0.9f : 0.16f * (float) std::sin (2.0 * 3.141592653589793 * i / 120.0));
        return b;
    }();
    auto entendue = piste, silencieuse = piste;
    for (int k = 1 + o.octet() % 4; k > 0; --k)
    {
        const int ch = o.octet() % 2, i = (int) (o.mot32() % (uint32_t) piste.getNumSamples());
        const float x = korvane::essais::valeurHostile (o.octet() % 5, 0.0f); // never ordinary
        entendue.setSample (ch, i, x);
        silencieuse.setSample (ch, i, 0.0f);
    }
    const auto entree = p.entreeAnalyse();
    const auto a = korvane::autoreglage::analyserSelonMoteur (entree, entendue, frequenceControle);
    const auto b = korvane::autoreglage::analyserSelonMoteur (entree, silencieuse, frequenceControle);
    if (a.reglages != b.reglages || a.texte != b.texte || a.erreur != b.erreur)
    {
        std::fprintf (stderr, "with: %s\nsilent: %s\n", a.texte.toRawUTF8(), b.texte.toRawUTF8());
        constat ("AUTO heard samples the engines play as silence");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    preparerEnvironnement();
    setenv ("KORVANE_PORT_ESSAI", juce::String (portProcessus()).toRawUTF8(), 1);
    static auto* chef = new ChefVigile (portProcessus());
    chef->startThread();
    processeur();
    temoin();
    std::atexit ([] {
        std::fprintf (stderr, "fuzz_hote: %lld host sequences, %lld member frames read\n", sequences.load(),
                      trames.load());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* donnees, size_t taille)
{
    if (taille < 4)
        return 0;

    auto& p = processeur();
    static auto* hote = new SequenceHote (p);
    static auto* tampon = new juce::AudioBuffer<float> (2, 8192);
    OctetsDonnes o { donnees, taille };

    // Two analyses under the sanitizers take a second or two: one input in twenty that asks.
    static int demandes = 0;
    const auto verifierAuto = [&] {
        if (++demandes % 20 == 1)
            verifierAutoSurPisteFixe (p, o);
    };
    if (! hote->executer (o, *tampon, 48, verifierAuto))
        constat ("a block came out non-finite");

    const double ecart = std::abs (niveauOuConstat (p) - niveauTemoin (p));
    if (! (ecart <= 0.5))
    {
        std::fprintf (stderr, "sound %d: %.2f dB from a fresh twin\n", p.versionMoteur(), ecart);
        constat ("after a fresh preparation the level is not that of a fresh instance");
    }
    hote->blocPrepare.store (512);

    pomperDeTempsEnTemps();
    ++sequences;
    return 0;
}
