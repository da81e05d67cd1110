#pragma once

namespace korvane::autoreglage
{
/** Threads an analysis computes on: the cores this process may run on, less one left to
    the host, at least one and at most 15 (four rounds of the bisection ahead). */
int filsAnalyse() noexcept;

/** Puts the calling thread below normal priority, so that a long analysis never holds the
    host's own threads back; it stays so until it ends. */
void baisserPriorite() noexcept;
} // namespace korvane::autoreglage
