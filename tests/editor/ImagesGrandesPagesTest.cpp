#include "editor/ImagesGrandesPages.h"
#include "MemesOctets.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace korvane::dessin;

namespace
{
using korvane::essais::memesOctets;

/** Gradients, an anti-aliased path and a resampled image: what the panel and reels draw. */
void dessiner (juce::Graphics& g, int w, int h)
{
    g.setGradientFill (
        { juce::Colour (0xffdddbd7), 0.0f, 0.0f, juce::Colour (0x80102030), (float) w, (float) h, true });
    g.fillRoundedRectangle (3.3f, 2.7f, (float) w * 0.8f, (float) h * 0.7f, 9.0f);
    juce::Path p;
    p.addStar ({ (float) w * 0.5f, (float) h * 0.5f }, 7, 5.0f, (float) h * 0.4f, 0.3f);
    g.setColour (juce::Colour (0xc0f59e0b));
    g.strokePath (p, juce::PathStrokeType (2.3f));
    juce::Image petite (juce::Image::ARGB, 17, 9, true);
    petite.setPixelAt (3, 4, juce::Colour (0xff80ff20));
    petite.setPixelAt (11, 2, juce::Colour (0x7f203040));
    g.drawImageTransformed (petite, juce::AffineTransform::scale (7.3f).rotated (0.4f).translated (20.0f, 10.0f));
}
} // namespace

TEST (ImagesGrandesPages, MemesPixelsQuUneImageLogicielle)
{
    // below and above the size from which the pixels get their own mapping, odd widths
    for (const auto& [w, h] : { std::pair { 37, 23 }, { 601, 457 }, { 1181, 1181 } })
    {
        auto grandes = imageGrandesPages (juce::Image::ARGB, w, h, true);
        juce::Image logicielle (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        ASSERT_TRUE (memesOctets (grandes, logicielle)) << w << " x " << h << ": cleared";
        {
            juce::Graphics g1 (grandes), g2 (logicielle);
            dessiner (g1, w, h);
            dessiner (g2, w, h);
        }
        EXPECT_TRUE (memesOctets (grandes, logicielle)) << w << " x " << h << ": drawn into";

        // drawn from, scaled as the facade draws its textures
        juce::Image cible1 (juce::Image::ARGB, 300, 200, true), cible2 (juce::Image::ARGB, 300, 200, true);
        const auto t = juce::AffineTransform::scale (250.0f / (float) w, 170.0f / (float) h).translated (7.5f, 3.25f);
        juce::Graphics (cible1).drawImageTransformed (grandes, t);
        juce::Graphics (cible2).drawImageTransformed (logicielle, t);
        EXPECT_TRUE (memesOctets (cible1, cible2)) << w << " x " << h << ": drawn from";

        // copies keep the pixels and the kind of memory
        const auto copie = grandes.createCopy();
        EXPECT_TRUE (memesOctets (copie, grandes));
        EXPECT_EQ (copie.getPixelData()->createType()->getTypeID(), TypeGrandesPages().getTypeID());
    }
}

TEST (ImagesGrandesPages, OctetsOccupes)
{
    // below 1 MB the rows from the heap; above, whole 2 MB blocks, but for a kept image, past
    // the first, a last block under three quarters used is left to 4 kB pages
    EXPECT_EQ (octetsImage (imageGrandesPages (juce::Image::ARGB, 37, 23, false)), 37u * 23u * 4u);
    const size_t bloc = 2u << 20, page = 4096u;
    const auto pages = [page] (size_t octets) { return (octets + page - 1) / page * page; };
    const struct
    {
        juce::Image::PixelFormat format;
        int w, h;
        size_t octets, serres;
    } cas[] = {
        { juce::Image::ARGB, 591, 591, bloc, bloc },                              // 1.33 MB: one block
        { juce::Image::ARGB, 1181, 1181, 3u * bloc, pages (1181u * 1181u * 4u) }, // 5.32 MB
        { juce::Image::RGB, 2952, 3130, 14u * bloc, pages (2952u * 3130u * 3u) }, // 26.4 MB
        { juce::Image::RGB, 2776, 708, 3u * bloc, 3u * bloc },                    // 5.62 MB
        { juce::Image::ARGB, 1024, 1024, 2u * bloc, 2u * bloc },                  // exactly 4 MB
    };
    for (const auto& c : cas)
    {
        EXPECT_EQ (octetsImage (imageGrandesPages (c.format, c.w, c.h, false)), c.octets) << c.w << " x " << c.h;
        const juce::Image serree (c.format, c.w, c.h, true, TypeGrandesPages (true));
        EXPECT_EQ (octetsImage (serree), c.serres) << c.w << " x " << c.h;
        EXPECT_EQ (octetsImage (serree.createCopy()), c.serres) << c.w << " x " << c.h << ", copied";
    }
    EXPECT_EQ (octetsImage (juce::Image (juce::Image::ARGB, 10, 10, false)), 400u);
    EXPECT_EQ (octetsImage (juce::Image (juce::Image::SingleChannel, 10, 10, false)), 100u);
    EXPECT_EQ (octetsImage (juce::Image()), 0u);
}
