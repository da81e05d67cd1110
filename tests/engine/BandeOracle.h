#pragma once

// What the tape machine is meant to do, in its published figures, and the playback
// response they make, computed apart from the engine's code (FiltresOracle.h): the tests
// that name a stage of the sound compare the engine's output with this.
#include "FiltresOracle.h"

#include <cmath>

namespace oracle
{
/** Per tape formula ("250", "456", "900", "GP9"). */
struct Formule
{
    const char* nom;
    double bosseDb;   ///< extra head bump
    double aigusDb;   ///< gain above 8 kHz
    double souffleDb; ///< hiss against the calibration level
};
inline constexpr Formule formules[4] = {
    { "250", 0.4, -1.2, -55.0 },
    { "456", 0.7, -0.3, -57.0 },
    { "900", -0.4, 0.4, -59.0 },
    { "GP9", -0.6, 0.3, -60.0 },
};

/** Calibration levels, dB. */
inline constexpr double calibrationsDb[4] = { 3.0, 6.0, 7.5, 9.0 };

/** Per tape speed: 7.5, 15 and 30 ips. */
struct Vitesse
{
    const char* nom;
    double tauEmphase, emphaseDb;             ///< record emphasis: time constant (s) and treble lift
    bool plateauGrave;                        ///< the record bass shelf (3180 µs, +8 dB)
    double passeHautHz;                       ///< playback high-pass, Q 0.6
    double bosseHz, bosseQ, bosseDb, creuxDb; ///< head bump, and the dip at 2.1 × its frequency (Q 1.4)
    double plateauAiguHz, plateauAiguDb;      ///< playback high shelf
    double passeBasHz;                        ///< playback low-pass
    double passeBasSyncHz;                    ///< the record head's own low-pass
    double passeBasSouffleHz;                 ///< the hiss's low-pass
    double souffleDb;                         ///< the hiss's offset
};
inline constexpr Vitesse vitesses[3] = {
    { "7_5ips", 50e-6, 10.0, true, 18.0, 40.0, 1.0, 3.0, -1.0, 7000.0, -2.0, 14000.0, 7000.0, 11000.0, 3.0 },
    { "15ips", 50e-6, 10.0, true, 22.0, 55.0, 1.1, 2.5, -0.8, 10000.0, -0.5, 20000.0, 14000.0, 15000.0, 0.0 },
    { "30ips", 17.5e-6, 8.0, false, 32.0, 105.0, 1.0, 1.8, -0.9, 12000.0, 0.3, 24000.0, 28000.0, 19000.0, -2.0 },
};

/** The fixed delay of the wow ring, in samples at fs (5 ms): the tape's hiss and the output
    gain reach the output that much later. */
inline int retardAnneau (double fs)
{
    return (int) std::lround (0.005 * fs);
}

/** The record (sync) head sits a little off the playback head: its bump 15 % higher and 30 % weaker. */
constexpr double decalageBosseSync = 1.15, forceBosseSync = 0.7;

/** The playback chain of one head at one speed: high-pass, bump, dip, high shelf, low-pass
    and, for the record head, its own low-pass (or a −1.2 dB shelf at 13 kHz where that
    low-pass would sit above 0.42·fs). */
inline Complexe chaineTete (const Vitesse& v, bool sync, double f, double fs)
{
    const double bosse = sync ? decalageBosseSync * v.bosseHz : v.bosseHz, force = sync ? forceBosseSync : 1.0;
    Complexe h = passeHaut2 (v.passeHautHz, 0.6, fs).reponse (f, fs)
                 * cloche (bosse, v.bosseQ, force * v.bosseDb, fs).reponse (f, fs)
                 * cloche (2.1 * bosse, 1.4, force * v.creuxDb, fs).reponse (f, fs)
                 * plateauAigu (v.plateauAiguHz, v.plateauAiguDb, fs).reponse (f, fs)
                 * passeBas2 (v.passeBasHz, 0.7071, fs).reponse (f, fs);
    if (sync)
        h *= v.passeBasSyncHz < 0.42 * fs ? passeBas2 (v.passeBasSyncHz, 0.7071, fs).reponse (f, fs)
                                          : plateauAigu (13000.0, -1.2, fs).reponse (f, fs);
    return h;
}

/** The whole playback after the tape: the head's chain, the formula's bump (a band-pass at
    the speed's bump frequency scaled by its gain) and treble (above 8 kHz), the bias's
    treble (above 9 kHz, −1.5 dB at 0 % to +0.5 dB at 100 %) and the 8 Hz high-pass. The
    record emphasis and bass shelf are undone exactly, so a tone too quiet to saturate
    the tape comes out with this response times the tape's own (flat) gain. */
inline Complexe reponseLecture (int vitesse, bool sync, int formule, double grain, double f, double fs)
{
    const Vitesse& v = vitesses[vitesse];
    const Formule& b = formules[formule];
    const Complexe bosse = 1.0 + (depuisDb (b.bosseDb) - 1.0) * passeBande2 (v.bosseHz, 1.0, fs).reponse (f, fs);
    const Complexe aigus = 1.0 + (depuisDb (b.aigusDb) - 1.0) * passeHaut1 (8000.0, fs).reponse (f, fs);
    const Complexe polarisation =
        1.0 + (depuisDb (2.0 * grain / 100.0 - 1.5) - 1.0) * (1.0 - passeBas1 (9000.0, fs).reponse (f, fs));
    return chaineTete (v, sync, f, fs) * bosse * aigus * polarisation * passeHaut2 (8.0, 0.7071, fs).reponse (f, fs);
}
} // namespace oracle
