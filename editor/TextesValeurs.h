#pragma once

#include <juce_core/juce_core.h>

class SorvettaProcessor;

/** The status-line sentences of the editor's controls: French, decimal comma, "−" for
    negative values and " · " between the parts. Each control's text is made when it is
    shown, from the value the widget gives and the processor as it is at that moment. */
namespace korvane::textes
{
/** Sign ("+" above 0.04, "−" below −0.04, none between), one decimal, comma, " dB". */
juce::String ecrireDecibels (double x);

/** One decimal with a comma, no unit. */
juce::String ecrireDecimal (double x);

/** A zero-terminated UTF-8 string; empty for null. */
juce::String texteUtf8 (const char* utf8);

/** How far above 0 VU the tape saturates for the processor's formula and calibration. */
juce::String texteMarge (const SorvettaProcessor&);

/** A calibration level as its knob shows it: the choice's text without the unit ("+7.5"). */
juce::String niveauCal (int indice);

juce::String texteBande (const SorvettaProcessor&, float indice);
juce::String texteCal (const SorvettaProcessor&, float indice);
juce::String texteEntree (const SorvettaProcessor&, float db);
juce::String texteSortie (float db);
juce::String texteVitesse (const SorvettaProcessor&, float valeur);
juce::String texteGrain (float pourcent);
juce::String textePleurage (float pourcent);
juce::String texteBruit (bool allume);
juce::String texteLien (bool allume);
juce::String texteSon (bool son2);
} // namespace korvane::textes
