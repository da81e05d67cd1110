/*
 * Keeps the shared hover flag in step with the mouse and repaints on each change, so subclasses'
 * paint can show it.
 */
#include "editor/widgets/BoutonSurvole.h"

SorvettaEditor::BoutonSurvole::BoutonSurvole()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SorvettaEditor::BoutonSurvole::~BoutonSurvole() = default;

void SorvettaEditor::BoutonSurvole::mouseEnter (const juce::MouseEvent&)
{
    survole = true;
    repaint();
}

void SorvettaEditor::BoutonSurvole::mouseExit (const juce::MouseEvent&)
{
    survole = false;
    repaint();
}
