// Audio blocks through processBlock: the input chooses the sound, every parameter, the sample
// rate (8 kHz to 384 kHz), the host block size (1 to 8192) and the samples (raw float bits,
// so inf, NaN and the largest finite values, or small integers scaled up to 1e38). After it,
// an ordinary signal must come out finite again once the engine's delay has passed.
#include "EnvironnementFuzz.h"

#include <atomic>
#include <cstdint>
#include <cstring>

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
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    preparerEnvironnement();
    processeur();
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
    const int blocsFuzz = 1 + 8 * (choix >> 5);

    p.reglerMoteur ((choix & 1) != 0 ? 1 : 2);
    static double frequencePreparee = 0.0;
    static int blocPrepare = 0;
    if (frequence != frequencePreparee || bloc != blocPrepare || (choix & 10) == 10)
    {
        p.setRateAndBufferSizeDetails (frequence, bloc);
        p.prepareToPlay (frequence, bloc);
        frequencePreparee = frequence;
        blocPrepare = bloc;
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

    for (int k = 0; k < blocsFuzz; ++k)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < bloc; ++i)
                tampon.setSample (ch, i, suivant());
        p.processBlock (tampon, midi);
        ++blocsExtremes;
    }

    // An ordinary signal afterwards: past the latency and two chunks, everything is finite.
    const int morceau = std::max (bloc, 32);
    const int recuperation = p.getLatencySamples() + 3 * morceau + 256;
    int fait = 0, phase = 0;
    while (fait < recuperation)
    {
        const int n = std::min (bloc, recuperation - fait);
        juce::AudioBuffer<float> ordinaire (2, n);
        for (int i = 0; i < n; ++i, ++phase)
            for (int ch = 0; ch < 2; ++ch)
                ordinaire.setSample (ch, i, 0.25f * std::sin (0.05f * (float) phase));
        p.processBlock (ordinaire, midi);
        if (recuperation - (fait + n) < morceau)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (ordinaire.getSample (ch, i)))
                        constat ("the output stayed non-finite after the extreme block");
        fait += n;
    }

    verifierParametresFinis (p);
    pomperDeTempsEnTemps();
    return 0;
}
