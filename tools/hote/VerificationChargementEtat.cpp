// A preset loaded as Ardour 7.3 loads one, by a bare host that holds a lock around the load
// and takes it again in its restartComponent: the plug-in must not call back from inside.
#include "ChargementSousVerrou.h"
#include "Contexte.h"

namespace
{
const Verification chargement (87, "preset loaded under the host's lock", [] (Contexte& c) {
    for (auto& [ok, quoi] :
         chargerSousVerrou (c.module().getFullPathName().toStdString(), 2000, [] { pomperMessages (0); }).lignes)
        c.verifier (ok, juce::String::fromUTF8 (quoi.c_str()));
});
} // namespace
