#include "editor/Vumetres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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

TEST (Vumetres, PontDeVingtQuatreCadransEnDeuxRangees)
{
    // two rows of twelve, one step apart, none overlapping, all above the upper face's edge
    for (int i = 0; i < 24; ++i)
    {
        const auto r = rectPetitVu (i);
        EXPECT_EQ (geometriePetitVu (i).cadre, r) << i;
        EXPECT_EQ (r.getY(), rectPetitVu (i < 12 ? 0 : 12).getY()) << i;
        if (i % 12 != 11)
        {
            EXPECT_FLOAT_EQ (rectPetitVu (i + 1).getX() - r.getX(), pasPontVu.x) << i;
            EXPECT_FALSE (rectPetitVu (i + 1).intersects (r)) << i;
        }
        EXPECT_LT (r.getBottom(), 115.0f) << i;
    }
    EXPECT_FALSE (rectPetitVu (0).intersects (rectPetitVu (12)));
}

/** What a drawing leaves in a transparent image at 4 pixels per unit about `zone`: each
    pixel's alpha, as a function of design units. */
struct Encre
{
    static constexpr float k = 4.0f;

    Encre (juce::Rectangle<float> zone, const std::function<void (juce::Graphics&)>& dessin)
        : origine (zone.getPosition()),
          image (juce::Image::ARGB, (int) (zone.getWidth() * k), (int) (zone.getHeight() * k), true)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::translation (-origine).scaled (k));
        dessin (g);
    }

    /** The design bounds of every pixel with at least this alpha. */
    juce::Rectangle<float> bornes (int alphaMin = 1) const
    {
        juce::Rectangle<int> b;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= alphaMin)
                    b = b.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : b.getUnion ({ x, y, 1, 1 });
        return b.toFloat() / k + origine;
    }

    /** The mean design x of the pixels with at least this alpha. */
    float milieuX (int alphaMin) const
    {
        double somme = 0.0;
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() >= alphaMin)
                {
                    somme += x + 0.5;
                    ++n;
                }
        return n == 0 ? -1.0f : (float) (somme / n) / k + origine.x;
    }

    juce::Point<float> origine;
    juce::Image image;
};

TEST (Vumetres, GrandVuAiguilleEchelleVitreEtZoneSurSonRectangle)
{
    // The big VU is placed by its one rectangle: the needle stands upright in the middle of
    // that face at a deflection of one half, and sweeps within it; the scale, the cap and the
    // glass lie on it, and the area the timer repaints holds them all.
    const auto m = geometrieGrandVu();
    const auto autour = lunetteGrandVu().expanded (8.0f);
    const float moitie = 20.0f * std::log10 (0.5f * 1.41254f);
    ASSERT_NEAR (angleVu (moitie, m.demiAngle), 0.0f, 1.0e-4f);

    const Encre debout (autour, [&] (juce::Graphics& g) { dessinerAiguille (g, m, moitie, 1.5f); });
    EXPECT_NEAR (debout.milieuX (250), rectGrandVu.getCentreX(), 0.25f);
    const auto tige = debout.bornes (250);
    EXPECT_NEAR (tige.getBottom(), rectGrandVu.getBottom(), 0.5f);
    EXPECT_NEAR (tige.getY(), pivotGrandVu().y - m.longueurAiguille, 0.75f);

    for (const float db : { -60.0f, -10.0f, 0.0f, 6.0f })
    {
        const Encre aiguille (autour, [&] (juce::Graphics& g) { dessinerAiguille (g, m, db, 1.5f); });
        EXPECT_TRUE (rectGrandVu.contains (aiguille.bornes())) << db << " dB: " << aiguille.bornes().toString();
    }

    const Encre echelle (autour, [&] (juce::Graphics& g) { dessinerEchelleVu (g, m, true); });
    EXPECT_TRUE (rectGrandVu.reduced (4.0f).contains (echelle.bornes())) << echelle.bornes().toString();

    const Encre dessus (autour, [] (juce::Graphics& g) { dessinerDessusGrandVu (g); });
    EXPECT_EQ (dessus.bornes (250).getCentreX(), rectGrandVu.getCentreX());
    EXPECT_TRUE (zoneGrandVu().contains (dessus.bornes())) << dessus.bornes().toString();
    EXPECT_TRUE (dessus.bornes().contains (rectGrandVu));
}

TEST (Vumetres, PetitsVuAiguilleEtEchelleDansLeurCadran)
{
    // each meter of the bridge on its own face: its needle upright in the middle at a
    // deflection of one half, its tip short of the face's top, its sweep and scale within it
    for (const int i : { 0, 1, 11, 13, 23 })
    {
        const auto m = geometriePetitVu (i);
        const auto autour = m.cadre.expanded (8.0f);
        const float moitie = 20.0f * std::log10 (0.5f * 1.41254f);
        const Encre debout (autour, [&] (juce::Graphics& g) { dessinerAiguille (g, m, moitie, 0.9f); });
        EXPECT_NEAR (debout.milieuX (250), m.cadre.getCentreX(), 0.25f) << i;
        const auto tige = debout.bornes (250);
        EXPECT_NEAR (tige.getBottom(), m.cadre.getBottom(), 0.5f) << i;
        EXPECT_GT (tige.getY(), m.cadre.getY() + 4.0f) << i;

        for (const float db : { -60.0f, 0.0f, 6.0f })
        {
            const Encre aiguille (autour, [&] (juce::Graphics& g) { dessinerAiguille (g, m, db, 0.9f); });
            EXPECT_TRUE (m.cadre.contains (aiguille.bornes())) << i << ", " << db << " dB";
        }
        const Encre echelle (autour, [&] (juce::Graphics& g) { dessinerEchelleVu (g, m, false); });
        EXPECT_TRUE (m.cadre.reduced (2.0f).contains (echelle.bornes())) << i << ": " << echelle.bornes().toString();
    }
}
} // namespace
