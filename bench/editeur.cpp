// The editor's drawing cost on the message thread: the first paint at the opening size
// (textures, reel images and facade built), a full repaint afterwards, and the repaint of
// one timer tick while audio plays (reels, live meters, counter and lamps).
#include "core/SorvettaProcessor.h"
#include "editor/SorvettaEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
struct Editeur
{
    Editeur()
    {
        editeur.reset (dynamic_cast<SorvettaEditor*> (processeur.createEditorIfNeeded()));
    }
    ~Editeur() { processeur.editorBeingDeleted (editeur.get()); }

    SorvettaProcessor processeur;
    std::unique_ptr<SorvettaEditor> editeur;
};

/** Milliseconds of this thread's CPU: a busy machine stretches wall time, not this. */
double tempsProcesseur()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
}

struct Duree { double mur, cpu; };

Duree chrono (const std::function<void()>& f)
{
    const double debut = juce::Time::getMillisecondCounterHiRes();
    const double debutCpu = tempsProcesseur();
    f();
    return { juce::Time::getMillisecondCounterHiRes() - debut, tempsProcesseur() - debutCpu };
}

void peindre (SorvettaEditor& e, juce::Image& image, const juce::RectangleList<int>* zones = nullptr)
{
    juce::Graphics g (image);
    if (zones != nullptr)
        g.reduceClipRegion (*zones);
    e.paintEntireComponent (g, true);
}

/** The areas one animation step repaints, in pixels, as the timer maps them. */
juce::RectangleList<int> zonesDUnTic (const SorvettaEditor& e)
{
    const auto versPixels = [&e] (juce::Rectangle<float> r)
    {
        return juce::Rectangle<int> (juce::roundToInt (r.getX() * e.echelle + e.origine.x),
                                     juce::roundToInt (r.getY() * e.echelle + e.origine.y),
                                     juce::roundToInt (r.getWidth() * e.echelle),
                                     juce::roundToInt (r.getHeight() * e.echelle));
    };
    juce::RectangleList<int> zones;
    zones.add (versPixels ({ 57.0f, 140.0f, 396.0f, 396.0f }));
    zones.add (versPixels ({ 547.0f, 140.0f, 396.0f, 396.0f }));
    zones.add (versPixels (juce::Rectangle<float> (43.5f, 13.0f, 143.0f, 38.0f).expanded (4.0f)));
    zones.add (versPixels (juce::Rectangle<float> (400.0f, 754.0f, 200.0f, 100.0f).expanded (2.0f)));
    zones.add (versPixels ({ 420.0f, 146.0f, 160.0f, 84.0f }));
    return zones;
}

struct Mesure
{
    std::vector<double> mur, cpu;
    void ajouter (Duree d) { mur.push_back (d.mur); cpu.push_back (d.cpu); }
    void afficher (const char* nom)
    {
        std::sort (mur.begin(), mur.end());
        std::sort (cpu.begin(), cpu.end());
        std::printf ("%-40s wall median %8.3f ms (min %8.3f)   CPU median %8.3f ms (min %8.3f)   %zu runs\n", nom,
                     mur[mur.size() / 2], mur.front(), cpu[cpu.size() / 2], cpu.front(), mur.size());
    }
};


void mesurer (int largeur, int hauteur)
{
    Mesure premiere, complete, tic;
    for (int essai = 0; essai < 7; ++essai)
    {
        Editeur e;
        e.editeur->setSize (largeur, hauteur);
        juce::Image image (juce::Image::ARGB, e.editeur->getWidth(), e.editeur->getHeight(), true);
        premiere.ajouter (chrono ([&] { peindre (*e.editeur, image); }));
        for (int i = 0; i < 5; ++i)
            complete.ajouter (chrono ([&] { peindre (*e.editeur, image); }));

        // the machine running: 1.1 sound at 30 ips, host playing, needles moving
        e.processeur.reglerMoteur (1);
        e.editeur->appliquerSon();
        e.processeur.parametres.getParameter ("vitesse")->setValueNotifyingHost (1.0f);
        e.processeur.enLecture = true;
        peindre (*e.editeur, image);
        const auto zones = zonesDUnTic (*e.editeur);
        for (int i = 0; i < 60; ++i)
        {
            e.editeur->angleBobine -= 2.0 * juce::MathConstants<double>::pi * 0.033;
            e.editeur->tempsBande += 0.033;
            e.editeur->niveauxVu = { -6.0f + (float) (i % 7), -3.0f + (float) (i % 5) };
            tic.ajouter (chrono ([&] { peindre (*e.editeur, image, &zones); }));
        }
    }
    std::printf ("editor %d x %d, pixel scale 1\n", largeur, hauteur);
    premiere.afficher ("first paint (textures, reels, facade)");
    complete.afficher ("full repaint afterwards");
    tic.afficher ("one tick's repaint while audio plays");
}
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    mesurer (640, 780);
    mesurer (1500, 1700);
    return 0;
}
