// The whole window painted headless into images, at the opening size and at the smallest.
// The pictures are written beside the test program (images-widgets/) to be looked at.
#include "EditeurEssai.h"
#include "VueEditeur.h"
#include "ImagesWidgets.h"

#include "editor/Marque.h"
#include "editor/widgets/Pilule.h"

using korvane::essais::EditeurEssai;

namespace
{
bool contientAutreQue (const juce::Image& image, juce::Rectangle<int> zone, juce::Colour fond)
{
    for (int y = zone.getY(); y < zone.getBottom(); ++y)
        for (int x = zone.getX(); x < zone.getRight(); ++x)
            if (image.getPixelAt (x, y) != fond)
                return true;
    return false;
}

struct Taille
{
    int largeur, hauteur;
    const char* nom;
};

class ImagesEditeur : public EditeurEssai, public ::testing::WithParamInterface<Taille>
{
};

TEST_P (ImagesEditeur, FondPanneauOmbreEtStatut)
{
    const auto& t = GetParam();
    editeur->setSize (t.largeur, t.hauteur);
    const auto fond = korvane::theme::paletteActive().fond;

    const auto image = korvane::essais::peindre (*editeur, juce::Colours::magenta);
    korvane::essais::ecrirePng (image, t.nom);

    // The background covers the window around the panel.
    EXPECT_EQ (image.getPixelAt (1, 1), fond);
    EXPECT_EQ (image.getPixelAt (t.largeur - 2, editeur->place().rectPanneau.getCentreY()), fond);

    // The facade was rendered once, at the panel's size, and fills the panel.
    EXPECT_EQ (vue (*editeur).compositeur.facade().getBounds(), editeur->place().rectPanneau.withZeroOrigin());
    EXPECT_FLOAT_EQ (editeur->place().echellePixels, 1.0f);
    const auto centre = editeur->place().rectPanneau.getCentre();
    EXPECT_NE (image.getPixelAt (centre.x, centre.y), fond);

    // The shadow ring darkens the background just beside and under the panel, fading outward.
    const int y = editeur->place().rectPanneau.getCentreY();
    const int droite = editeur->place().rectPanneau.getRight();
    EXPECT_NE (image.getPixelAt (droite + 1, y), fond);
    EXPECT_EQ (image.getPixelAt (droite + 11, y), fond);
    EXPECT_NE (
        image.getPixelAt (editeur->place().rectPanneau.getCentreX(), editeur->place().rectPanneau.getBottom() + 1),
        fond);

    // The hint is written in the status line, left-aligned, nothing in the band under it.
    const auto& s = vue (*editeur).rectStatut;
    EXPECT_TRUE (contientAutreQue (image, s.withWidth (s.getWidth() / 4), fond));
    EXPECT_FALSE (contientAutreQue (image, { s.getX(), s.getBottom() + 2, s.getWidth(), 10 }, fond));

    // The subtitle follows the logo in the header.
    EXPECT_TRUE (contientAutreQue (image, vue (*editeur).rectEntete, fond));
}

INSTANTIATE_TEST_SUITE_P (Tailles, ImagesEditeur,
                          ::testing::Values (Taille { 640, 780, "editeur-640x780" },
                                             Taille { 460, 560, "editeur-460x560" }));

TEST_F (EditeurEssai, FacadeRefaiteApresRedimensionnement)
{
    korvane::essais::peindre (*editeur, juce::Colours::black);
    const auto avant = vue (*editeur).compositeur.facade();
    korvane::essais::peindre (*editeur, juce::Colours::black);
    EXPECT_EQ (vue (*editeur).compositeur.facade().getPixelData(), avant.getPixelData())
        << "reused while nothing changed";

    editeur->setSize (800, 900);
    EXPECT_FALSE (vue (*editeur).compositeur.facade().isValid());
    korvane::essais::peindre (*editeur, juce::Colours::black);
    EXPECT_EQ (vue (*editeur).compositeur.facade().getBounds(), editeur->place().rectPanneau.withZeroOrigin());
}

TEST_F (EditeurEssai, PeintureAEchellePhysique)
{
    // A context with 1.25 device pixels per unit renders the facade at that density; a jitter
    // of 0.005 keeps it; a factor below 1 counts as 1.
    const auto peindreA = [this] (float k) {
        juce::Image image (juce::Image::ARGB, 1000, 1000, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (k));
        editeur->paint (g);
    };
    peindreA (1.25f);
    EXPECT_FLOAT_EQ (editeur->place().echellePixels, 1.25f);
    EXPECT_EQ (vue (*editeur).compositeur.facade().getWidth(),
               juce::roundToInt (editeur->place().rectPanneau.getWidth() * 1.25f));
    const auto rendue = vue (*editeur).compositeur.facade();
    peindreA (1.255f);
    EXPECT_EQ (vue (*editeur).compositeur.facade().getPixelData(), rendue.getPixelData());
    peindreA (0.5f);
    EXPECT_FLOAT_EQ (editeur->place().echellePixels, 1.0f);
    EXPECT_EQ (vue (*editeur).compositeur.facade().getBounds(), editeur->place().rectPanneau.withZeroOrigin());
}

TEST_F (EditeurEssai, SousTitreAbsentSIlNeTientPas)
{
    processeur.reglerMoteur (1);
    tic();
    ASSERT_TRUE (vue (*editeur).piluleSon2->isVisible());

    const auto fond = korvane::theme::paletteActive().fond;
    const auto entre = [this] (int depuis) {
        return juce::Rectangle<int> (depuis, vue (*editeur).rectEntete.getY(),
                                     vue (*editeur).piluleSon2->getX() - depuis, vue (*editeur).rectEntete.getHeight());
    };

    // Wide: "ce projet garde le son de la 1.1" ends at least 10 pixels before the pill.
    editeur->setSize (1000, 780);
    auto image = korvane::essais::peindre (*editeur, juce::Colours::magenta);
    korvane::essais::ecrirePng (image, "editeur-son11-large");
    const int logo = (int) korvane::dessin::dessinerEntete (nullptr, {}, 14.0f, {});
    const int debut = vue (*editeur).rectEntete.getX() + 14 + logo;
    EXPECT_TRUE (contientAutreQue (image, entre (debut), fond));
    EXPECT_FALSE (contientAutreQue (image, entre (vue (*editeur).piluleSon2->getX() - 10).withWidth (10), fond));

    // Narrow: the pill leaves too little room and the subtitle is left out whole.
    editeur->setSize (460, 780);
    image = korvane::essais::peindre (*editeur, juce::Colours::magenta);
    korvane::essais::ecrirePng (image, "editeur-son11-etroit");
    if (vue (*editeur).piluleSon2->getX() - 10 > debut)
    {
        EXPECT_FALSE (contientAutreQue (image, entre (debut), fond));
    }
}
} // namespace

namespace
{
TEST_F (EditeurEssai, TiroirOuvertPeint)
{
    editeur->ouvrirTiroir (true);
    tic (8);
    const auto image = korvane::essais::peindre (*editeur, juce::Colours::magenta);
    korvane::essais::ecrirePng (image, "editeur-tiroir-ouvert");

    // The dark plate covers the container, in front of the panel.
    const auto zone = vue (*editeur).conteneurTiroir->getBounds();
    const auto pixel = image.getPixelAt (zone.getX() + zone.getWidth() * 7 / 10, zone.getBottom() - 4);
    EXPECT_LT (pixel.getBrightness(), 0.3f);
}
} // namespace
