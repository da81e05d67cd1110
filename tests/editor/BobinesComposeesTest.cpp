// The editor's reels composed straight into the pixels against the same editor drawing them
// through JUCE: the same bytes at both sizes and densities, for a tick and a whole paint,
// with the drawer half open or the clip cut, into an RGB image; and where composing is left
// out (fractional densities, a whole paint's rounded-corner clip).
#include "EditeurEssai.h"
#include "MemesOctets.h"
#include "ZonesRepeintes.h"

using korvane::essais::EditeurEssai;
using korvane::essais::ZonesRepeintes;

namespace
{
enum class Clip
{
    tic,     // the areas a playing tick marks
    entiere, // a whole paint
    coupee,  // a tick's areas with a rectangle cut out across the left reel, and one added
};

struct Cas
{
    int largeur, hauteur;
    float k;
    Clip clip;
    bool tiroir;
    juce::Image::PixelFormat format;
    double angle;
    bool compose; // whether the reels are composed
};

std::ostream& operator<< (std::ostream& o, const Cas& c)
{
    return o << c.largeur << "x" << c.hauteur << " x" << c.k << ", clip " << (int) c.clip
             << (c.tiroir ? ", drawer half open" : "") << (c.format == juce::Image::RGB ? ", RGB" : "") << ", angle "
             << c.angle;
}

struct BobinesComposees : EditeurEssai, ::testing::WithParamInterface<Cas>
{
    void SetUp() override
    {
        EditeurEssai::SetUp();
        const auto& c = GetParam();
        editeur->setSize (c.largeur, c.hauteur);
        editeur->stopTimer();
        zones = &ZonesRepeintes::installer (parent, *editeur);
        processeur.enLecture = true;
        processeur.magnetophone.mesures.vitesse = 30.0f;
        if (c.tiroir)
        {
            editeur->ouvrirTiroir (true);
            editeur->positionTiroir = 0.5f;
            editeur->placerTiroir();
        }
    }

    void TearDown() override
    {
        parent.removeChildComponent (editeur.get());
        EditeurEssai::TearDown();
    }

    juce::RectangleList<int> clip()
    {
        const auto& c = GetParam();
        zones->zones.clear();
        editeur->animer (editeur->horlogeMs + 33.0);
        auto z = zones->zones;
        if (c.clip == Clip::coupee)
        {
            const auto r = editeur->rectPanneau;
            z.subtract (juce::Rectangle<int> (r.getX() + r.getWidth() / 5, r.getY(), r.getWidth() / 40, r.getHeight()));
            z.add (juce::Rectangle<int> (r.getX() + r.getWidth() / 3, r.getY() + r.getHeight() / 4, r.getWidth() / 9,
                                         r.getHeight() / 30));
        }
        return z;
    }

    juce::Image image() const
    {
        const auto& c = GetParam();
        return juce::Image (c.format, juce::roundToInt ((float) editeur->getWidth() * c.k),
                            juce::roundToInt ((float) editeur->getHeight() * c.k), true, juce::SoftwareImageType());
    }

    void peindre (juce::Image& cible, const juce::RectangleList<int>* sales, bool composer)
    {
        const float k = GetParam().k;
        editeur->composerBobines = composer;
        juce::Graphics g (cible);
        g.addTransform (juce::AffineTransform::scale (k));
        if (sales != nullptr)
            g.reduceClipRegion (*sales);
        editeur->paintEntireComponent (g, true);
    }

    /** How many reels the last paint composed. */
    int composees() const
    {
        return (int) ! editeur->zonesBobinesComposees[0].isEmpty()
               + (int) ! editeur->zonesBobinesComposees[1].isEmpty();
    }

    juce::Component parent;
    ZonesRepeintes* zones = nullptr;
};

TEST_P (BobinesComposees, MemesOctetsQueParJuce)
{
    const auto& c = GetParam();
    // a first whole paint builds the caches and leaves what a tick paints over
    auto parJuce = image();
    peindre (parJuce, nullptr, false);
    auto compose = parJuce.createCopy();
    editeur->angleBobine = c.angle;
    const auto sales = clip();
    const auto* zonesSales = c.clip == Clip::entiere ? nullptr : &sales;
    peindre (parJuce, zonesSales, false);
    ASSERT_EQ (composees(), 0);
    peindre (compose, zonesSales, true);
    ASSERT_EQ (composees(), c.compose ? 2 : 0);
    EXPECT_TRUE (korvane::essais::memesOctets (parJuce, compose));
}

INSTANTIATE_TEST_SUITE_P (
    Cas, BobinesComposees,
    ::testing::Values (Cas { 640, 780, 1.0f, Clip::tic, false, juce::Image::ARGB, -0.4, true },
                       Cas { 640, 780, 1.0f, Clip::tic, false, juce::Image::ARGB, -2.345, true },
                       Cas { 640, 780, 2.0f, Clip::tic, false, juce::Image::ARGB, -5.9, true },
                       Cas { 1500, 1700, 1.0f, Clip::tic, false, juce::Image::ARGB, -1.1, true },
                       Cas { 1500, 1700, 2.0f, Clip::tic, false, juce::Image::ARGB, -3.0, true },
                       Cas { 640, 780, 1.0f, Clip::coupee, false, juce::Image::ARGB, -0.05, true },
                       Cas { 1500, 1700, 2.0f, Clip::coupee, false, juce::Image::ARGB, -4.4, true },
                       Cas { 1500, 1700, 1.0f, Clip::tic, true, juce::Image::ARGB, -2.0, true },
                       Cas { 640, 780, 2.0f, Clip::tic, true, juce::Image::ARGB, -0.7, true },
                       Cas { 640, 780, 1.0f, Clip::tic, false, juce::Image::RGB, -2.345, true },
                       Cas { 1500, 1700, 2.0f, Clip::coupee, false, juce::Image::RGB, -1.3, true },
                       // a whole paint is clipped to the panel's rounded corners: drawn through JUCE
                       Cas { 640, 780, 1.0f, Clip::entiere, false, juce::Image::ARGB, -0.4, false },
                       Cas { 1500, 1700, 2.0f, Clip::entiere, true, juce::Image::ARGB, -2.9, false },
                       // fractional densities keep the panel's resampled blit
                       Cas { 640, 780, 1.5f, Clip::tic, false, juce::Image::ARGB, -0.4, false },
                       Cas { 1500, 1700, 1.25f, Clip::coupee, false, juce::Image::ARGB, -2.2, false }));
} // namespace
