#pragma once

#include <functional>

namespace korvane
{
/** Threads that executerEnParallele uses for `nombre` jobs: `demande` when positive,
    else one per hardware thread, never more than the jobs, at least one. */
int nombreOuvriers (int nombre, int demande) noexcept;

/** Runs travail (tache, ouvrier) once for each tache in 0 … nombre − 1 and returns when
    all are done. The calling thread works too, beside up to nombreOuvriers − 1 worker
    threads; each free thread takes the next job, so the jobs must be independent.
    `ouvrier` (0 … nombreOuvriers − 1) names the thread running the job: state indexed by
    it is private to that thread. Workers run in the caller's floating-point environment,
    so a job computes what it would compute on the calling thread. If threads cannot be
    started, the others (at worst the caller alone) take every job. The first exception a
    job throws stops the remaining jobs and is rethrown here.
    Starts threads and allocates: for one-time work, never on the audio thread. */
void executerEnParallele (int nombre, int demande, const std::function<void (int tache, int ouvrier)>& travail);
} // namespace korvane
