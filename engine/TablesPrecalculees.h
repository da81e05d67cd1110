#pragma once

/** Where the process-wide tables drawn from the models come from.

    On x86-64 they are data kept in the source: what their computation gives there, on
    every instruction set the engines run (the tests recompute them and demand the same
    bits), so a process reads them at once instead of spending most of a second of its
    first preparation on them. Other processors compile that computation differently
    (arm64 fuses multiply-adds), so they keep computing their own on first use. */
#if defined(__x86_64__) || defined(_M_X64)
inline constexpr bool tablesEnDonnees = true;
#else
inline constexpr bool tablesEnDonnees = false;
#endif
