#include "editor/Vumetres.h"

#include <gtest/gtest.h>

using namespace korvane::dessin;

namespace
{
struct CasAngle
{
    float db;
    float demiAngle;
    float attendu;
};

TEST (Vumetres, AngleSuitLaLoiLineaireEnAmplitude)
{
    const CasAngle cas[] = {
        { -80.0f, 0.74f, -0.7390f }, { -60.0f, 0.74f, -0.7390f }, { -20.0f, 0.74f, -0.6352f },
        { -3.0f, 0.74f, 0.0018f },   { 0.0f, 0.74f, 0.3078f },    { 3.0f, 0.74f, 0.74f },
        { 4.0f, 0.74f, 0.7844f },    { 12.0f, 0.74f, 0.7844f },   { -60.0f, 0.62f, -0.6191f },
        { -20.0f, 0.62f, -0.5322f }, { -3.0f, 0.62f, 0.0015f },   { 0.0f, 0.62f, 0.2579f },
        { 3.0f, 0.62f, 0.62f },      { 4.0f, 0.62f, 0.6572f },
    };
    for (const auto& c : cas)
        EXPECT_NEAR (angleVu (c.db, c.demiAngle), c.attendu, 0.00015f) << c.db << " dB, demi-angle " << c.demiAngle;
}

TEST (Vumetres, DeflexionBorneeEntreZeroEtLaButee)
{
    EXPECT_GE (deflexionVu (-1000.0f), 0.0f);
    EXPECT_FLOAT_EQ (deflexionVu (100.0f), 1.03f);
    EXPECT_NEAR (deflexionVu (3.0f), 1.0f, 1.0e-5f);
}

TEST (Vumetres, GeometrieDesPetitsVumetres)
{
    const auto m13 = geometriePetitVu (13);
    EXPECT_EQ (m13.cadre, juce::Rectangle<float> (120.5f, 64.0f, 66.0f, 38.0f));
    EXPECT_FLOAT_EQ (m13.pivot.x, 153.5f);
    EXPECT_FLOAT_EQ (m13.pivot.y, 122.9f);
    EXPECT_FLOAT_EQ (m13.rayonEchelle, 39.9f);
    EXPECT_FLOAT_EQ (m13.longueurAiguille, 47.12f);
    EXPECT_FLOAT_EQ (m13.demiAngle, 0.62f);

    EXPECT_EQ (geometriePetitVu (11).cadre, juce::Rectangle<float> (890.5f, 13.0f, 66.0f, 38.0f));
    EXPECT_EQ (rectPetitVu (12), juce::Rectangle<float> (43.5f, 64.0f, 66.0f, 38.0f));
    EXPECT_EQ (rectPetitVu (1), juce::Rectangle<float> (120.5f, 13.0f, 66.0f, 38.0f));
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ (geometriePetitVu (i).cadre, rectPetitVu (i)) << i;
}

TEST (Vumetres, GeometrieDuGrandVumetre)
{
    const auto g = geometrieGrandVu();
    EXPECT_EQ (g.cadre, juce::Rectangle<float> (400.0f, 754.0f, 200.0f, 100.0f));
    EXPECT_EQ (g.pivot, juce::Point<float> (500.0f, 894.0f));
    EXPECT_FLOAT_EQ (g.rayonEchelle, 104.0f);
    EXPECT_FLOAT_EQ (g.longueurAiguille, 124.0f);
    EXPECT_FLOAT_EQ (g.demiAngle, 0.74f);
}
} // namespace
