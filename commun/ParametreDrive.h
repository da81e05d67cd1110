#pragma once

/** What the folders below the core know of the host parameters: the auto-calibration sets the
    input drive by its id and searches the range it shares with the output, and the engines
    limit their settings to the ranges. The core's
    parameter table names these; nothing else writes them. */
namespace korvane::parametres
{
inline constexpr const char* idDrive = "drive";

/** Range in dB of the input drive and of the output. */
inline constexpr float decibelsMin = -12.0f;
inline constexpr float decibelsMax = 24.0f;

/** Range in dB of the output of the sound of version 1.1, applied inside its engine. */
inline constexpr float decibels11Min = -12.0f;
inline constexpr float decibels11Max = 12.0f;
} // namespace korvane::parametres
