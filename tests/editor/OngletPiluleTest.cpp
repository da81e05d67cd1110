/*
 * Tests the tab (Onglet) and pill (Pilule) widgets. A Souris presses and releases on each widget,
 * and quandClic must fire only when the release lands inside the bounds. The second test writes
 * PNG images of the tab at two sizes, open and closed, and of the pill under both palettes, with
 * accent and with overflowing text.
 */
#include "editor/widgets/Onglet.h"
#include "editor/widgets/Pilule.h"
#include "ImagesWidgets.h"
#include "SourisWidgets.h"

#include <gtest/gtest.h>

using namespace korvane::essais;

TEST (OngletPilule, UnClicSeulementQuandOnRelacheDedans)
{
    SorvettaEditor::Onglet onglet;
    SorvettaEditor::Pilule pilule { juce::String::fromUTF8 (u8"Passer au son 2.0") };
    onglet.setBounds (0, 0, 128, 28);
    pilule.setBounds (0, 0, 150, 26);

    int clicsOnglet = 0, clicsPilule = 0;
    onglet.quandClic = [&] { ++clicsOnglet; };
    pilule.quandClic = [&] { ++clicsPilule; };

    Souris so { onglet, {}, {} }, sp { pilule, {}, {} };
    so.presser ({ 10, 10 });
    // A release at (127.4, 27.4) on a 128×28 tab still counts as inside, so both counters reach 1.
    so.relacher ({ 127.4f, 27.4f });
    sp.cliquer ({ 149, 25 });
    EXPECT_EQ (clicsOnglet, 1);
    EXPECT_EQ (clicsPilule, 1);

    so.presser ({ 10, 10 });
    // A release at x = 128.0, exactly the tab's width, counts as outside, so the count stays at 1.
    so.relacher ({ 128.0f, 10.0f });
    sp.presser ({ 10, 10 });
    // y = 30 lies below the pill's height of 26, so this press and release fires nothing.
    sp.relacher ({ 10, 30 });
    EXPECT_EQ (clicsOnglet, 1);
    EXPECT_EQ (clicsPilule, 1);

    // This tab never gets a quandClic; a full click on it must still complete without error.
    SorvettaEditor::Onglet sansRappel;
    sansRappel.setBounds (0, 0, 128, 28);
    Souris vide { sansRappel, {}, {} };
    vide.cliquer ({ 5, 5 }); // an empty hook is skipped
}

TEST (OngletPilule, ImagesADeuxTaillesEtDeuxThemes)
{
    SorvettaEditor::Onglet onglet;
    SorvettaEditor::Pilule pilule { juce::String::fromUTF8 (u8"Passer au son 2.0") };
    // Text far wider than a 150×26 pill, drawn below to show how overflow is handled.
    SorvettaEditor::Pilule longue { "Un texte bien trop long pour une si petite pilule" };
    longue.setBounds (0, 0, 150, 26);

    // The full 128×28 size and the half size 64×14.
    for (auto [w, h] : { std::pair { 128, 28 }, { 64, 14 } })
    {
        onglet.setBounds (0, 0, w, h);
        for (bool ouvert : { false, true })
        {
            onglet.ouvert = ouvert;
            // Hover is tied to the open state, so only two of the four open/hover combinations are
            // drawn.
            onglet.survole = ouvert;
            ecrirePng (peindre (onglet, juce::Colour (0xffd4d1cb)),
                       juce::String ("onglet-") + (ouvert ? "ouvert-survole-" : "ferme-") + juce::String (w));
        }
    }

    pilule.setBounds (0, 0, 150, 26);
    for (bool sombre : { true, false })
    {
        // paletteCourante is global state; paletteActive() reads it, so the background follows the
        // palette just chosen.
        korvane::theme::paletteCourante = sombre ? &korvane::theme::paletteSombre : &korvane::theme::paletteClaire;
        const auto fond = korvane::theme::paletteActive().fond;
        pilule.survole = false;
        ecrirePng (peindre (pilule, fond), juce::String ("pilule-") + (sombre ? "sombre" : "claire"));
        pilule.survole = true;
        ecrirePng (peindre (pilule, fond), juce::String ("pilule-survolee-") + (sombre ? "sombre" : "claire"));
    }
    // Puts the dark palette back so tests that run later see the same global state.
    korvane::theme::paletteCourante = &korvane::theme::paletteSombre;

    pilule.accent = true;
    pilule.setBounds (0, 0, 300, 40);
    ecrirePng (peindre (pilule, juce::Colours::black), "pilule-accent-300");
    ecrirePng (peindre (longue, juce::Colours::black), "pilule-texte-long");
}
