/*
 * Checks two sample guards against tables of inputs and expected outputs. echantillonEntree is
 * expected to keep values within ±1000 and read anything beyond, infinite or NaN as 0.
 * enFloatBorne is expected to cast a double to float, held to ±1e30, with NaN giving 0.
 */
#include "engine/BornesEchantillons.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace korvane;

// Both 1000 and -1000 pass while 1000.0001 gives 0, so the bound is inclusive; tiny values such as
// -1e-40 pass untouched.
TEST (BornesEchantillons, UneEntreeAuDelaDeMilleSeLitCommeLeSilenceEtLaMusiqueTelleQuelle)
{
    const struct
    {
        float entree, lu;
    } cas[] = {
        { 0.25f, 0.25f },         { -1.0f, -1.0f },     { 16.0f, 16.0f },     { 1000.0f, 1000.0f },
        { -1000.0f, -1000.0f },   { 1000.0001f, 0.0f }, { -1e10f, 0.0f },     { 3.4e38f, 0.0f },
        { FLT_MAX, 0.0f },        { -FLT_MAX, 0.0f },   { INFINITY, 0.0f },   { -INFINITY, 0.0f },
        { std::nanf (""), 0.0f }, { FLT_MIN, FLT_MIN }, { -1e-40f, -1e-40f },
    };
    for (const auto& c : cas)
        EXPECT_EQ (echantillonEntree (c.entree), c.lu) << c.entree;
}

// 1e31 and FLT_MAX·2 both give 1e30, so the clamp sits below float's own range; 1e-320 gives 0.
TEST (BornesEchantillons, LaConversionEnFloatResteFinieEtNeChangeRienDAutre)
{
    const struct
    {
        double valeur;
        float attendu;
    } cas[] = {
        { 0.1, (float) 0.1 },    { -0.7071, (float) -0.7071 },
        { 1e30, 1e30f },         { -1e30, -1e30f },
        { 1e31, 1e30f },         { -1e31, -1e30f },
        { 1e300, 1e30f },        { (double) FLT_MAX * 2.0, 1e30f },
        { INFINITY, 1e30f },     { -INFINITY, -1e30f },
        { std::nan (""), 0.0f }, { 1e-320, 0.0f },
    };
    for (const auto& c : cas)
        EXPECT_EQ (enFloatBorne (c.valeur), c.attendu) << c.valeur;
    // An ordinary value converts exactly as a plain cast.
    for (double x = -3.0; x < 3.0; x += 0.0137)
        EXPECT_EQ (enFloatBorne (x), (float) x);
}
