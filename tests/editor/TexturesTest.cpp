/*
 * Checks that the row-wise texture generators in korvane::dessin give the same bytes as the
 * pixel-by-pixel ones in korvane::essais::reference over many argument sets. It also pins the seed
 * hash, the random stream, byte rounding and the smooth-noise tables to fixed values. Each
 * generator is deterministic in its arguments, so images built twice are compared byte for byte.
 * The last test pins chosen pixels and saves each image with ecrirePng.
 */
#include "editor/Textures.h"
#include "ImagesWidgets.h"
#include "MemesOctets.h"
#include "TexturesReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace korvane::dessin;

namespace
{
using korvane::essais::memesOctets;

// Reads through Colour, so the value is what JUCE reports for the pixel rather than its raw stored
// bytes.
juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** The first row where two images' bytes differ, -1 when they are the same. */
int premiereLigneDifferente (const juce::Image& a, const juce::Image& b)
{
    // The images must have the same size and 4-byte pixels; the caller checks bounds and format
    // first.
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    // Only width × 4 bytes per line are compared, so any padding past the end of a row is ignored.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) a.getWidth() * 4) != 0)
            return y;
    return -1;
}
} // namespace

TEST (Textures, MemesOctetsQueLesGenerateursDOrigine)
{
    // The row-wise, four-lane generators against the pixel-by-pixel ones they replace: the
    // editor's own arguments (panel keys, drawer plate, reel overlays at the pixel factors of
    // 640 x 780 and 1500 x 1700 at scales 1 and 2), odd widths for the lanes' tails, the
    // smallest images, other seeds.
    using Generateur = std::function<juce::Image()>;
    namespace ref = korvane::essais::reference;
    // Wraps identical arguments into a generator pair, row-wise one first and reference one
    // second, so the images are built only inside the loop.
    const auto brossee =
        [] (juce::Rectangle<float> zone, juce::uint32 a, juce::uint32 b, int graine, float grain, float reflet) {
        return std::pair<Generateur, Generateur> {
            [=] { return textureBrossee (zone, juce::Colour (a), juce::Colour (b), graine, grain, reflet); },
            [=] { return ref::textureBrossee (zone, juce::Colour (a), juce::Colour (b), graine, grain, reflet); }
        };
    };
    // Zone sizes double and round up: 7.3 × 2.1 gives 15 × 5 pixels, 40.6 × 3.2 gives 82 × 7, and
    // 1 × 1 gives the minimum 2 × 2.
    std::vector<std::pair<std::string, std::pair<Generateur, Generateur>>> cas {
        { "brossee 1", brossee ({ 24, 0, 952, 116 }, 0xff383633, 0xff151413, 5, 1.5f, 0.45f) },
        { "brossee 2", brossee ({ 24, 119, 952, 597 }, 0xffdddbd7, 0xffaeaba6, 11, 1.0f, 1.0f) },
        { "brossee 3", brossee ({ 378, 552, 244, 32 }, 0xffeae8e4, 0xff98948e, 31, 1.3f, 1.2f) },
        { "brossee 4", brossee ({ 24, 719, 952, 331 }, 0xffd4d1cb, 0xffa6a29c, 23, 1.0f, 0.8f) },
        { "brossee 5", brossee ({ 36, 744, 300, 104 }, 0xff2e2c2a, 0xff0d0c0b, 53, 1.6f, 0.7f) },
        { "brossee tiroir", brossee ({ 0, 0, 940, 240 }, 0xff302e2b, 0xff161514, 41, 0.6f, 1.0f) },
        { "brossee impaire", brossee ({ 0, 0, 7.3f, 2.1f }, 0xffffffff, 0xff000000, 9, 3.0f, 2.0f) },
        { "brossee minuscule", brossee ({ 0, 0, 1, 1 }, 0xff808080, 0xff102030, 1, 1.0f, 1.0f) },
        { "plaque 10",
          { [] {
               return texturePlaque ({ 0, 0, 24, 1060 }, 3);
           },
            [] {
        return ref::texturePlaque ({ 0, 0, 24, 1060 }, 3);
           } } },
        { "plaque 11",
          { [] {
               return texturePlaque ({ 976, 0, 24, 1060 }, 7);
           },
            [] {
        return ref::texturePlaque ({ 976, 0, 24, 1060 }, 7);
           } } },
        { "plaque impaire",
          { [] {
               return texturePlaque ({ 0, 0, 40.6f, 3.2f }, 12);
           },
            [] {
        return ref::texturePlaque ({ 0, 0, 40.6f, 3.2f }, 12);
           } } },
        { "radiale 20",
          { [] { return textureRadiale (164.64f, 81); }, [] { return ref::textureRadiale (164.64f, 81); } } },
        { "radiale 21",
          { [] { return textureRadiale (109.76f, 83); }, [] { return ref::textureRadiale (109.76f, 83); } } },
        { "radiale petite", { [] { return textureRadiale (0.4f, 2); }, [] { return ref::textureRadiale (0.4f, 2); } } },
        };
    for (const float f : { 0.616f, 1.0f, 1.232f, 1.476f, 2.952f, 0.3f })
    {
        // For example, f = 0.616 gives n = 247, f = 2.952 gives 1181 and f = 0.3 gives 120.
        const int n = std::max (2, (int) std::ceil (400.0f * f));
        for (const int graine : { 70, 71 })
            cas.push_back ({ "bobine " + std::to_string (graine) + " f " + std::to_string (f),
                             { [=] { return textureBobine (n, f, 196.0f, graine); },
                               [=] { return ref::textureBobine (n, f, 196.0f, graine); } } });
        cas.push_back (
            { "reflet f " + std::to_string (f),
              { [=] { return imageReflet (n, f, 196.0f); }, [=] { return ref::imageReflet (n, f, 196.0f); } } });
    }
    cas.push_back ({ "bobine impaire",
                     { [] { return textureBobine (37, 0.5f, 30.0f, 5); },
                       [] { return ref::textureBobine (37, 0.5f, 30.0f, 5); } } });
    // n = 1 is raised to 2. With a = 0.01 both pixel centres sit about 70.7 units out, still
    // inside the 197-unit limit, so both are drawn.
    cas.push_back (
        { "reflet minuscule",
          { [] { return imageReflet (1, 0.01f, 196.0f); }, [] { return ref::imageReflet (1, 0.01f, 196.0f); } } });

    for (const auto& [nom, generateurs] : cas)
    {
        const auto nouvelle = generateurs.first();
        const auto reference = generateurs.second();
        // ASSERT stops on a mismatch here, since the row comparison reads both images at the first
        // one's size.
        ASSERT_EQ (nouvelle.getBounds(), reference.getBounds()) << nom;
        ASSERT_EQ (nouvelle.getFormat(), reference.getFormat()) << nom;
        // -1 means every row matches; otherwise the first differing row is reported with the case
        // name.
        EXPECT_EQ (premiereLigneDifferente (nouvelle, reference), -1) << nom;
    }
}

TEST (Textures, GrainesEtPremiersTirages)
{
    EXPECT_EQ (hacherGraine (0), 0x9E3779B9u);
    EXPECT_EQ (hacherGraine (1), 0x3C6EF36Au);
    EXPECT_EQ (hacherGraine (70), 0xE162C01Fu);

    // The state after one step and the first three draws from seed 0 are pinned, so any change to
    // the step shows here.
    auto etat = hacherGraine (0);
    EXPECT_FLOAT_EQ (aleaSuivant (etat), -0.4780017f);
    EXPECT_EQ (etat, 0x42D0D7C4u);
    EXPECT_FLOAT_EQ (aleaSuivant (etat), 0.8214722f);
    EXPECT_FLOAT_EQ (aleaSuivant (etat), -0.5031422f);

    // The unit draw is the same step, mapped to [0, 1).
    auto a = hacherGraine (5), b = hacherGraine (5);
    // Two equal states advanced in step: every unit draw must lie in [0, 1) and map exactly to the
    // signed draw as u·2 − 1.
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
    // Rounds half up and clamps: 0.49 gives 0, 0.5 gives 1, 127.5 gives 128, 254.6 gives 255, and
    // −3 and 300 clamp to 0 and 255.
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
    // With nodes every 10 entries, 41 / 10 + 3 = 7 nodes are drawn from the same seed as the
    // table.
    for (int i = 0; i < 41 / 10 + 3; ++i)
        noeuds.push_back (aleaSuivant (etat));

    // Entries 0, 10, …, 40 equal nodes 0 to 4 exactly.
    for (int k = 0; k <= 4; ++k)
        EXPECT_FLOAT_EQ (table[(size_t) (10 * k)], noeuds[(size_t) k]);
    // Each midpoint between two nodes is their mean, within 1e-6.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (table[(size_t) (10 * k + 5)], 0.5f * (noeuds[(size_t) k] + noeuds[(size_t) k + 1]), 1e-6f);

    // Length 0 still yields one zero entry, and a spacing below 1 acts as a spacing of 1.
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
            // 110.26 is R + 0.5, the generator's cut, beyond which pixels are fully zero. Inside
            // 100 units the alpha is 255; the band between is skipped because the edge ramp lies
            // there.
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
        memesOctets (textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f),
                     textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f)));
    // Changing only the seed from 41 to 42 must change the bytes.
    EXPECT_FALSE (
        memesOctets (textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f),
                     textureBrossee (plaque, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 42, 0.6f, 1.0f)));
    EXPECT_TRUE (memesOctets (texturePlaque (plaque, 3), texturePlaque (plaque, 3)));
    EXPECT_TRUE (memesOctets (textureBobine (90, 0.5f, 80.0f, 70), textureBobine (90, 0.5f, 80.0f, 70)));
    EXPECT_FALSE (memesOctets (textureBobine (90, 0.5f, 80.0f, 70), textureBobine (90, 0.5f, 80.0f, 71)));

    // Two pixels per unit: 1 × 1 gives 2 × 2 and 100 × 50 gives 200 × 100.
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

    // The brushed texture is 1880 × 480 and the plate 80 × 600, so (1879, 479) and (79, 599) are
    // their last pixels.
    const juce::uint32 obtenus[] = {
        argb (brossee, 0, 0),    argb (brossee, 939, 239), argb (brossee, 1879, 479), argb (plaque, 0, 0),
        argb (plaque, 79, 599),  argb (bande, 500, 500),   argb (bande, 300, 700),    argb (bobine, 200, 200),
        argb (bobine, 100, 250), argb (reflet, 100, 100),  argb (reflet, 300, 100),
    };
    // The first seven (brushed plate, wood, tape pack) were also worked out by a separate single-precision model.
    const juce::uint32 figes[] = { 0xff2d2b28, 0xff242220, 0xff151413, 0xff653e23, 0xff59361f, 0xff68584c,
                                   0xff402b1c, 0x01ffffff, 0x02000000, 0x6dffffff, 0x19000000 };
    // The index in the failure message identifies which pinned pixel differs.
    for (size_t i = 0; i < std::size (figes); ++i)
        EXPECT_EQ (obtenus[i], figes[i]) << i;

    // Each image is also saved under its name, so it can be looked at.
    korvane::essais::ecrirePng (brossee, "texture-brossee-tiroir");
    korvane::essais::ecrirePng (plaque, "texture-plaque");
    korvane::essais::ecrirePng (bande, "texture-bande");
    korvane::essais::ecrirePng (bobine, "texture-bobine");
    korvane::essais::ecrirePng (reflet, "image-reflet");
}
