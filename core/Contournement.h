#pragma once

#include <vector>

/** The host's bypass, heard as a bypass should be: the input delayed by the latency the
    plug-in reports, so a bypassed track stays in time with its neighbours, and a short linear
    crossfade each way, so switching does not click. The engine keeps running under it (the
    caller feeds it every block), so coming back is seamless too.

    Per chunk, on the audio thread: `garder` before the engine (the chunk's input, before the
    engine writes over it), `melanger` after it. A chunk is at most the length given to
    `preparer`. */
class Contournement
{
public:
    /** The delay line and the crossfade for this rate; starts empty, and the next chunk goes
        straight to its side. Allocates: never on the audio thread. */
    void preparer (double frequence, int latence, int tailleTranche);

    /** Keeps the input of the next chunk. */
    void garder (const float* const* canaux, int nombreCanaux, int n) noexcept;

    /** Turns the engine's output of the chunk just kept into what the host hears: left as it
        is while processing, the delayed input while bypassed, a crossfade in between. */
    void melanger (float* const* canaux, int nombreCanaux, int n, bool contourne) noexcept;

    /** Length of the crossfade, seconds. */
    static constexpr double dureeFondu = 0.005;

private:
    std::vector<float> anneau[2];
    int capacite = 0; // latence + the longest chunk: a chunk never overwrites what it reads
    int latence = 0;
    int ecriture = 0; // where the last kept chunk starts
    float pas = 1.0f;
    /** Share of the delayed input, 0 (processed) to 1 (bypassed); negative until a first
        chunk sets it straight to its side. */
    float part = -1.0f;
};
