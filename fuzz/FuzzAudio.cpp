// Audio blocks through processBlock: the input chooses the sound, every parameter, the sample
// rate (8 kHz to 384 kHz), the host block size (1 to 8192) and the samples (raw float bits,
// so inf, NaN and the largest finite values, or small integers scaled up to 1e38). After it,
// an ordinary tone must come out finite and at the level of a freshly prepared twin with the
// same settings, within 0.5 dB: 100 ms later for "SON 2.0" when the blocks held nothing
// audible but values no audio has (beyond ±1000, inf, NaN: the engines read them as
// silence), 500 ms later after loud sound, which its filters and envelopes remember that
// long; after the level matching's 2 s window plus 1 s for "SON 1.1", whose level matching
// may remember loud sound longer, as designed: then its gain may stand anywhere in its
// ±1.5 dB, so within 3.5 dB.
// The twin's level depends only on the sound, the settings, the rate and the block size, never
// on the fuzzed samples: it is measured once per such key and kept, so only the fuzzed
// processor plays the tone. Each input drives up to 912 blocks before the check.
#include "EnvironnementFuzz.h"
#include "engine/BornesEchantillons.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

using namespace korvane;

using namespace korvane::fuzz;

namespace
{
std::atomic<long long> blocsExtremes { 0 };

struct Lecteur
{
    const uint8_t* donnees;
    size_t taille, position = 0;

    uint8_t octet() { return position < taille ? donnees[position++] : 0; }
    uint16_t mot() { return (uint16_t) (octet() | (octet() << 8)); }
};

/** The twin the level is compared with: prepared afresh for every key it is measured for. */
SorvettaProcessor& temoin()
{
    static auto* t = new SorvettaProcessor(); // never destroyed, as the processor
    return *t;
}

/** The twin's levels already measured, by sound, rate, block size and every parameter's value. */
std::map<std::vector<uint32_t>, double>& niveauxTemoin()
{
    static auto* m = new std::map<std::vector<uint32_t>, double>();
    return *m;
}

/** Level in dB of both channels of a buffer, from sample `debut` on. */
double niveau (const juce::AudioBuffer<float>& b, int debut)
{
    double somme = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = debut; i < b.getNumSamples(); ++i)
            somme += (double) b.getSample (ch, i) * b.getSample (ch, i);
    return 10.0 * std::log10 (somme / std::max (1, b.getNumSamples() - debut) + 1e-30);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    preparerEnvironnement();
    processeur();
    temoin();
    std::atexit (
        [] { std::fprintf (stderr, "fuzz_audio: %lld blocks of fuzzed samples processed\n", blocsExtremes.load()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* donnees, size_t taille)
{
    if (taille < 24)
        return 0;

    auto& p = processeur();
    Lecteur l { donnees, taille };

    const uint8_t choix = l.octet();
    const double frequence = 8000.0 + std::round ((double) l.mot() * 376000.0 / 65535.0);
    const int bloc = 1 + l.mot() % 8192;
    // Sixteen times the count the first byte gives, within half a million samples a channel
    // (never fewer than that count), as a host sends many blocks between two checks.
    const int blocsDemandes = 1 + 8 * (choix >> 5);
    const int blocsFuzz = std::max (blocsDemandes, std::min (16 * blocsDemandes, (1 << 19) / bloc));

    // How much louder than the tone the 1.1 sound's level matching may still remember past
    // audio, in energy: a re-preparation clears it, 2 s of time divide it by e.
    static double memoire11 = 0.0;
    const int version = (choix & 1) != 0 ? 1 : 2;
    if (version != p.versionMoteur())
        memoire11 = 0.0;
    p.reglerMoteur (version);
    static double frequencePreparee = 0.0;
    static int blocPrepare = 0;
    if (frequence != frequencePreparee || bloc != blocPrepare || (choix & 10) == 10)
    {
        p.setRateAndBufferSizeDetails (frequence, bloc);
        p.prepareToPlay (frequence, bloc);
        frequencePreparee = frequence;
        blocPrepare = bloc;
        memoire11 = 0.0;
    }

    for (auto* parametre : p.getParameters())
        parametre->setValueNotifyingHost ((float) l.octet() / 255.0f);

    const bool brut = (choix & 4) != 0;
    const float echelle = std::pow (10.0f, (float) (l.octet() % 39));

    juce::AudioBuffer<float> tampon (2, bloc);
    juce::MidiBuffer midi;
    const size_t debutEchantillons = l.position;
    size_t curseur = debutEchantillons;
    auto suivant = [&] {
        uint8_t b[4];
        for (auto& o : b)
        {
            o = donnees[curseur];
            if (++curseur == taille)
                curseur = debutEchantillons;
        }
        float x;
        if (brut)
            std::memcpy (&x, b, 4);
        else
            x = (float) (int8_t) b[0] * echelle;
        return x;
    };

    constexpr float ton = 0.25f;
    float audible = 0.0f; // the loudest sample the engines take as sound
    for (int k = 0; k < blocsFuzz; ++k)
    {
        float audibleBloc = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < bloc; ++i)
            {
                const float x = suivant();
                audibleBloc = std::max (audibleBloc, std::abs (echantillonEntree (x)));
                tampon.setSample (ch, i, x);
            }
        p.processBlock (tampon, midi);
        ++blocsExtremes;
        audible = std::max (audible, audibleBloc);
        // Its share of the 2 s energy average, against the tone's, with room for the
        // K-weighting's and the playback EQ's lift.
        const double rapport = (double) audibleBloc / ton;
        memoire11 += 10.0 * rapport * rapport * bloc / (2.0 * frequence);
    }

    // An ordinary tone afterwards: 440 Hz at −12 dBFS, the level compared over 50 ms.
    const double attente = version == 1 ? 3.0 : (audible < 1e-3f ? 0.1 : 0.5);
    const bool oublie = memoire11 * std::exp (-attente / 2.0) < 0.05; // under 0.2 dB of gain
    const double tolerance = version != 1 || oublie ? 0.5 : 3.5;
    memoire11 *= std::exp (-(attente + 0.05) / 2.0);
    auto jouerTon = [&] (SorvettaProcessor& qui, double attenteMesure, juce::AudioBuffer<float>& tout) {
        const int total = (int) std::ceil ((attenteMesure + 0.05) * frequence);
        tout.setSize (2, total);
        for (int i = 0; i < total; ++i)
            for (int ch = 0; ch < 2; ++ch)
                tout.setSample (ch, i, ton * (float) std::sin (2.0 * 3.141592653589793 * 440.0 * i / frequence));
        for (int debut = 0; debut < total; debut += bloc)
        {
            juce::AudioBuffer<float> vue (tout.getArrayOfWritePointers(), 2, debut, std::min (bloc, total - debut));
            qui.processBlock (vue, midi);
        }
        return (int) std::ceil (attenteMesure * frequence);
    };

    // The twin: same sound, same settings, freshly prepared. The tone is steady, so it is
    // measured as soon as it has settled (100 ms for "SON 2.0", 1 s for the 1.1 level
    // matching's 300 ms gain).
    std::vector<uint32_t> cle { (uint32_t) version, (uint32_t) bloc };
    {
        uint64_t bits;
        std::memcpy (&bits, &frequence, sizeof bits);
        cle.push_back ((uint32_t) bits);
        cle.push_back ((uint32_t) (bits >> 32));
    }
    for (auto* parametre : p.getParameters())
    {
        const float v = parametre->getValue();
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof bits);
        cle.push_back (bits);
    }
    auto& niveaux = niveauxTemoin();
    auto trouve = niveaux.find (cle);
    if (trouve == niveaux.end())
    {
        auto& t = temoin();
        t.reglerMoteur (version);
        for (int i = 0; i < p.getParameters().size(); ++i)
            t.getParameters()[i]->setValueNotifyingHost (p.getParameters()[i]->getValue());
        t.setRateAndBufferSizeDetails (frequence, bloc);
        t.prepareToPlay (frequence, bloc);
        juce::AudioBuffer<float> sortieTemoin;
        const int debutTemoin = jouerTon (t, std::min (attente, version == 1 ? 1.0 : 0.1), sortieTemoin);
        if (niveaux.size() >= 20000)
            niveaux.clear();
        trouve = niveaux.emplace (cle, niveau (sortieTemoin, debutTemoin)).first;
    }

    juce::AudioBuffer<float> sortie;
    const int debutMesure = jouerTon (p, attente, sortie);
    const int n = sortie.getNumSamples();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = debutMesure; i < n; ++i)
            if (! std::isfinite (sortie.getSample (ch, i)))
                constat ("the output stayed non-finite after the extreme block");
    const double ecart = std::abs (niveau (sortie, debutMesure) - trouve->second);
    if (! (ecart <= tolerance))
    {
        std::fprintf (stderr, "sound %d, %.0f Hz, blocks of %d, loudest audible sample %g: %.2f dB from the twin\n",
                      version, frequence, bloc, (double) audible, ecart);
        constat ("the level did not come back to that of a fresh instance after the extreme block");
    }

    verifierParametresFinis (p);
    pomperDeTempsEnTemps();
    return 0;
}
