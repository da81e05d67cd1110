#pragma once

// Kept free of JUCE: Windows' names clash with JUCE's.
#include <string>

/** Windows: the handle of the already loaded module at `chemin` (null if it is not loaded).
    Elsewhere null: nothing needs it. */
void* moduleCharge (const std::string& chemin);
