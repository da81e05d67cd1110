#pragma once

#include <array>

namespace korvane
{
/** Fundamental gain of the pre-shaper and the legacy magnetic model for a sine of
    amplitude 0.5 (period 256 samples), at the bias points i/20, i = 0..20. Where tables
    are kept as data (engine/TablesPrecalculees.h), tableGainPolarisation11Donnees;
    elsewhere built once per process on first use. Later reads take no lock. */
const std::array<double, 21>& tableGainPolarisation11();

/** What calculerTableGainPolarisation11 gives on x86-64, kept as data
    (TableGainPolarisation11Donnees.cpp, written by tools/regenerer-tables.sh). */
extern const std::array<double, 21> tableGainPolarisation11Donnees;

/** The computation of the table: 21 harmonic analyses of the model (about 4 ms of one
    core). Run by the tests and the generator, and by the process itself only where the
    table is not kept as data. */
std::array<double, 21> calculerTableGainPolarisation11();

/** The table at bias b (clamped to 0..1), linearly interpolated. */
double gainPolarisation11 (double bias) noexcept;
} // namespace korvane
