#include "autocalibration/FilsAnalyse.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <thread>

#if JUCE_LINUX
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#elif JUCE_MAC
#include <pthread.h>
#endif

namespace korvane::autoreglage
{
namespace
{
constexpr int filsMax = 15;

/** What the scheduler lets this process use, which a host or taskset may have narrowed. */
int coeursDisponibles() noexcept
{
#if JUCE_LINUX
    cpu_set_t ensemble;
    CPU_ZERO (&ensemble);
    if (sched_getaffinity (0, sizeof (ensemble), &ensemble) == 0)
        return std::max (1, CPU_COUNT (&ensemble));
#endif
    return std::max (1, (int) std::thread::hardware_concurrency());
}
} // namespace

int filsAnalyse() noexcept
{
    return std::clamp (coeursDisponibles() - 1, 1, filsMax);
}

void baisserPriorite() noexcept
{
#if JUCE_LINUX
    // On Linux the nice value belongs to the thread; five steps give it about a third of a
    // normal thread's share when the two compete for a core.
    const auto fil = (id_t) syscall (SYS_gettid);
    errno = 0;
    const int actuelle = getpriority (PRIO_PROCESS, fil);
    if (errno == 0)
        setpriority (PRIO_PROCESS, fil, std::min (actuelle + 5, 19));
#elif JUCE_WINDOWS
    SetThreadPriority (GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#elif JUCE_MAC
    pthread_set_qos_class_self_np (QOS_CLASS_UTILITY, 0);
#endif
}
} // namespace korvane::autoreglage
