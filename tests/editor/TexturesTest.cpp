#include "editor/Textures.h"
#include "ImagesWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::dessin;

namespace
{
bool memesPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}
} // namespace

TEST (Textures, GrainesEtPremiersTirages)
{
    EXPECT_EQ (hacherGraine (0), 0x9E3779B9u);
    EXPECT_EQ (hacherGraine (1), 0x3C6EF36Au);
    EXPECT_EQ (hacherGraine (70), 0xE162C01Fu);

    auto etat = hacherGraine (0);
    EXPECT_FLOAT_EQ (aleaSuivant (etat), -0.4780017f);
    EXPECT_EQ (etat, 0x42D0D7C4u);
    EXPECT_FLOAT_EQ (aleaSuivant (etat), 0.8214722f);
    EXPECT_FLOAT_EQ (aleaSuivant (etat), -0.5031422f);

    // The unit draw is the same step, mapped to [0, 1).
    auto a = hacherGraine (5), b = hacherGraine (5);
    for (int i = 0; i < 1000; ++i)
    {
        const auto u = aleaUnitaire (a);
        ASSERT_GE (u, 0.0f);
        ASSERT_LT (u, 1.0f);
        ASSERT_EQ (u * 2.0f - 1.0f, aleaSuivant (b));
    }
}

TEST (Textures, OctetCanal)
{
    const std::pair<float, int> cas[] = { { -3.0f, 0 },    { 0.49f, 0 },    { 0.5f, 1 },
                                          { 254.6f, 255 }, { 300.0f, 255 }, { 127.5f, 128 } };
    for (auto [x, attendu] : cas)
        EXPECT_EQ (octetCanal (x), attendu) << x;
}

TEST (Textures, BruitLisseSurSesNoeuds)
{
    const auto table = tableBruitLisse (41, 10.0f, 9);
    ASSERT_EQ (table.size(), 41u);

    auto etat = hacherGraine (9);
    std::vector<float> noeuds;
    for (int i = 0; i < 41 / 10 + 3; ++i)
        noeuds.push_back (aleaSuivant (etat));

    for (int k = 0; k <= 4; ++k)
        EXPECT_FLOAT_EQ (table[(size_t) (10 * k)], noeuds[(size_t) k]);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (table[(size_t) (10 * k + 5)], 0.5f * (noeuds[(size_t) k] + noeuds[(size_t) k + 1]), 1e-6f);

    EXPECT_EQ (tableBruitLisse (0, 10.0f, 9), std::vector<float> { 0.0f });
    EXPECT_EQ (tableBruitLisse (20, 0.25f, 4), tableBruitLisse (20, 1.0f, 4));
}

TEST (Textures, TailleEtTransparenceDeLaBandeEnroulee)
{
    const auto image = textureRadiale (109.76f, 83);
    ASSERT_EQ (image.getWidth(), 683);
    ASSERT_EQ (image.getHeight(), 683);

    // Beyond 110.26 units (3 pixels each) from the centre nothing is drawn.
    const auto milieu = 683.0f * 0.5f;
    for (int y = 0; y < 683; y += 7)
        for (int x = 0; x < 683; x += 7)
        {
            const auto dx = ((float) x + 0.5f - milieu) / 3.0f, dy = ((float) y + 0.5f - milieu) / 3.0f;
            const auto rayon = std::sqrt (dx * dx + dy * dy);
            if (rayon > 110.26f)
            {
                ASSERT_EQ (argb (image, x, y), 0u) << x << "," << y;
            }
            else if (rayon < 100.0f)
            {
                ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;
            }
        }
}

TEST (Textures, MemesArgumentsMemesImages)
{
    const juce::Rectangle<float> plaque (0, 0, 60, 40);
    EXPECT_TRUE (
        memesPixels (textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f),
                     textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f)));
    EXPECT_FALSE (
        memesPixels (textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f),
                     textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 42, 0.6f, 1.0f)));
    EXPECT_TRUE (memesPixels (texturePlaque (plaque, 3), texturePlaque (plaque, 3)));
    EXPECT_TRUE (memesPixels (textureBobine (90, 0.5f, 80.0f, 70), textureBobine (90, 0.5f, 80.0f, 70)));
    EXPECT_FALSE (memesPixels (textureBobine (90, 0.5f, 80.0f, 70), textureBobine (90, 0.5f, 80.0f, 71)));

    const auto minuscule = textureBrossee ({ 0, 0, 1, 1 }, juce::Colours::white, juce::Colours::black, 1, 1.0f, 1.0f);
    EXPECT_EQ (minuscule.getWidth(), 2);
    EXPECT_EQ (minuscule.getHeight(), 2);
    EXPECT_EQ (texturePlaque ({ 0, 0, 100, 50 }, 7).getBounds(), juce::Rectangle<int> (0, 0, 200, 100));
}

TEST (Textures, PremiersPixelsFiges)
{
    // Pins the generators' arithmetic: a change of a stream, an offset or an operation order shows here.
    const auto brossee =
        textureBrossee ({ 0, 0, 940, 240 }, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f);
    const auto plaque = texturePlaque ({ 0, 0, 40, 300 }, 3);
    const auto bande = textureRadiale (164.64f, 81);
    const auto bobine = textureBobine (400, 1.0f, 196.0f, 70);
    const auto reflet = imageReflet (400, 1.0f, 196.0f);

    const juce::uint32 obtenus[] = {
        argb (brossee, 0, 0),    argb (brossee, 939, 239), argb (brossee, 1879, 479), argb (plaque, 0, 0),
        argb (plaque, 79, 599),  argb (bande, 500, 500),   argb (bande, 300, 700),    argb (bobine, 200, 200),
        argb (bobine, 100, 250), argb (reflet, 100, 100),  argb (reflet, 300, 100),
    };
    // The first seven (brushed plate, wood, tape pack) were also worked out by a separate single-precision model.
    const juce::uint32 figes[] = { 0xff2d2b28, 0xff242220, 0xff151413, 0xff653e23, 0xff59361f, 0xff68584c,
                                   0xff402b1c, 0x01ffffff, 0x02000000, 0x6dffffff, 0x19000000 };
    for (size_t i = 0; i < std::size (figes); ++i)
        EXPECT_EQ (obtenus[i], figes[i]) << i;

    korvane::essais::ecrirePng (brossee, "texture-brossee-tiroir");
    korvane::essais::ecrirePng (plaque, "texture-plaque");
    korvane::essais::ecrirePng (bande, "texture-bande");
    korvane::essais::ecrirePng (bobine, "texture-bobine");
    korvane::essais::ecrirePng (reflet, "image-reflet");
}
