#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** Oversampling factor of both tape engines: a request of 0 or less picks 8 up to
    50 kHz, 4 up to 100 kHz, else 2; otherwise 8, 4, 2 or 1, whichever power of two
    the request reaches. */
inline int facteurPourDemande (int demande, double frequence) noexcept
{
    if (demande <= 0)
        demande = frequence <= 50000.0 ? 8 : (frequence <= 100000.0 ? 4 : 2);
    return demande >= 8 ? 8 : (demande >= 4 ? 4 : (demande >= 2 ? 2 : 1));
}

/** The engines' oversampler for a factor of 2, 4 or 8: half-band polyphase IIR stages,
    maximum quality, integer latency, initialised for the largest block. Null at 1. */
inline std::unique_ptr<juce::dsp::Oversampling<float>> creerSurechantillonneur (int facteur, int canaux, int tailleBloc)
{
    int etages = 0;
    for (int f = facteur; f > 1; f /= 2)
        ++etages;
    if (etages == 0)
        return nullptr;
    using Surech = juce::dsp::Oversampling<float>;
    auto s =
        std::make_unique<Surech> ((size_t) canaux, (size_t) etages, Surech::filterHalfBandPolyphaseIIR, true, true);
    s->initProcessing ((size_t) tailleBloc);
    return s;
}
