#pragma once

#include "engine/Surechantillonneur.h"

#include <memory>

namespace korvane
{
/** Oversampling factor of both tape engines: a request of 0 or less picks 8 up to
    50 kHz, 4 up to 100 kHz, else 2; otherwise 8, 4, 2 or 1, whichever power of two
    the request reaches. */
inline int facteurPourDemande (int demande, double frequence) noexcept
{
    if (demande <= 0)
        demande = frequence <= 50000.0 ? 8 : (frequence <= 100000.0 ? 4 : 2);
    return demande >= 8 ? 8 : (demande >= 4 ? 4 : (demande >= 2 ? 2 : 1));
}

/** The engines' oversampler for a factor of 2, 4 or 8 (JUCE's half-band polyphase IIR
    stages, maximum quality, integer latency), sized for the largest block. Null at 1. */
inline std::unique_ptr<Surechantillonneur> creerSurechantillonneur (int facteur, int canaux, int tailleBloc)
{
    if (facteur < 2)
        return nullptr;
    return std::make_unique<Surechantillonneur> (facteur, canaux, tailleBloc);
}
} // namespace korvane
