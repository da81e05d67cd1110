#pragma once

/** Counts heap allocations and mutex locks made by the current thread while an
    instance is alive, inside JUCE and the standard library too.
    Linux: the program replaces malloc, calloc, realloc, the aligned allocators, operator
    new and pthread_mutex_lock, for every module of the process.
    Windows: operator new is replaced; the import tables of the program (and of the modules
    handed to surveillerModule) send the C runtime's malloc, calloc, realloc and
    _aligned_malloc, and the kernel's EnterCriticalSection, AcquireSRWLock*, WaitFor*Object*
    and SleepConditionVariable* through counting forms (each counts as a lock); the
    program's own pthread_mutex_lock (std::mutex) is wrapped at link time. A module's own
    statically linked std::mutex is seen only when it has to wait. */
namespace korvane::essais
{
/** Windows: counts what a loaded module calls through its import table as well. Elsewhere
    every module is counted already. */
void surveillerModule (void* module) noexcept;

class SurveillanceTempsReel
{
public:
    SurveillanceTempsReel();
    ~SurveillanceTempsReel();

    long allocations() const;
    long verrous() const;

    SurveillanceTempsReel (const SurveillanceTempsReel&) = delete;
    SurveillanceTempsReel& operator= (const SurveillanceTempsReel&) = delete;

private:
    long allocationsAuDebut, verrousAuDebut;
    bool dejaArme;
};
} // namespace korvane::essais
