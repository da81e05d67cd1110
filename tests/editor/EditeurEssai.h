/*
 * Test fixture that makes a processor and its editor before each test, and hands the editor back
 * to the processor before destroying it after. It also puts back the process-wide palette that an
 * editor changes. Free helpers build plain left-button mouse events and click a component at its
 * centre.
 */
#pragma once

#include "core/SorvettaProcessor.h"
#include "editor/SorvettaEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvane::essais
{
/** A processor with its editor, as the host's wrapper makes them (message thread). */
struct EditeurEssai : ::testing::Test
{
    void ouvrir()
    {
        // A null result, from a failed cast or no editor, fails the assertion below.
        editeur.reset (dynamic_cast<SorvettaEditor*> (processeur.createEditorIfNeeded()));
        ASSERT_NE (editeur, nullptr);
    }

    void SetUp() override { ouvrir(); }

    void TearDown() override
    {
        // Tells the processor before the editor is destroyed, as a host does. This is skipped when
        // opening failed.
        if (editeur != nullptr)
            processeur.editorBeingDeleted (editeur.get());
        editeur.reset();
        // An editor sets the process-wide palette from the system theme: put it back.
        korvane::theme::paletteCourante = paletteAvant;
    }

    juce::RangedAudioParameter& parametre (const char* id) { return *processeur.parametres.getParameter (id); }

    void tic (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editeur->timerCallback();
    }

    // Declared before the processor so it captures the palette before any editor changes it.
    const korvane::theme::Palette* const paletteAvant = korvane::theme::paletteCourante;
    SorvettaProcessor processeur;
    std::unique_ptr<SorvettaEditor> editeur;
};

/** A plain left-button event at a point of a component. */
inline juce::MouseEvent evenementSouris (juce::Component& c, juce::Point<float> position, int clics = 1)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto maintenant = juce::Time::getCurrentTime();
    return { source,
             position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &c,
             &c,
             maintenant,
             position,
             maintenant,
             clics,
             false };
}

inline void cliquer (juce::Component& c)
{
    const auto milieu = c.getLocalBounds().getCentre().toFloat();
    // Each event is built separately, so down and up carry their own current times.
    c.mouseDown (evenementSouris (c, milieu));
    c.mouseUp (evenementSouris (c, milieu));
}
} // namespace korvane::essais
