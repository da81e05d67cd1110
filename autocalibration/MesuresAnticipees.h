#pragma once

#include "autocalibration/Abandon.h"
#include "autocalibration/ChoixDrive.h"
#include "autocalibration/RechercheDrive.h"

namespace korvane::autoreglage
{
/** Measures what the rule asks for until it has its answer, on `fils` threads: this one and
    fils − 1 started here and ended before the return, below normal priority. Each free
    thread takes the likeliest drive the rule may still ask for, so the ends run side by
    side and the next rounds of the bisection run ahead of their outcome; a run the outcome
    has made useless is abandoned and its thread takes the next. With one thread the rule's
    measures run one after another, in its own order. Returns early, with the rule short of
    its answer, once `abandon` is raised; a run's exception is rethrown here. */
void mesurerParAvance (ChoixDrive& choix, const MesureADrive& mesurer, const Abandon& abandon, int fils);
} // namespace korvane::autoreglage
