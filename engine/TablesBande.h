#pragma once

// The tape's constants per formula, calibration level and speed, and the two tables
// drawn from the hysteresis model.

#include "engine/TablesPrecalculees.h"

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
inline constexpr FormuleBande formulesBande[4] = {
    { "250", 9.0, 0.8, 0.8, 0.4, -1.2, -55.0 },
    { "456", 11.5, 0.6, 1.0, 0.7, -0.3, -57.0 },
    { "900", 13.5, 0.5, 1.2, -0.4, 0.4, -59.0 },
    { "GP9", 14.5, 0.45, 1.3, -0.6, 0.3, -60.0 },
};

/** Calibration levels in dB, indexed by the "cal" choice. */
inline constexpr double niveauxCal[4] = { 3.0, 6.0, 7.5, 9.0 };

/** Constants per tape speed, indexed 0 = 7.5, 1 = 15, 2 = 30 ips ("ips" choice − 1). */
struct TablesVitesse
{
    double vitesseIps[3];      ///< speed shown by the meters
    double tauEmphase[3];      ///< record emphasis time constant, s
    double emphaseDb[3];       ///< record emphasis lift, dB
    bool plateauGraveActif[3]; ///< low shelf (3180 µs, +8 dB) in use
    double passeHautHz[3];     ///< playback high-pass (Q 0.6)
    double bosseHz[3];         ///< head bump frequency
    double bosseQ[3];
    double bosseGainDb[3];
    double creuxGainDb[3];   ///< dip at 2.1 × bosseHz, Q 1.4
    double plateauAiguHz[3]; ///< playback high shelf
    double plateauAiguDb[3];
    double passeBasHz[3];             ///< playback low-pass (Q 0.7071)
    double passeBasSyncHz[3];         ///< extra low-pass of the sync head
    double passeBasSouffleHz[3];      ///< tape noise low-pass
    double facteurSeuilVitesse[3];    ///< on the self-erasure threshold
    double facteurPleurageVitesse[3]; ///< on the wow and flutter depth
    double gainSouffleVitesseDb[3];   ///< tape noise offset, dB
};

inline constexpr TablesVitesse tablesVitesse = {
    { 7.5, 15.0, 30.0 },          { 50e-6, 50e-6, 17.5e-6 },     { 10.0, 10.0, 8.0 }, { true, true, false },
    { 18.0, 22.0, 32.0 },         { 40.0, 55.0, 105.0 },         { 1.0, 1.1, 1.0 },   { 3.0, 2.5, 1.8 },
    { -1.0, -0.8, -0.9 },         { 7000.0, 10000.0, 12000.0 },  { -2.0, -0.5, 0.3 }, { 14000.0, 20000.0, 24000.0 },
    { 7000.0, 14000.0, 28000.0 }, { 11000.0, 15000.0, 19000.0 }, { 0.45, 0.85, 1.7 }, { 1.6, 1.0, 0.7 },
    { 3.0, 0.0, -2.0 },
};

//==============================================================================
/** Model input amplitude at which a sine reaches 3 % THD at 30 % bias, per formula.
    Valid after construireTablesFormules. */
extern const double (&tableNiveauxTroisPourcent)[4];

/** Fundamental gain of the model [formula][calibration][bias step 0..20] for a sine
    at the formula's calibrated amplitude, bias = step/20. Valid after
    construireTablesFormules. */
extern const double (&tableGainsFormules)[4][4][21];

/** Both tables, as one value. */
struct TablesFormules
{
    double niveaux[4];      ///< tableNiveauxTroisPourcent
    double gains[4][4][21]; ///< tableGainsFormules
};

/** Model input amplitude that a 0 VU sine produces for a formula and calibration (both
    in 0..3), from the 3 % levels of `t`. */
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

/** tableNiveauxTroisPourcent[formule], index limited to 0..3. */
double niveauTroisPourcent (int formule);

/** Model input amplitude that a 0 VU sine produces for a formula and calibration. */
double amplitudeCal (int formule, int cal);

/** Model gain at a bias in 0..1, interpolated between the 21 bias steps. */
double gainFormule (int formule, int cal, double polarisation);
