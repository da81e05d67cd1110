/*
 * Drives a component's mouse handlers directly with hand-built events instead of going through the
 * desktop. It records the press point, so later drag and wheel events report it as their
 * mouse-down position. Gestes listens to one parameter for its whole lifetime and counts gesture
 * starts, gesture ends and value changes. automatiser and valeurDe convert between a parameter's
 * real range and its 0..1 value, so a host-style change reaches the same listeners.
 */
#pragma once

#include "core/SorvettaProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane::essais
{
/** Synthetic mouse events delivered straight to a widget's handlers. */
struct Souris
{
    // Held by reference, so the component must outlive this Souris.
    juce::Component& cible;
    juce::Point<float> appui;
    juce::ModifierKeys touches;

    // Both the event component and the originator are cible. clics and glisse fill the click count
    // and the was-dragged flag, and appui is the mouse-down position.
    juce::MouseEvent evenement (juce::Point<float> position, int clics = 1, bool glisse = false) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position,
                 touches,
                 juce::MouseInputSource::defaultPressure,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 &cible,
                 &cible,
                 juce::Time::getCurrentTime(),
                 appui,
                 juce::Time::getCurrentTime(),
                 clics,
                 glisse };
    }

    void entrer (juce::Point<float> p) { cible.mouseEnter (evenement (p)); }
    void bouger (juce::Point<float> p) { cible.mouseMove (evenement (p)); }
    void sortir() { cible.mouseExit (evenement ({ -10.0f, -10.0f })); }
    void presser (juce::Point<float> p)
    {
        // Stored before mouseDown so that the drag, up and wheel events that follow carry this
        // press point.
        appui = p;
        cible.mouseDown (evenement (p));
    }
    // Only this call sets the was-dragged flag; relacher always sends it as false.
    void glisser (juce::Point<float> p) { cible.mouseDrag (evenement (p, 1, true)); }
    void relacher (juce::Point<float> p) { cible.mouseUp (evenement (p)); }
    void cliquer (juce::Point<float> p)
    {
        presser (p);
        relacher (p);
    }
    void roulette (float dx, float dy, bool inverse = false)
    {
        juce::MouseWheelDetails d { dx, dy, inverse, false, false };
        cible.mouseWheelMove (evenement (appui), d);
    }
};

/** Counts a parameter's host gestures and value changes. */
struct Gestes : juce::AudioProcessorParameter::Listener
{
    explicit Gestes (juce::AudioProcessorParameter& p)
        : parametre (p)
    {
        parametre.addListener (this);
    }
    // The parameter must outlive this listener.
    ~Gestes() override { parametre.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changements; }
    void parameterGestureChanged (int, bool debut) override { ++(debut ? debuts : fins); }

    juce::AudioProcessorParameter& parametre;
    int debuts = 0, fins = 0, changements = 0;
};

/** Sets a parameter from outside, as host automation would. */
inline void automatiser (juce::RangedAudioParameter& p, float valeur)
{
    // Notifies the listeners, so a Gestes on p counts one change.
    p.setValueNotifyingHost (p.convertTo0to1 (valeur));
}

inline float valeurDe (juce::RangedAudioParameter& p)
{
    return p.convertFrom0to1 (p.getValue());
}
} // namespace korvane::essais
