#pragma once

/** The base port this test process reserved for itself and put into KORVANE_PORT_ESSAI
    before anything could read it. CTest runs each test in its own process, in parallel:
    every process holds a lock on its own block of ports for its whole life. The blocks
    lie below the ephemeral range, where no outgoing connection can take their ports. */
#include <string>

namespace essaisReseau
{
int basePorts();

/** Sets KORVANE_PORT_ESSAI for what reads it next. */
void definirPortEssai (const std::string& valeur);
} // namespace essaisReseau
