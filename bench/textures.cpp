// Time to generate each procedural texture once, with the arguments the editor uses
// (reel images at pixel factor 1 and 2), and to paint each widget once at design size.
// Run: build/bench/bench_textures

#include "core/SorvettaProcessor.h"
#include "editor/Textures.h"
#include "editor/widgets/Molette.h"
#include "editor/widgets/Poussoirs.h"
#include "editor/widgets/Tiroir.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace
{
/** Best of five runs, in milliseconds. */
double meilleurTemps (const std::function<void()>& travail)
{
    double meilleur = 1.0e30;
    for (int i = 0; i < 5; ++i)
    {
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        travail();
        meilleur = std::min (meilleur, juce::Time::getMillisecondCounterHiRes() - t0);
    }
    return meilleur;
}

void mesurer (const char* nom, const std::function<void()>& travail)
{
    std::printf ("%-44s %8.2f ms\n", nom, meilleurTemps (travail));
}

void peindre (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    using namespace korvane::dessin;

    mesurer ("textureBrossee 940 x 240 (drawer plate)", [] {
        textureBrossee ({ 0, 0, 940, 240 }, juce::Colour (0xff302e2b), juce::Colour (0xff161514), 41, 0.6f, 1.0f);
    });
    mesurer ("textureBrossee 1000 x 1060", [] {
        textureBrossee ({ 0, 0, 1000, 1060 }, juce::Colour (0xffd4d1cb), juce::Colour (0xffa6a29c), 23, 1.0f, 0.8f);
    });
    mesurer ("texturePlaque 40 x 1060", [] { texturePlaque ({ 0, 0, 40, 1060 }, 3); });
    mesurer ("textureRadiale R 164.64", [] { textureRadiale (164.64f, 81); });
    for (float f : { 1.0f, 2.0f })
    {
        const auto n = std::max (2, (int) std::ceil (400.0f * f));
        std::printf ("pixel factor %.0f:\n", f);
        mesurer ("  textureBobine", [&] { textureBobine (n, f, 196.0f, 70); });
        mesurer ("  imageReflet", [&] { imageReflet (n, f, 196.0f); });
    }

    SorvettaProcessor processeur;
    SorvettaEditor::Molette molette { "INPUT", SorvettaEditor::Molette::Mode::continu, false };
    molette.attacher (*processeur.parametres.getParameter ("drive"), { "-12", "0", "+12", "+24" }, { -12, 0, 12, 24 },
                      6.0f);
    molette.setSize (160, 150);
    SorvettaEditor::Poussoirs poussoirs { *processeur.parametres.getParameter ("ecoute") };
    poussoirs.setSize (300, 110);
    SorvettaEditor::Tiroir tiroir { processeur };
    tiroir.setSize (940, 240);
    peindre (tiroir); // the plate's texture is made at the first paint

    mesurer ("paint Molette 160 x 150", [&] { peindre (molette); });
    mesurer ("paint Poussoirs 300 x 110", [&] { peindre (poussoirs); });
    mesurer ("paint Tiroir 940 x 240 with its children", [&] { peindre (tiroir); });
    return 0;
}
