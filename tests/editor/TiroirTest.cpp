/*
 * Tests the drawer panel on its own and inside the whole editor. The checks cover where its
 * children land at several sizes, the state of its controls when new, and snapshot images. They
 * also cover the cached plate image, which is freed once the drawer is closed and comes back byte
 * for byte when it reopens. One fixture owns a processor and a drawer built on it. A second
 * fixture, built on EditeurEssai, runs the editor tests at pixel scales 1 and 2. peindreEditeur
 * holds the animation at one moment so that two paintings can be compared byte for byte.
 */
#include "editor/widgets/Tiroir.h"
#include "MemesOctets.h"
#include "AccesEssaisMolette.h"
#include "EditeurEssai.h"
#include "VueEditeur.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"

#include "editor/pixels/ImageSansAlpha.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>

using namespace korvane::essais;
using korvane::essais::EditeurEssai;
using Tiroir = SorvettaEditor::Tiroir;
using Acces = AccesEssaisMolette;

namespace
{
// The processor is declared before the drawer, so it is built first and destroyed last, which
// keeps it alive for the whole life of the drawer that takes it.
struct TiroirTest : ::testing::Test
{
    SorvettaProcessor processeur;
    Tiroir tiroir { processeur };
};
} // namespace

TEST_F (TiroirTest, EnfantsAPleineEtADemiEchelle)
{
    // At the full 940 by 240 size, each child gets its design rectangle.
    tiroir.setBounds (0, 0, 940, 240);
    EXPECT_EQ (tiroir.molGrain.getBounds(), juce::Rectangle<int> (24, 58, 160, 150));
    EXPECT_EQ (tiroir.molPleurage.getBounds(), juce::Rectangle<int> (184, 58, 160, 150));
    EXPECT_EQ (tiroir.intBruit.getBounds(), juce::Rectangle<int> (372, 66, 110, 140));
    EXPECT_EQ (tiroir.intLien.getBounds(), juce::Rectangle<int> (488, 66, 110, 140));
    EXPECT_EQ (tiroir.boutonAuto->getBounds(), juce::Rectangle<int> (626, 70, 290, 52));
    EXPECT_EQ (tiroir.intSon.getBounds(), juce::Rectangle<int> (626, 144, 290, 70));

    // At half size, every rectangle halves: (24, 58, 160, 150) becomes (12, 29, 80, 75), and
    // AUTO's (626, 70, 290, 52) becomes (313, 35, 145, 26).
    tiroir.setBounds (0, 0, 470, 120);
    EXPECT_EQ (tiroir.molGrain.getBounds(), juce::Rectangle<int> (12, 29, 80, 75));
    EXPECT_EQ (tiroir.boutonAuto->getBounds(), juce::Rectangle<int> (313, 35, 145, 26));

    // The editor's opening size: container 580 wide; edges are rounded, not sizes.
    tiroir.setBounds (0, 0, 580, 148);
    // The scale is 580/940 ≈ 0.617, so the left edge is 626 × 0.617 ≈ 386.3, rounded to 386, and
    // the right edge is 916 × 0.617 ≈ 565.2, rounded to 565. Each edge is rounded on its own.
    const auto x = 580.0f / 940.0f;
    const auto l = juce::roundToInt (626 * x), r = juce::roundToInt (916 * x);
    EXPECT_EQ (tiroir.intSon.getX(), l);
    EXPECT_EQ (tiroir.intSon.getRight(), r);
}

TEST_F (TiroirTest, EtatDesControlesANeuf)
{
    // A fresh drawer shows grain at 30 and wow at 0, the link switch on, the other switches off,
    // and the sound switch with no attachment.
    EXPECT_FLOAT_EQ (Acces::valeur (tiroir.molGrain), 30.0f);
    EXPECT_FLOAT_EQ (Acces::valeur (tiroir.molPleurage), 0.0f);
    EXPECT_FALSE (tiroir.intBruit.etat);
    EXPECT_TRUE (tiroir.intLien.etat);
    EXPECT_FALSE (tiroir.intSon.etat);
    EXPECT_EQ (tiroir.intSon.attachement, nullptr);
    EXPECT_TRUE (Acces::surFonce (tiroir.molGrain));
    EXPECT_TRUE (tiroir.intSon.horizontal);
    EXPECT_FALSE (tiroir.intBruit.horizontal);
    EXPECT_EQ (tiroir.boutonAuto->libelle, "AUTO");

    // When the host moves the "grain" parameter, the knob follows it with no user action.
    automatiser (*processeur.parametres.getParameter ("grain"), 75.0f);
    EXPECT_FLOAT_EQ (Acces::valeur (tiroir.molGrain), 75.0f);
}

TEST_F (TiroirTest, ImagesADeuxTailles)
{
    // This test makes no assertion: it only writes a PNG of the drawer at full and half size, on a
    // fixed ground colour.
    for (auto [w, h] : { std::pair { 940, 240 }, { 470, 120 } })
    {
        tiroir.setBounds (0, 0, w, h);
        ecrirePng (peindre (tiroir, juce::Colour (0xffd4d1cb)), "tiroir-" + juce::String (w));
    }
}

namespace
{
/** The whole editor painted at a pixel scale, the animation held at one moment. */
juce::Image peindreEditeur (SorvettaEditor& e, float k)
{
    // Fixing the reel angle and the VU levels, then animating at the current clock, makes the
    // picture depend only on the editor's state and on k.
    vue (e).angleBobine = -2.345;
    vue (e).niveauxVu = { -3.5f, 1.25f };
    e.animer (vue (e).horlogeMs);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) e.getWidth() * k),
                       juce::roundToInt ((float) e.getHeight() * k), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (k));
    e.paintEntireComponent (g, true);
    return image;
}

using korvane::essais::memesOctets;

struct TiroirEditeur : EditeurEssai, ::testing::WithParamInterface<float>
{
    // Eight ticks are enough for the slide to finish: the test below shows the plate still held
    // after seven ticks and gone after one more.
    void glisser (bool ouvert)
    {
        editeur->ouvrirTiroir (ouvert);
        tic (8);
    }
};

TEST_P (TiroirEditeur, LibereFermeRefaitALIdentiqueOuvert)
{
    const float k = GetParam();
    editeur->setSize (900, 1000);
    auto& tiroir = *vue (*editeur).tiroir;
    glisser (true);
    const auto ouvert = peindreEditeur (*editeur, k);
    const auto octetsOuvert = editeur->octetsEnCache();
    ASSERT_TRUE (tiroir.imagePlaque().isValid());
    // The plate is drawn at pixel scale, so its width is the drawer's width times k, rounded.
    EXPECT_EQ (tiroir.imagePlaque().getWidth(), juce::roundToInt ((float) tiroir.getWidth() * k));
    // The drawer's cache count must exceed its plate alone, because other cached images are
    // counted with it.
    EXPECT_GT (tiroir.octetsEnCache(), korvane::dessin::octetsImage (tiroir.imagePlaque()));
    // opaque but in its top corners, the plate is kept without its alpha
    EXPECT_EQ (tiroir.imagePlaque().getFormat(), juce::Image::RGB);
    EXPECT_LT (korvane::dessin::octetsImage (tiroir.imagePlaque()),
               (size_t) tiroir.imagePlaque().getWidth() * (size_t) tiroir.imagePlaque().getHeight() * 4u);
    const auto octetsTiroir = tiroir.octetsEnCache();

    // Closed, once the slide is over, the drawer holds nothing and the count drops by it and
    // by its hidden children's pictures, which JUCE lets go (AUTO's is the drawer's own).
    size_t enfants = 0;
    // Each hidden child's image is estimated at ceil(w·k) × ceil(h·k) × 4 bytes. For example, a
    // 110 by 140 switch at k = 2 counts 220 × 280 × 4 = 246400 bytes.
    for (const auto* enfant : tiroir.getChildren())
        if (enfant->getCachedComponentImage() != nullptr && enfant != tiroir.boutonAuto.get())
            enfants += (size_t) std::ceil ((float) enfant->getWidth() * k)
                       * (size_t) std::ceil ((float) enfant->getHeight() * k) * 4u;
    EXPECT_GT (enfants, 0u);
    // Closing starts the slide out. The plate is only let go after the last tick and the next
    // paint.
    editeur->ouvrirTiroir (false);
    tic (7);
    EXPECT_TRUE (tiroir.imagePlaque().isValid()) << "kept while it slides out";
    tic();
    peindreEditeur (*editeur, k);
    EXPECT_FALSE (tiroir.imagePlaque().isValid());
    EXPECT_EQ (tiroir.octetsEnCache(), 0u);
    EXPECT_EQ (editeur->octetsEnCache(), octetsOuvert - octetsTiroir - enfants);

    // Reopening must rebuild the same pixels and bring the total back to its open value.
    glisser (true);
    EXPECT_TRUE (memesOctets (peindreEditeur (*editeur, k), ouvert));
    EXPECT_EQ (editeur->octetsEnCache(), octetsOuvert);
}

TEST_P (TiroirEditeur, EnfantRepeintSurLaPlaqueSansLaRefaire)
{
    // A knob turned and the AUTO button repainted over the open drawer: the plate is not
    // made again, and the picture is a fresh editor's in the same state.
    const float k = GetParam();
    glisser (true);
    peindreEditeur (*editeur, k);
    // The plate's pixel address is kept to show that the later paint reuses the same image rather
    // than making a new one.
    const auto* plaque = vue (*editeur).tiroir->imagePlaque().getPixelData();

    korvane::essais::automatiser (parametre ("grain"), 80.0f);
    vue (*editeur).tiroir->boutonAuto->repaint();
    const auto apres = peindreEditeur (*editeur, k);
    EXPECT_EQ (vue (*editeur).tiroir->imagePlaque().getPixelData(), plaque);

    // A separate processor and editor, with grain set to the same 80 and eight timer ticks to
    // match glisser, give the reference picture.
    SorvettaProcessor autre;
    std::unique_ptr<SorvettaEditor> neuf (dynamic_cast<SorvettaEditor*> (autre.createEditorIfNeeded()));
    korvane::essais::automatiser (*autre.parametres.getParameter ("grain"), 80.0f);
    neuf->ouvrirTiroir (true);
    for (int i = 0; i < 8; ++i)
        neuf->timerCallback();
    EXPECT_TRUE (memesOctets (peindreEditeur (*neuf, k), apres));
    // The processor is told its editor is going away before the unique_ptr deletes it at the end
    // of scope.
    autre.editorBeingDeleted (neuf.get());
}

// Each editor test runs at a pixel scale of 1 and again at 2.
INSTANTIATE_TEST_SUITE_P (Echelles, TiroirEditeur, ::testing::Values (1.0f, 2.0f));
} // namespace
