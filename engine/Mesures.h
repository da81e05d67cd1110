#pragma once

#include <atomic>

namespace korvane
{
/** The meters both engines publish once per processed chunk. Written by the processing
    thread, read at any time by the editor's timer: five independent atomics, so a reader
    may mix two consecutive chunks but never sees a torn value. */
struct Mesures
{
    std::atomic<float> niveauMoyen { -60.0f };  // dB, 300 ms mean square of the channels' average
    std::atomic<float> niveauGauche { -60.0f }; // dB, first output channel
    std::atomic<float> niveauDroite { -60.0f }; // dB, last output channel (the first in mono)
    std::atomic<float> tassement { 0.0f };      // dB, largest peak squash of the last chunk
    std::atomic<float> vitesse { 0.0f };        // "SON 2.0": ips of the last chunk, 0 when bypassed;
                                                // "SON 1.1": tassement / 6, limited to 0..1
};
} // namespace korvane
