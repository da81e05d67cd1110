#pragma once

#include <array>
#include <vector>

namespace korvane
{
/** Loudness compensation of the "SON 1.1" engine.

    A pink-noise test signal with a 12 Hz burst envelope, at 0 VU, is run through a
    private mono tape core at 48 kHz with 2× oversampling, at every tabulated drive,
    bias and speed; each entry is the gain that brings the K-weighted energy of the
    result back to the test signal's. The table does not depend on the rate, channel
    count or oversampling of the engine that reads it. */

/** 114 linear gains at 57·plane + 3·step + point: speed plane 0/1 (15/30 ips), drive
    step 0..18 (−12 + 2·step dB), bias point 0..2 (bias 0, 0.5, 1). Where tables are kept
    as data (engine/TablesPrecalculees.h), tableCompensation11Donnees; elsewhere built
    once per process on first use (concurrent first callers wait for that build). Later
    reads take no lock. */
const std::array<double, 114>& tablesCompensation11();

/** What construireTablesCompensation11 gives on x86-64, kept as data
    (CompensationNiveau11Donnees.cpp, written by tools/regenerer-tables.sh). */
extern const std::array<double, 114> tableCompensation11Donnees;

/** The computation of the table: 114 independent offline runs (about 750 ms of one core),
    shared among up to `fils` threads (0: one per hardware thread). The same table, bit
    for bit, whatever the thread count. Costly; starts threads. Run by the tests and the
    generator, and by the process itself only where the table is not kept as data. */
std::array<double, 114> construireTablesCompensation11 (int fils);

/** Builds begun and builds completed in this process (every builder call counts). */
int debutsTablesCompensation11() noexcept;
int remplissagesTablesCompensation11() noexcept;

/** The 12288-sample test signal at a nominal 48 kHz, normalised to −18 dBFS RMS. */
std::vector<float> signalEssaiCompensation11();

/** Summed K-weighted (BS.1770, 48 kHz) energy of the samples from index 2048 on; the
    first 2048 only settle the filters. Not divided by the count. */
double energiePonderee (const std::vector<float>& echantillons) noexcept;

/** Trilinear lookup at a drive in dB, a bias (polarisation) of 0..1 and a speed weight
    of 0..1 (15 to 30 ips): along the bias, then the drive, then the speed weight; each
    argument acts as the nearer bound outside its range. */
double compensationNiveau11 (double driveEnDb, double polarisation, double poidsVitesse);
} // namespace korvane
