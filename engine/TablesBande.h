#pragma once

// The tape's constants per formula, calibration level and speed, and the two tables
// drawn from the hysteresis model.

#include "engine/TablesPrecalculees.h"

#include <iterator>

namespace korvane
{
/** RMS of a signal at 0 VU (−18 dBFS RMS): 10^−0.9. */
inline constexpr double niveauZeroVu = 0.12589254117941673;

/** Peak of a sine at 0 VU: 10^−0.9·√2. */
inline constexpr double creteZeroVu = 0.1780389391375445;

/** One tape formula. */
struct FormuleBande
{
    const char* nom;          ///< label
    double niveauReference;   ///< dB: calibration at which a 0 VU sine reaches 3 % THD at 30 % bias
    double k;                 ///< pinning constant of the model
    double facteurSeuilAigus; ///< scales the high-frequency self-erasure threshold
    double bosseDb;           ///< extra head-bump gain, dB
    double aigusDb;           ///< gain above 8 kHz, dB
    double souffleDb;         ///< tape noise relative to the calibration level, dB
};

/** Indexed by the "bande" choice: 250, 456, 900, GP9. */
inline constexpr FormuleBande formulesBande[] = {
    { "250", 9.0, 0.8, 0.8, 0.4, -1.2, -55.0 },
    { "456", 11.5, 0.6, 1.0, 0.7, -0.3, -57.0 },
    { "900", 13.5, 0.5, 1.2, -0.4, 0.4, -59.0 },
    { "GP9", 14.5, 0.45, 1.3, -0.6, 0.3, -60.0 },
};

inline constexpr int nombreFormules = (int) std::size (formulesBande);

/** Calibration levels in dB, indexed by the "cal" choice. */
inline constexpr double niveauxCal[] = { 3.0, 6.0, 7.5, 9.0 };

inline constexpr int nombreNiveauxCal = (int) std::size (niveauxCal);

/** Tape speeds: the "ips" choice has one more, Off, before them. */
inline constexpr int nombreVitesses = 3;

/** Bias steps of the gain table, 0 to 100 % by 5 %. */
inline constexpr int nombrePasPolarisation = 21;

/** Constants per tape speed, indexed 0 = 7.5, 1 = 15, 2 = 30 ips ("ips" choice − 1). */
struct TablesVitesse
{
    static constexpr int n = nombreVitesses;

    double vitesseIps[n];      ///< speed shown by the meters
    double tauEmphase[n];      ///< record emphasis time constant, s
    double emphaseDb[n];       ///< record emphasis lift, dB
    bool plateauGraveActif[n]; ///< low shelf (3180 µs, +8 dB) in use
    double passeHautHz[n];     ///< playback high-pass (Q 0.6)
    double bosseHz[n];         ///< head bump frequency
    double bosseQ[n];
    double bosseGainDb[n];
    double creuxGainDb[n];   ///< dip at 2.1 × bosseHz, Q 1.4
    double plateauAiguHz[n]; ///< playback high shelf
    double plateauAiguDb[n];
    double passeBasHz[n];             ///< playback low-pass (Q 0.7071)
    double passeBasSyncHz[n];         ///< extra low-pass of the sync head
    double passeBasSouffleHz[n];      ///< tape noise low-pass
    double facteurSeuilVitesse[n];    ///< on the self-erasure threshold
    double facteurPleurageVitesse[n]; ///< on the wow and flutter depth
    double gainSouffleVitesseDb[n];   ///< tape noise offset, dB
};

// One line per member, in the struct's order.
inline constexpr TablesVitesse tablesVitesse = {
    { 7.5, 15.0, 30.0 },           // vitesseIps
    { 50e-6, 50e-6, 17.5e-6 },     // tauEmphase
    { 10.0, 10.0, 8.0 },           // emphaseDb
    { true, true, false },         // plateauGraveActif
    { 18.0, 22.0, 32.0 },          // passeHautHz
    { 40.0, 55.0, 105.0 },         // bosseHz
    { 1.0, 1.1, 1.0 },             // bosseQ
    { 3.0, 2.5, 1.8 },             // bosseGainDb
    { -1.0, -0.8, -0.9 },          // creuxGainDb
    { 7000.0, 10000.0, 12000.0 },  // plateauAiguHz
    { -2.0, -0.5, 0.3 },           // plateauAiguDb
    { 14000.0, 20000.0, 24000.0 }, // passeBasHz
    { 7000.0, 14000.0, 28000.0 },  // passeBasSyncHz
    { 11000.0, 15000.0, 19000.0 }, // passeBasSouffleHz
    { 0.45, 0.85, 1.7 },           // facteurSeuilVitesse
    { 1.6, 1.0, 0.7 },             // facteurPleurageVitesse
    { 3.0, 0.0, -2.0 },            // gainSouffleVitesseDb
};

//==============================================================================
/** Model input amplitude at which a sine reaches 3 % THD at 30 % bias, per formula.
    Valid after construireTablesFormules. */
extern const double (&tableNiveauxTroisPourcent)[nombreFormules];

/** Fundamental gain of the model [formula][calibration][bias step] for a sine at the
    formula's calibrated amplitude, bias = step/(nombrePasPolarisation − 1). Valid after
    construireTablesFormules. */
extern const double (&tableGainsFormules)[nombreFormules][nombreNiveauxCal][nombrePasPolarisation];

/** Both tables, as one value. */
struct TablesFormules
{
    double niveaux[nombreFormules];                                        ///< tableNiveauxTroisPourcent
    double gains[nombreFormules][nombreNiveauxCal][nombrePasPolarisation]; ///< tableGainsFormules
};

/** Model input amplitude that a 0 VU sine produces for a formula and calibration (both
    within their tables), from the 3 % levels of `t`. */
double amplitudeCalibree (const TablesFormules& t, int formule, int cal) noexcept;

/** What calculerTablesFormules gives on x86-64, kept as data (TablesBandeDonnees.cpp,
    written by tools/regenerer-tables.sh): the process's tables where tablesEnDonnees. */
extern const TablesFormules tablesFormulesDonnees;

/** The analyses behind the tables, on up to `fils` threads (0: one per hardware thread).
    The same numbers, bit for bit, whatever the thread count. About 90 ms of one core:
    run by the tests and the generator, and by the process itself only where the tables
    are not kept as data. */
TablesFormules calculerTablesFormules (int fils);

/** Makes both tables readable. Where they are kept as data, there is nothing to do.
    Elsewhere the first call in the process fills them (any thread; callers arriving
    meanwhile wait for that fill, which runs on worker threads). Later calls return at
    once without locking or allocating. */
void construireTablesFormules();

/** Number of times the tables were computed in this process: 0, or 1 once filled where
    they are not kept as data. */
int remplissagesTablesFormules() noexcept;

/** tableNiveauxTroisPourcent[formule], index limited to the formulas. */
double niveauTroisPourcent (int formule);

/** Model input amplitude that a 0 VU sine produces for a formula and calibration. */
double amplitudeCal (int formule, int cal);

/** Model gain at a bias in 0..1, interpolated between the bias steps. */
double gainFormule (int formule, int cal, double polarisation);
} // namespace korvane
