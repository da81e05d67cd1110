/*
 * Measures how busy the calling thread is while it pumps messages: the CPU time it uses, divided
 * by the wall time the pump takes. For example, 0.9 s of CPU over a 3 s pump gives 0.3.
 */
#include "OccupationMessages.h"
#include "Contexte.h"

#include <ctime>

namespace
{
double secondesProcesseurDuFil()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}
} // namespace

double occupationFilMessages (int millisecondes)
{
    const double debut = juce::Time::getMillisecondCounterHiRes();
    const double debutProcesseur = secondesProcesseurDuFil();
    pomperMessages (millisecondes);
    const double duree = (juce::Time::getMillisecondCounterHiRes() - debut) * 1.0e-3;
    // A pump with no measurable duration returns 0 rather than dividing by zero.
    return duree > 0.0 ? (secondesProcesseurDuFil() - debutProcesseur) / duree : 0.0;
}
