/*
 * Holds the two fixed palettes, a process-wide pointer to the one in force, and a listener on the
 * system dark-mode setting. `appliquerPalette` swaps that pointer and updates a look-and-feel.
 * `Suivi` registers with the desktop when built and unregisters when destroyed. Notifications and
 * any other caller both pass through `verifier`, which filters out repeats.
 */
#include "editor/Theme.h"

namespace korvane::theme
{
namespace
{
juce::Colour c (juce::uint32 argb)
{
    return juce::Colour (argb);
}
} // namespace

// The fifteen values fill the `Palette` fields in declaration order. The dark palette's last three
// slots are fully transparent because only the light branch of `appliquerPalette` reads the
// tooltip colours.
const Palette paletteSombre { c (0xff0a0a0a), c (0xff141414), c (0xff262626), c (0xff333333),
                              c (0xffe8e4dc), c (0xffc8c4bc), c (0x8ce8e4dc), c (0xff22c55e),
                              c (0xffef4444), c (0xfff59e0b), blanc,          jauneVif.withAlpha ((juce::uint8) 0xe6),
                              c (0x00000000), c (0x00000000), c (0x00000000) };

const Palette paletteClaire { c (0xfff4f3f8), c (0xffffffff), c (0xffdddbe6), c (0xffcbc8d8), c (0xff17151f),
                              c (0xff4b485e), c (0xff6d6a80), c (0xff1d8f50), c (0xffc93a45), c (0xffad650a),
                              c (0xff17151f), c (0xff8c5a07), c (0xffffffff), c (0xff17151f), c (0xffc6c3d3) };

const Palette* paletteCourante = &paletteSombre;

const Palette& paletteActive() noexcept
{
    return *paletteCourante;
}

bool estSombre()
{
    return juce::Desktop::getInstance().isDarkModeActive();
}

void appliquerPalette (bool sombre, juce::LookAndFeel_V4& apparence)
{
    paletteCourante = sombre ? &paletteSombre : &paletteClaire;

    if (sombre)
    {
        // The return skips the tooltip settings, so in the dark theme the tooltips take the dark
        // scheme's colours.
        apparence.setColourScheme (juce::LookAndFeel_V4::getDarkColourScheme());
        return;
    }

    apparence.setColour (juce::TooltipWindow::backgroundColourId, paletteClaire.bulleFond);
    apparence.setColour (juce::TooltipWindow::textColourId, paletteClaire.bulleTexte);
    apparence.setColour (juce::TooltipWindow::outlineColourId, paletteClaire.bulleContour);
}

//==============================================================================
Suivi::Suivi (std::function<void (bool)> r)
    : rappel (std::move (r)),
      dernierSombre (estSombre())
{
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
}

Suivi::~Suivi()
{
    juce::Desktop::getInstance().removeDarkModeSettingListener (this);
}

void Suivi::darkModeSettingChanged()
{
    verifier (estSombre());
}

void Suivi::verifier (bool sombre)
{
    // For example, when `dernierSombre` is true, a notification followed by a poll both reporting
    // false calls `rappel` only once, on the first of them.
    if (sombre == dernierSombre)
        return;

    dernierSombre = sombre;
    if (rappel)
        rappel (sombre);
}
} // namespace korvane::theme
