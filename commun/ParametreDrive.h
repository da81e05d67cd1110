#pragma once

/** What the folders below the core know of the host parameters: the auto-calibration sets the
    input drive by its id and searches the range it shares with the output. The core's
    parameter table names these; nothing else writes them. */
namespace korvane::parametres
{
inline constexpr const char* idDrive = "drive";

/** Range in dB of the input drive and of the output. */
inline constexpr float decibelsMin = -12.0f;
inline constexpr float decibelsMax = 24.0f;
} // namespace korvane::parametres
