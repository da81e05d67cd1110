#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace korvane::dessin
{
/** The arithmetic of the moving layer, apart from its drawing so that it can be checked. */

/** The right reel's angle from the left one's: same tape speed at both packs (0.84 R
    full, 0.56 R partly wound), so it turns 1.5 times as fast. The remainder keeps the
    sign of the dividend; single precision as drawn. */
float angleBobineDroite (float angleGauche);

/** The tape-time counter's text, "mm:ss", wrapping from 99:59 to 00:00. */
juce::String texteCompteur (double secondes);

/** Amount lit of the lamps 7.5, 15, 30 and PLAY, from the display speed in ips. */
std::array<float, 4> voyantsAllumes (float vitesse, bool enLecture);
} // namespace korvane::dessin
