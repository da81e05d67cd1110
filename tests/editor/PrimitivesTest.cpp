/*
 * Tests the drawing primitives one by one: image sizes for a scale, where rendreImage puts user
 * point (0, 0), LED colours and the threshold for the LED halo, stripe alpha by angle, and
 * stretched or null images. It ends with a sheet of every primitive written to PNG at two scales
 * for checking by eye.
 */
#include "editor/Primitives.h"
#include "editor/Theme.h"
#include "ImagesWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::dessin;

TEST (Primitives, TailleDesImagesRendues)
{
    // tailleImage grows with the scale (1 → 400, 1.5 → 600) and never goes below 2, even for zero
    // or negative scales.
    EXPECT_EQ (tailleImage (1.0f, 196.0f), 400);
    EXPECT_EQ (tailleImage (1.5f, 196.0f), 600);
    EXPECT_EQ (tailleImage (0.0f, 196.0f), 2);
    EXPECT_EQ (tailleImage (-1.0f, 10.0f), 2);

    // User point (0, 0) is the image centre, one unit f pixels.
    const auto image = rendreImage (2.0f, 10.0f, [] (juce::Graphics& g) {
        g.setColour (juce::Colours::red);
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, 2.0f, 1.0f));
    });
    ASSERT_EQ (image.getWidth(), 56);
    // With f = 2 the image is 56 wide, centred at 28. The 2×1-unit rectangle covers pixels 28–31
    // across and 28–29 down.
    EXPECT_EQ (image.getPixelAt (28, 28).getARGB(), 0xffff0000u);
    EXPECT_EQ (image.getPixelAt (31, 29).getARGB(), 0xffff0000u);
    // Pixels 32 and 27 lie just outside the rectangle on either side and must stay transparent.
    EXPECT_EQ (image.getPixelAt (32, 28).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (27, 28).getAlpha(), 0);

    // An empty callback is still called, so the empty std::function throws.
    EXPECT_THROW (rendreImage (1.0f, 1.0f, {}), std::bad_function_call);
}

TEST (Primitives, CouleursDeLaLed)
{
    const juce::Colour ambre (0xffffa21f);
    const auto eteinte = couleursLed (ambre, 0.0f);
    // At 0 the body and the light both take the LED's off colour.
    EXPECT_EQ (eteinte.corps, eteinte.eteinte);
    EXPECT_EQ (eteinte.lumiere, eteinte.eteinte);

    const auto allumee = couleursLed (ambre, 1.0f);
    // Fully lit, the body is exactly the given amber.
    EXPECT_EQ (allumee.corps, ambre);
    EXPECT_EQ (allumee.lumiere.getARGB(), 0xffffc473u); // 255 − (255 − v)·0.625 per byte
    EXPECT_EQ (allumee.lumiere, allumee.vive);
}

TEST (Primitives, LedSansHaloEnDessousDeDeuxPourcent)
{
    // No halo at 0 or at exactly 0.02; one appears at 0.5.
    for (auto [allume, halo] : { std::pair { 0.0f, false }, { 0.02f, false }, { 0.5f, true } })
    {
        juce::Image image (juce::Image::ARGB, 40, 40, true);
        juce::Graphics g (image);
        dessinerLed (g, { 20.0f, 20.0f }, 4.0f, juce::Colour (0xffffa21f), allume);
        // The halo test reads 8 px right of centre, twice the radius of 4.
        EXPECT_EQ (image.getPixelAt (28, 20).getAlpha() > 0, halo) << allume;
        // The LED body is opaque at every level, including off.
        EXPECT_EQ (image.getPixelAt (20, 21).getAlpha(), 255);
    }
}

TEST (Primitives, LumiereDesStriesFixeEnHautAGauche)
{
    constexpr float pi = juce::MathConstants<float>::pi;
    // The stripe alpha depends only on the angle: 40 at 0, 15 at π/2, 16 at π and 41 at 3π/2.
    const std::pair<float, int> cas[] = { { 0.0f, 40 }, { pi / 2, 15 }, { pi, 16 }, { 3 * pi / 2, 41 } };
    for (auto [angle, octet] : cas)
        EXPECT_EQ (korvane::theme::blanc.withAlpha (alphaStrie (angle)).getAlpha(), octet) << angle;
}

TEST (Primitives, ImageDansUnRectangleEtImageNulle)
{
    juce::Image source (juce::Image::ARGB, 2, 2, true);
    source.clear (source.getBounds(), juce::Colours::blue);
    juce::Image cible (juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g (cible);
        // The 2×2 blue source is stretched over the 10×10 square from 5 to 15.
        dessinerImageDans (g, source, { 5.0f, 5.0f, 10.0f, 10.0f });
        // Null images, both plain and turned, must draw nothing and must not fail.
        dessinerImageDans (g, {}, { 0.0f, 0.0f, 20.0f, 20.0f });
        dessinerImageTournee (g, {}, 1.0f, { 10.0f, 10.0f }, 0.3f);
    }
    EXPECT_EQ (cible.getPixelAt (10, 10).getARGB(), 0xff0000ffu);
    // (2, 2) and (17, 17) lie outside the stretched square, so they stay transparent.
    EXPECT_EQ (cible.getPixelAt (2, 2).getAlpha(), 0);
    EXPECT_EQ (cible.getPixelAt (17, 17).getAlpha(), 0);
}

TEST (Primitives, PlancheAInspecter)
{
    // Every primitive at two scales, for the eye.
    for (float f : { 1.0f, 2.5f })
    {
        // The pixel size scales with f while the scale transform keeps every call below in the
        // same units.
        juce::Image image (juce::Image::ARGB, (int) (420 * f), (int) (120 * f), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xffd4d1cb));
        g.addTransform (juce::AffineTransform::scale (f));
        dessinerLevier (g, { 30, 60 }, 1.0f, { 0.12f, -1.0f });
        dessinerLevier (g, { 80, 60 }, 1.0f, { -1.0f, -0.12f });
        dessinerBoutonPointeur (g, { 140, 60 }, 31.0f, 0.36f, 1.0f);
        dessinerBoutonStrie (g, { 220, 60 }, 37.0f, -1.0f, 1.0f);
        dessinerLed (g, { 275, 30 }, 5.0f, korvane::theme::ambreLed, 1.0f);
        dessinerLed (g, { 275, 60 }, 5.0f, korvane::theme::ambreLed, 0.3f);
        dessinerLed (g, { 275, 90 }, 5.0f, korvane::theme::ambreLed, 0.0f);
        dessinerGalet (g, { 320, 40 }, 16.66f);
        dessinerDisqueMetal (g, { 320, 92 }, 20.0f, 1.0f);
        dessinerVis (g, { 360, 20 }, 5.0f, 0.7f);
        dessinerOmbrePortee (g, { 350, 50, 50, 30 }, 5.0f, 8.0f, 0.5f, { 0, 3 });
        korvane::essais::ecrirePng (image, "primitives-" + juce::String (f));
    }
}
