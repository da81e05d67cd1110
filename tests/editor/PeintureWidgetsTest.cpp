// Spot checks of the widgets' drawing: where a pointer, a lit face or a lever tip must be.
#include "editor/widgets/Interrupteur.h"
#include "editor/widgets/Molette.h"
#include "editor/widgets/Poussoirs.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::essais;

namespace
{
// The light ground is used for the knobs and buttons, the dark one for the levers.
const juce::Colour fondClair (0xffd4d1cb), fondFonce (0xff262422);

// Rounds a fractional point to the nearest pixel before reading it, so samples land on whole
// pixels.
juce::Colour pixelA (const juce::Image& image, juce::Point<float> p)
{
    return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y));
}

// The angle runs clockwise from straight up, with y pointing down: angle 0 and radius 10 give
// centre + (0, −10), and π/2 gives centre + (10, 0).
juce::Point<float> polaire (juce::Point<float> centre, float angle, float rayon)
{
    return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * rayon;
}
} // namespace

TEST (PeintureWidgets, LeRepereDeLaMoletteSuitSaValeur)
{
    SorvettaProcessor processeur;
    auto& bande = *processeur.parametres.getParameter ("bande");
    auto& drive = *processeur.parametres.getParameter ("drive");
    SorvettaEditor::Molette tape { "TAPE", SorvettaEditor::Molette::Mode::crans, false };
    SorvettaEditor::Molette entree { "INPUT", SorvettaEditor::Molette::Mode::continu, false };
    tape.attacher (bande, { "250", "456", "900", "GP9" }, {}, 0.0f);
    entree.attacher (drive, { "-12", "0", "+12", "+24" }, { -12.0f, 0.0f, 12.0f, 24.0f }, 6.0f);

    for (auto largeur : { 160, 320 })
    {
        // The layout is checked at the 160-pixel width and at double that; at 320, b = 2 and the
        // centre is (160, 180).
        const auto b = (float) largeur / 160.0f;
        const juce::Point<float> centre (80.0f * b, 90.0f * b);
        // Height keeps the 160:150 ratio, e.g. 320 → 300. Both knobs share the same bounds, so one
        // centre serves both.
        tape.setBounds (0, 0, largeur, largeur * 150 / 160);
        entree.setBounds (tape.getBounds());

        for (float choix : { 0.0f, 3.0f })
        {
            // 0 and 3 select the first and last of the four TAPE labels.
            automatiser (bande, choix);
            const auto image = peindre (tape, fondClair);
            const auto a = tape.angleDeValeur (choix);
            // The mark along the value's angle, at 0.75 × 31 × b (23.25 px when b = 1), must be
            // bright. The same radius on the opposite side (angle + π) must be dark, which proves
            // the pointer turned rather than the whole face brightening.
            EXPECT_GT (pixelA (image, polaire (centre, a, 0.75f * 31.0f * b)).getBrightness(), 0.85f)
                << largeur << " " << choix;
            EXPECT_LT (
                pixelA (image, polaire (centre, a + juce::MathConstants<float>::pi, 0.75f * 31.0f * b)).getBrightness(),
                0.4f);
        }

        // −12 is the first labelled value; 18 falls between the +12 and +24 labels, which checks a
        // continuous position.
        for (float db : { -12.0f, 18.0f })
        {
            automatiser (drive, db);
            const auto image = peindre (entree, fondClair);
            const auto a = entree.angleDeValeur (db);
            // The continuous knob is sampled further out, at 0.87 × 37 × b (about 32.2 px when b =
            // 1).
            EXPECT_GT (pixelA (image, polaire (centre, a, 0.87f * 37.0f * b)).getBrightness(), 0.85f)
                << largeur << " " << db;
            EXPECT_LT (
                pixelA (image, polaire (centre, a + juce::MathConstants<float>::pi, 0.87f * 37.0f * b)).getBrightness(),
                0.5f);
        }
    }
}

TEST (PeintureWidgets, SeulLeBoutonChoisiEstAllume)
{
    SorvettaProcessor processeur;
    auto& ecoute = *processeur.parametres.getParameter ("ecoute");
    SorvettaEditor::Poussoirs rangee { ecoute };
    automatiser (ecoute, 1.0f);
    // Pushes the parameter's value 1 into the row before painting, so button 1 is the lit one.
    rangee.attachement.sendInitialUpdate();

    for (auto largeur : { 300, 185 })
    {
        // The height keeps the 300:110 ratio; at 185 it is 67.
        rangee.setSize (largeur, largeur * 110 / 300);
        const auto image = peindre (rangee, fondClair);
        // Every coordinate is scaled by a, e.g. a ≈ 0.617 at width 185.
        const auto a = (float) largeur / 300.0f;
        for (int i = 0; i < 4; ++i)
        {
            // Near the face's lower right corner the lit gradient is deep orange, the others pale.
            const juce::Point<float> p ((74.0f * (float) i + 6.0f + 50.0f) * a, (34.0f + 52.0f) * a);
            // For i = 1 at width 300 the sample sits at (130, 86), and at 185 at about (80.2,
            // 53.0). A blue byte under 100 marks the lit orange face; above 140 marks a pale one.
            if (i == 1)
                EXPECT_LT (pixelA (image, p).getBlue(), 100) << largeur;
            else
                EXPECT_GT (pixelA (image, p).getBlue(), 140) << largeur << " " << i;
        }
    }
}

TEST (PeintureWidgets, LeLevierPointeVersSaPosition)
{
    SorvettaEditor::Interrupteur vertical { "NOISE", "ON", "OFF", false };
    SorvettaEditor::Interrupteur horizontal { "SON", "2.0", "1.1", true };
    // d = 0.5 halves both levers, to 55×70 and 145×35.
    for (float d : { 1.0f, 0.5f })
    {
        vertical.setSize ((int) (110 * d), (int) (140 * d));
        horizontal.setSize ((int) (290 * d), (int) (70 * d));
        for (bool etat : { false, true })
        {
            // etat is written directly, then both levers are repainted before being painted to
            // images.
            vertical.etat = horizontal.etat = etat;
            vertical.repaint();
            horizontal.repaint();
            const auto iv = peindre (vertical, fondFonce), ih = peindre (horizontal, fondFonce);
            // sens = +1 when on puts the vertical tip 30·d above the pivot height 84·d, and the
            // horizontal tip 30·d right of x = 176·d. Off reverses both. At d = 0.5 and on, boutV
            // is (29.3, 27) and opposeV is (29.3, 57).
            const auto sens = etat ? 1.0f : -1.0f;
            const juce::Point<float> boutV (55.0f * d + 3.6f * d, 84.0f * d - sens * 30.0f * d);
            const juce::Point<float> opposeV (55.0f * d + 3.6f * d, 84.0f * d + sens * 30.0f * d);
            const juce::Point<float> boutH (176.0f * d + sens * 30.0f * d, 35.0f * d - 3.6f * d);
            const juce::Point<float> opposeH (176.0f * d - sens * 30.0f * d, 35.0f * d - 3.6f * d);
            EXPECT_GT (pixelA (iv, boutV).getBrightness(), 0.6f) << d << etat;
            EXPECT_LT (pixelA (iv, opposeV).getBrightness(), 0.3f) << d << etat;
            EXPECT_GT (pixelA (ih, boutH).getBrightness(), 0.6f) << d << etat;
            EXPECT_LT (pixelA (ih, opposeH).getBrightness(), 0.3f) << d << etat;
        }
    }
}
