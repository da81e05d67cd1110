#pragma once

#include "editor/widgets/Molette.h"

/** The tests' one view into a knob, read only: what it is bound to, the value it shows, and
    the state of a press or a wheel that the picture does not tell apart. */
struct AccesEssaisMolette
{
    using Molette = SorvettaEditor::Molette;

    static const juce::RangedAudioParameter* parametre (const Molette& m) { return m.parametre; }
    static const juce::StringArray& etiquettes (const Molette& m) { return m.etiquettes; }
    static float valeur (const Molette& m) { return m.valeur; }
    static bool actif (const Molette& m) { return m.actif; }
    static bool surFonce (const Molette& m) { return m.surFonce; }
    static bool enGlisse (const Molette& m) { return m.enGlisse; }
    static bool aBouge (const Molette& m) { return m.aBouge; }
    static float cumulDefilement (const Molette& m) { return m.cumulDefilement; }
};
