// The editor's reels composed in the compositor's own image against the same editor drawing
// them through JUCE: within two levels at both sizes and power-of-two densities, for a tick
// and a whole paint, with the drawer half open or the clip cut, into an RGB image; the same
// bytes where composing is left out (fractional densities).
#include "EditeurEssai.h"
#include "support/AccesEssaisProcesseur.h"
#include "VueEditeur.h"
#include "MemesOctets.h"
#include "ZonesRepeintes.h"

#include <algorithm>
#include <cmath>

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
    bool compose; // whether the reels are composed (else both paints are the same)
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
        AccesEssaisProcesseur::enLecture (processeur) = true;
        AccesEssaisProcesseur::magnetophone (processeur).mesures.vitesse = 30.0f;
        if (c.tiroir)
        {
            editeur->ouvrirTiroir (true);
            vue (*editeur).positionTiroir = 0.5f;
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
        editeur->animer (vue (*editeur).horlogeMs + 33.0);
        auto z = zones->zones;
        if (c.clip == Clip::coupee)
        {
            const auto r = editeur->place().rectPanneau;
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
        vue (*editeur).compositeur.composer = composer;
        juce::Graphics g (cible);
        g.addTransform (juce::AffineTransform::scale (k));
        if (sales != nullptr)
            g.reduceClipRegion (*sales);
        editeur->paintEntireComponent (g, true);
    }

    juce::Component parent;
    ZonesRepeintes* zones = nullptr;
};

TEST_P (BobinesComposees, ProchesDuDessinParJuce)
{
    const auto& c = GetParam();
    // a first whole paint builds the caches and leaves what a tick paints over
    auto parJuce = image();
    peindre (parJuce, nullptr, false);
    auto compose = parJuce.createCopy();
    vue (*editeur).angleBobine = c.angle;
    const auto sales = clip();
    const auto* zonesSales = c.clip == Clip::entiere ? nullptr : &sales;
    peindre (parJuce, zonesSales, false);
    peindre (compose, zonesSales, true);

    int differents = 0, plusGrand = 0;
    for (int y = 0; y < compose.getHeight(); ++y)
        for (int x = 0; x < compose.getWidth(); ++x)
        {
            const auto p = parJuce.getPixelAt (x, y), q = compose.getPixelAt (x, y);
            const int e = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()) });
            differents += e > 0 ? 1 : 0;
            plusGrand = std::max (plusGrand, e);
        }
    if (! c.compose)
    {
        EXPECT_EQ (differents, 0);
        return;
    }
    // the body's rows start where the disc does rather than where the clip does, and the
    // sheen and caps are laid from JUCE's own resampling of them at that fraction of a pixel
    EXPECT_LE (plusGrand, 2);
    EXPECT_LT (differents, compose.getWidth() * compose.getHeight() / 500);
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
                       // a whole paint, clipped to the panel's rounded corners
                       Cas { 640, 780, 1.0f, Clip::entiere, false, juce::Image::ARGB, -0.4, true },
                       Cas { 1500, 1700, 2.0f, Clip::entiere, true, juce::Image::ARGB, -2.9, true },
                       // fractional densities keep the panel's resampled blit
                       Cas { 640, 780, 1.5f, Clip::tic, false, juce::Image::ARGB, -0.4, false },
                       Cas { 1500, 1700, 1.25f, Clip::coupee, false, juce::Image::ARGB, -2.2, false }));
} // namespace
