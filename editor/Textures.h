#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

/** Seeded procedural textures: brushed metal, wood, wound tape and the reels' grain and
    sheen. Every generator is a pure function of its arguments, pixel for pixel, so every
    instance paints the same machine. Arithmetic is in 32-bit floats. */
namespace korvane::dessin
{
/** Initial random state of a seed: seed·0x9E3779B1 + 0x9E3779B9 (mod 2^32). */
std::uint32_t hacherGraine (int graine) noexcept;

/** Advances the state (linear congruence); a float in [−1, 1). */
float aleaSuivant (std::uint32_t& etat) noexcept;

/** Advances the state; a float in [0, 1). */
float aleaUnitaire (std::uint32_t& etat) noexcept;

/** A channel value rounded to a byte: (int)(x + 0.5), clamped to 0..255. */
int octetCanal (float x) noexcept;

/** Smoothed noise in (−1, 1): a random knot every `longueur` entries, smoothstep between. */
std::vector<float> tableBruitLisse (int nombre, float longueur, int graine);

/** Circular grain overlay of a reel, n × n pixels at `facteur` pixels per unit. */
juce::Image textureBobine (int cote, float facteur, float rayon, int graine);

/** Circular sheen overlay of a reel, lit from the upper left. */
juce::Image imageReflet (int cote, float facteur, float rayon);

/** Wound tape pack of radius R units, at 3 pixels per unit. */
juce::Image textureRadiale (float rayon, int graine);

/** Vertical wood grain at 2 pixels per unit; only the rectangle's size counts. */
juce::Image texturePlaque (juce::Rectangle<float> zone, int graine);

/** Horizontally brushed metal at 2 pixels per unit, shading from colour A at the top to B
    at the bottom; `grain` scales streaks and noise, `reflet` the two diagonal sheen bands. */
juce::Image textureBrossee (juce::Rectangle<float> zone, juce::Colour a, juce::Colour b, int graine, float grain,
                            float reflet);
} // namespace korvane::dessin
