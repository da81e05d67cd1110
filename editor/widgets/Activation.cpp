/*
 * Sets a control's enabled flag and, only on a real change, its alpha and cursor.
 */
#include "editor/widgets/Activation.h"

namespace korvane::dessin
{
void activerControle (juce::Component& controle, bool& actif, bool nouveau)
{
    // Repeated calls with the same state leave alpha and cursor untouched.
    if (nouveau == actif)
        return;

    actif = nouveau;
    controle.setAlpha (nouveau ? 1.0f : 0.36f);
    controle.setMouseCursor (nouveau ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}
} // namespace korvane::dessin
