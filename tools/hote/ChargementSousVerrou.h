#pragma once

// Kept free of JUCE: the raw host uses the SDK's own headers.
#include "LectureFabrique.h"

#include <functional>
#include <string>

/** Loads a saved state into the module as Ardour 7.3 loads a preset: component setState then
    controller setComponentState, under a host lock (not recursive) that the host's
    restartComponent takes too. Checks that nothing calls back into the host from inside the
    load, that the restart the host is owed comes after it, and that the values the host
    then reads are the loaded ones. A restart made inside the load waits for the lock until
    `attenteMs` has passed: in Ardour it waits for ever. `pomper` runs the host's message loop
    for a moment (where the plug-in's messages are served on Windows). */
ResultatFabrique chargerSousVerrou (const std::string& module, int attenteMs, const std::function<void()>& pomper);
