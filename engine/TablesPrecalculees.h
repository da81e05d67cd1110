#pragma once

namespace korvane
{
/** Where the process-wide tables drawn from the models come from.

    On x86-64 they are data kept in the source: what their computation gives there, on
    every instruction set the engines run (the tests recompute them and demand the same
    bits), so a process reads them at once instead of spending most of a second of its
    first preparation on them. Other processors have maths libraries of their own, whose
    last bits nothing holds to x86-64's, so they keep computing their own on first use. */
#if defined(__x86_64__) || defined(_M_X64)
inline constexpr bool tablesEnDonnees = true;
#else
inline constexpr bool tablesEnDonnees = false;
#endif

/** Whether the computation, run here, gives the data's bits: the data are what it gives
    with glibc's maths. Windows' C runtime rounds exp and log differently in the last bits,
    so a Windows process reads the same data as Linux (and sounds the same) while its own
    computation lands a few parts per million away. */
#if (defined(__x86_64__) || defined(_M_X64)) && ! defined(_WIN32)
inline constexpr bool calculCommeLesDonnees = true;
#else
inline constexpr bool calculCommeLesDonnees = false;
#endif
} // namespace korvane
