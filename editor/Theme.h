#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Light and dark themes of the editor window, and the fixed colours of the drawn machine.

    Only the window around the front panel (background, header, status line, pill, tooltips)
    follows the theme; the tape machine itself is drawn with the fixed constants below. */
namespace korvane::theme
{
//==============================================================================
/** The fifteen theme colours, in slot order. */
struct Palette
{
    juce::Colour fond;    ///< editor background around the panel
    juce::Colour surface; ///< plain pill fill
    juce::Colour surfaceRelevee;
    juce::Colour contour;         ///< plain pill outline and hovered fill
    juce::Colour texte;           ///< main text
    juce::Colour texteSecondaire; ///< pill text
    juce::Colour texteDiscret;    ///< header subtitle, status-line hint
    juce::Colour vert;
    juce::Colour rouge;
    juce::Colour ambre;
    juce::Colour titre;     ///< header logo word
    juce::Colour message;   ///< auto-calibration message in the status line
    juce::Colour bulleFond; ///< tooltip colours, applied in the light theme only
    juce::Colour bulleTexte;
    juce::Colour bulleContour;
};

//==============================================================================
// Fixed colours, the same in both themes.
inline const juce::Colour creme { 0xffe9e4da };
inline const juce::Colour encre { 0xff1f1d1b };
inline const juce::Colour ambreAccent { 0xfff59e0b };
inline const juce::Colour ambreLed { 0xffffa21f };
inline const juce::Colour ambrePale { 0xffffd07a };
inline const juce::Colour jauneVif { 0xfffde047 };
inline const juce::Colour blancCasse { 0xfff4f4f2 };
inline const juce::Colour blanc { 0xffffffff };
inline const juce::Colour noir { 0xff000000 };
inline const juce::Colour brun { 0xff7a5638 };

extern const Palette paletteSombre;
extern const Palette paletteClaire;

/** The palette in force for every editor of the process; dark at load.
    Only the editor's theme switch changes it. */
extern const Palette* paletteCourante;

/** The palette in force; readers go through it each time they draw and keep no copy. */
const Palette& paletteActive() noexcept;

/** The operating system's dark-mode setting, as JUCE reports it. */
bool estSombre();

/** Sets the process-wide palette and the tooltip colours of a look-and-feel for a theme:
    the whole dark JUCE scheme when dark, only the three tooltip colours of the light
    palette when light (the other colours keep what they had). */
void appliquerPalette (bool sombre, juce::LookAndFeel_V4& apparence);

//==============================================================================
/** Follows the system's dark-mode setting; calls `rappel` once per real change. */
class Suivi : public juce::DarkModeSettingListener
{
public:
    explicit Suivi (std::function<void (bool)> rappel);
    ~Suivi() override;

    void darkModeSettingChanged() override;

    /** Compares the setting with the last one seen; on a change stores it and calls
        `rappel`. Both the notification and the editor's periodic poll come here, so a
        change is applied once, by whichever sees it first. */
    void verifier (bool sombre);

    std::function<void (bool)> rappel;
    bool dernierSombre = false;

private:
    JUCE_DECLARE_NON_COPYABLE (Suivi)
};
} // namespace korvane::theme
