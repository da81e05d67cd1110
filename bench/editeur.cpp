// The editor's drawing cost on the message thread, at the opening and the largest size and
// at pixel scales 1 and 2: the first paint (textures, reel images and facade built), a full
// repaint afterwards, one timer tick while audio plays (the tick and the repaint of what it
// marked dirty), one tick of a still editor, and the memory the image caches hold.
//
//   bench_editeur                      the measurements (pin it: taskset -c 6)
//   bench_editeur 1500x1 640x1.5      only those sizes (width) and pixel scales
//   bench_editeur --detail            where a playing tick's time goes
//   bench_editeur --profil 1500x1      only playing ticks at that size, for perf record
//   bench_editeur --images DIR         writes reference frames (sizes, scales, themes, playing, still)
//   bench_editeur --comparer A B       compares two such folders pixel by pixel (--ou: where;
//                                      --carte DIR: a map of each file's differences, in DIR)
#include "core/SorvettaProcessor.h"
#include "support/AccesEssaisProcesseur.h"
#include "editor/SorvettaEditor.h"
#include "tests/editor/VueEditeur.h"
#include "editor/Bobines.h"
#include "editor/pixels/CacheImages.h"
#include "editor/pixels/ImageTournee.h"
#include "editor/BobinesVivantes.h"
#include "editor/ConstantesPanneau.h"
#include "editor/Primitives.h"
#include "editor/Theme.h"
#include "tests/editor/ZonesRepeintes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using korvane::essais::ZonesRepeintes;

struct Editeur
{
    Editeur (int largeur, int hauteur)
    {
        editeur.reset (dynamic_cast<SorvettaEditor*> (processeur.createEditorIfNeeded()));
        editeur->setSize (largeur, hauteur);
        editeur->stopTimer();
        enregistreur = &ZonesRepeintes::installer (parent, *editeur);
    }
    ~Editeur()
    {
        parent.removeChildComponent (editeur.get());
        processeur.editorBeingDeleted (editeur.get());
    }

    /** The machine running: 1.1 sound at 30 ips, host playing, levels moving. */
    void enLecture()
    {
        processeur.reglerMoteur (1);
        editeur->appliquerSon();
        processeur.parametres.getParameter ("vitesse")->setValueNotifyingHost (1.0f);
        AccesEssaisProcesseur::enLecture (processeur) = true;
    }

    void niveaux (float gauche, float droite)
    {
        AccesEssaisProcesseur::magnetophone11 (processeur).mesures.niveauGauche = gauche;
        AccesEssaisProcesseur::magnetophone11 (processeur).mesures.niveauDroite = droite;
    }

    /** One timer tick 33 ms after the last one; returns what it marked dirty. The frames
        step the animation alone on an exact clock, so that two builds show the same moments. */
    juce::RectangleList<int> tic (bool horlogeExacte = false)
    {
        enregistreur->zones.clear();
        if (horlogeExacte)
            editeur->animer (vue (*editeur).horlogeMs + 33.0);
        else
        {
            vue (*editeur).horlogeMs = juce::Time::getMillisecondCounterHiRes() - 33.0;
            editeur->timerCallback();
        }
        return enregistreur->zones;
    }

    SorvettaProcessor processeur;
    std::unique_ptr<SorvettaEditor> editeur;
    juce::Component parent;
    ZonesRepeintes* enregistreur = nullptr;
};

/** Milliseconds of this thread's CPU: a busy machine stretches wall time, not this. */
double tempsProcesseur()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
}

struct Duree
{
    double mur, cpu;
};

Duree chrono (const std::function<void()>& f)
{
    const double debut = juce::Time::getMillisecondCounterHiRes();
    const double debutCpu = tempsProcesseur();
    f();
    return { juce::Time::getMillisecondCounterHiRes() - debut, tempsProcesseur() - debutCpu };
}

/** Paints the editor as a peer does on a display of that pixel scale: only the dirty areas. */
void peindre (SorvettaEditor& e, juce::Image& image, float k, const juce::RectangleList<int>* zones = nullptr)
{
    if (zones != nullptr && zones->isEmpty())
        return;
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (k));
    if (zones != nullptr)
        g.reduceClipRegion (*zones);
    e.paintEntireComponent (g, true);
}

juce::Image nouvelleImage (const SorvettaEditor& e, float k)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) e.getWidth() * k),
                        juce::roundToInt ((float) e.getHeight() * k), true);
}

struct Mesure
{
    std::vector<double> mur, cpu;
    void ajouter (Duree d)
    {
        mur.push_back (d.mur);
        cpu.push_back (d.cpu);
    }
    void afficher (const char* nom)
    {
        std::sort (mur.begin(), mur.end());
        std::sort (cpu.begin(), cpu.end());
        std::printf ("  %-30s wall median %8.3f ms (min %8.3f)   CPU median %8.3f ms   %zu runs\n", nom,
                     mur[mur.size() / 2], mur.front(), cpu[cpu.size() / 2], mur.size());
    }
};

void mesurer (int largeur, int hauteur, float k)
{
    Mesure premiere, complete, lecture, repos;
    size_t octets = 0, textures = 0;
    for (int essai = 0; essai < 5; ++essai)
    {
        Editeur e (largeur, hauteur);
        auto image = nouvelleImage (*e.editeur, k);
        premiere.ajouter (chrono ([&] { peindre (*e.editeur, image, k); }));
        for (int i = 0; i < 5; ++i)
            complete.ajouter (chrono ([&] { peindre (*e.editeur, image, k); }));

        e.enLecture();
        peindre (*e.editeur, image, k);
        for (int i = 0; i < 60; ++i)
        {
            e.niveaux (-24.0f + (float) (i % 7) * 2.0f, -20.0f + (float) (i % 5) * 2.0f);
            lecture.ajouter (chrono ([&] {
                const auto z = e.tic();
                peindre (*e.editeur, image, k, &z);
            }));
        }

        // transport stopped, no signal: the needles fall back to rest, then nothing moves
        AccesEssaisProcesseur::enLecture (e.processeur) = false;
        e.niveaux (-100.0f, -100.0f);
        for (int i = 0; i < 200; ++i)
        {
            const auto z = e.tic();
            peindre (*e.editeur, image, k, &z);
        }
        for (int i = 0; i < 60; ++i)
            repos.ajouter (chrono ([&] {
                const auto z = e.tic();
                peindre (*e.editeur, image, k, &z);
            }));

        octets = e.editeur->octetsEnCache();
        textures = e.editeur->octetsTextures();
    }
    std::printf ("editor %d x %d, pixel scale %g\n", largeur, hauteur, (double) k);
    premiere.afficher ("first paint");
    complete.afficher ("full repaint");
    lecture.afficher ("tick while playing");
    repos.afficher ("tick when still");
    std::printf ("  %-30s %.1f MB (panel textures %.1f MB)\n", "image caches", (double) octets / (1024.0 * 1024.0),
                 (double) textures / (1024.0 * 1024.0));
}

/** The editor painted whole, set playing, and painted again: where the ticks start from. */
juce::Image peintEnLecture (Editeur& e, float k)
{
    auto image = nouvelleImage (*e.editeur, k);
    peindre (*e.editeur, image, k);
    e.enLecture();
    peindre (*e.editeur, image, k);
    return image;
}

/** Where a playing tick's time goes: the repaint of each dirty area alone, and the reel's
    layers drawn alone into a context set up as the paint sets it up. */
void detailler (int largeur, int hauteur, float k)
{
    Editeur e (largeur, hauteur);
    auto image = peintEnLecture (e, k);
    auto& ed = *e.editeur;
    const auto zone = [&ed] (juce::Rectangle<float> r) {
        return juce::Rectangle<int> (juce::roundToInt (r.getX() * ed.place().echelle + ed.place().origine.x),
                                     juce::roundToInt (r.getY() * ed.place().echelle + ed.place().origine.y),
                                     juce::roundToInt (r.getWidth() * ed.place().echelle),
                                     juce::roundToInt (r.getHeight() * ed.place().echelle));
    };
    using namespace korvane::dessin;
    const juce::RectangleList<int> bobines (zone (zoneRepeinteBobine (0))), bobine2 (zone (zoneRepeinteBobine (1)));
    juce::RectangleList<int> deuxBobines (bobines);
    deuxBobines.add (bobine2);
    juce::RectangleList<int> vus (zone (zonePetitsVuVivants()));
    vus.add (zone (zoneGrandVu()));
    const juce::RectangleList<int> compteur (zone (zoneCompteurEtVoyants));

    std::printf ("editor %d x %d, pixel scale %g: one playing tick, part by part\n", largeur, hauteur, (double) k);
    const auto repeter = [] (const char* nom, const std::function<void()>& f) {
        Mesure m;
        for (int i = 0; i < 40; ++i)
            m.ajouter (chrono (f));
        m.afficher (nom);
    };
    const auto tourner = [&ed] { vue (ed).angleBobine -= 0.2; };
    repeter ("repaint, both reel areas", [&] {
        tourner();
        peindre (ed, image, k, &deuxBobines);
    });
    repeter ("repaint, the three meters", [&] {
        vue (ed).niveauxVu[0] += 0.1f;
        peindre (ed, image, k, &vus);
    });
    repeter ("repaint, counter and lamps", [&] {
        vue (ed).tempsBande += 1.0;
        peindre (ed, image, k, &compteur);
    });

    // inside a reel area: the context as paint leaves it for the moving layer
    const auto contexte = [&] (const std::function<void (juce::Graphics&)>& dessin) {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (k));
        g.reduceClipRegion (bobines);
        dessin (g);
    };
    const float f = korvane::dessin::facteurPixels (ed.place().echellePixels, ed.place().echelle);
    const auto c = korvane::dessin::centresBobines[0];
    const auto versDesign = juce::AffineTransform::scale (ed.place().echelle).translated (ed.place().origine);
    static const juce::Path metal = korvane::dessin::cheminMetalBobine (korvane::dessin::rayonBobine);
    repeter ("  left reel: panel under it", [&] {
        contexte ([&] (juce::Graphics& g) {
            g.drawImageTransformed (
                vue (ed).compositeur.facade(),
                juce::AffineTransform::scale (1.0f / ed.place().echellePixels)
                    .translated ((float) ed.place().rectPanneau.getX(), (float) ed.place().rectPanneau.getY()));
        });
    });
    repeter ("  left reel: body turned", [&] {
        tourner();
        contexte ([&] (juce::Graphics& g) {
            g.addTransform (versDesign);
            korvane::dessin::dessinerImageTournee (g, vue (ed).imagesBobines[0], f, c, (float) vue (ed).angleBobine);
        });
    });
    korvane::dessin::ImageTournee tourneur;
    const auto versPixels = versDesign.scaled (k);
    repeter ("  left reel: body, device-pixel sampling", [&] {
        tourner();
        contexte ([&] (juce::Graphics& g) {
            g.addTransform (versDesign);
            tourneur.dessiner (g, vue (ed).imagesBobines[0], f, c, (float) vue (ed).angleBobine,
                               korvane::dessin::rayonBobine + 1.0f, versPixels);
        });
    });
    repeter ("  left reel: compositor, whole reel", [&] {
        tourner();
        contexte ([&] (juce::Graphics& g) {
            g.addTransform (versDesign);
            korvane::dessin::dessinerBobineVivante (g, vue (ed).compositeur, vue (ed).imagesBobines, 0,
                                                    (float) vue (ed).angleBobine);
        });
    });
    repeter ("  left reel: sheen in the metal", [&] {
        tourner();
        contexte ([&] (juce::Graphics& g) {
            g.addTransform (versDesign);
            g.reduceClipRegion (metal, juce::AffineTransform::rotation ((float) vue (ed).angleBobine).translated (c));
            korvane::dessin::dessinerImageTournee (g, vue (ed).imagesBobines[2], f, c, 0.0f);
        });
    });
    repeter ("  left reel: hub, spokes, spindle", [&] {
        tourner();
        contexte ([&] (juce::Graphics& g) {
            g.addTransform (versDesign);
            korvane::dessin::dessinerImageTournee (g, vue (ed).imagesBobines[4], f, c, 0.0f);
            korvane::dessin::dessinerRayons (g, c, korvane::dessin::rayonBobine, (float) vue (ed).angleBobine);
            korvane::dessin::dessinerImageTournee (g, vue (ed).imagesBobines[5], f, c, 0.0f);
        });
    });
    repeter ("  left reel area, whole paint", [&] { contexte ([&] (juce::Graphics& g) { ed.paint (g); }); });
}

/** Playing ticks and nothing else, so that a profile shows only them. */
void profiler (int largeur, int hauteur, float k)
{
    Editeur e (largeur, hauteur);
    auto image = peintEnLecture (e, k);
    Mesure lecture;
    for (int i = 0; i < 2000; ++i)
    {
        e.niveaux (-24.0f + (float) (i % 7) * 2.0f, -20.0f + (float) (i % 5) * 2.0f);
        lecture.ajouter (chrono ([&] {
            const auto z = e.tic();
            peindre (*e.editeur, image, k, &z);
        }));
    }
    std::printf ("editor %d x %d, pixel scale %g\n", largeur, hauteur, (double) k);
    lecture.afficher ("tick while playing");
}

//==============================================================================
struct Cadre
{
    int largeur, hauteur;
    float k;
};
const Cadre cadres[] { { 640, 780, 1.0f }, { 640, 780, 2.0f }, { 1500, 1700, 1.0f }, { 1500, 1700, 2.0f } };

void ecrire (const juce::Image& image, const juce::File& fichier)
{
    fichier.deleteFile();
    juce::FileOutputStream sortie (fichier);
    juce::PNGImageFormat().writeImageToStream (image, sortie);
}

/** Frames of fixed states, painted whole and as a host would after a run of ticks (only what
    was marked dirty painted over the previous frame). */
int ecrireImages (const juce::File& dossier)
{
    dossier.createDirectory();
    for (const auto& c : cadres)
        for (const bool sombre : { false, true })
        {
            Editeur e (c.largeur, c.hauteur);
            korvane::theme::paletteCourante = sombre ? &korvane::theme::paletteSombre : &korvane::theme::paletteClaire;
            e.editeur->appliquerTheme (sombre);
            const auto base = juce::String (c.largeur) + "x" + juce::String (c.hauteur) + "-x"
                              + juce::String ((int) c.k) + (sombre ? "-sombre" : "-clair");

            auto image = nouvelleImage (*e.editeur, c.k);
            peindre (*e.editeur, image, c.k);
            ecrire (image, dossier.getChildFile (base + "-repos.png"));

            // playing: a run of ticks painted as they come, then the same state painted whole
            e.enLecture();
            peindre (*e.editeur, image, c.k);
            for (int i = 0; i < 40; ++i)
            {
                e.niveaux (-24.0f + (float) (i % 7) * 2.0f, -20.0f + (float) (i % 5) * 2.0f);
                const auto z = e.tic (true);
                peindre (*e.editeur, image, c.k, &z);
            }
            // fixed values so that both builds show the same moment
            vue (*e.editeur).angleBobine = -2.345;
            vue (*e.editeur).tempsBande = 754.3;
            vue (*e.editeur).niveauxVu = { -3.5f, 1.25f };
            e.niveaux (-30.0f, -30.0f);
            e.editeur->animer (vue (*e.editeur).horlogeMs); // dt 0: the lamps and counter key follow, nothing moves
            peindre (*e.editeur, image, c.k);
            ecrire (image, dossier.getChildFile (base + "-lecture.png"));

            // the same run again from a full paint, painted only where the ticks marked: must
            // equal what a full paint of the last state gives
            auto tics = nouvelleImage (*e.editeur, c.k);
            peindre (*e.editeur, tics, c.k);
            for (int i = 0; i < 40; ++i)
            {
                e.niveaux (-24.0f + (float) (i % 7) * 2.0f, -20.0f + (float) (i % 5) * 2.0f);
                const auto z = e.tic (true);
                peindre (*e.editeur, tics, c.k, &z);
            }
            auto entiere = nouvelleImage (*e.editeur, c.k);
            peindre (*e.editeur, entiere, c.k);
            ecrire (tics, dossier.getChildFile (base + "-tics.png"));
            ecrire (entiere, dossier.getChildFile (base + "-tics-entiere.png"));
        }
    korvane::theme::paletteCourante = &korvane::theme::paletteSombre;
    return 0;
}

/** Per file: pixels that differ and the largest channel difference (and where the first
    ones lie, when asked). */
int comparer (const juce::File& a, const juce::File& b, bool montrer, const juce::File& cartes)
{
    if (cartes != juce::File())
        cartes.createDirectory();
    int fichiers = 0, pareils = 0;
    for (const auto& fa : a.findChildFiles (juce::File::findFiles, false, "*.png"))
    {
        const auto fb = b.getChildFile (fa.getFileName());
        const auto ia = juce::ImageFileFormat::loadFrom (fa);
        const auto ib = juce::ImageFileFormat::loadFrom (fb);
        ++fichiers;
        if (! ia.isValid() || ! ib.isValid() || ia.getBounds() != ib.getBounds())
        {
            std::printf ("%-40s missing or other size\n", fa.getFileName().toRawUTF8());
            continue;
        }
        const juce::Image::BitmapData da (ia, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (ib, juce::Image::BitmapData::readOnly);
        long differents = 0, auDela8 = 0;
        int ecart = 0;
        juce::String ou;
        // the first image greyed and dimmed, each differing pixel in red as bright as its difference
        juce::Image carte (juce::Image::RGB, ia.getWidth(), ia.getHeight(), false);
        juce::Rectangle<int> boite;
        for (int y = 0; y < ia.getHeight(); ++y)
            for (int x = 0; x < ia.getWidth(); ++x)
            {
                const auto pa = da.getPixelColour (x, y), pb = db.getPixelColour (x, y);
                const int e = std::max ({ std::abs ((int) pa.getRed() - (int) pb.getRed()),
                                          std::abs ((int) pa.getGreen() - (int) pb.getGreen()),
                                          std::abs ((int) pa.getBlue() - (int) pb.getBlue()),
                                          std::abs ((int) pa.getAlpha() - (int) pb.getAlpha()) });
                if (e > 0 && ++differents <= 4 && montrer)
                    ou << "    (" << x << ", " << y << ") " << pa.toDisplayString (true) << " / "
                       << pb.toDisplayString (true) << "\n";
                auDela8 += e > 8 ? 1 : 0;
                if (e > 0)
                    boite = boite.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                            : boite.getUnion (juce::Rectangle<int> (x, y, 1, 1));
                ecart = std::max (ecart, e);
                const auto gris = (juce::uint8) (pa.getPerceivedBrightness() * 80.0f);
                carte.setPixelAt (x, y,
                                  e > 0 ? juce::Colour ((juce::uint8) std::min (255, 100 + 8 * e), 0, 0)
                                        : juce::Colour (gris, gris, gris));
            }
        const double total = (double) ia.getWidth() * ia.getHeight();
        pareils += differents == 0 ? 1 : 0;
        std::printf ("%-40s %8ld pixels differ (%.4f %%), %ld by more than 8, largest channel difference %d\n",
                     fa.getFileName().toRawUTF8(), differents, 100.0 * (double) differents / total, auDela8, ecart);
        std::printf ("%s", ou.toRawUTF8());
        if (montrer && differents > 0)
            std::printf ("    differences within %s\n", boite.toString().toRawUTF8());
        if (cartes != juce::File() && differents > 0)
            ecrire (carte, cartes.getChildFile (fa.getFileName()));
    }
    std::printf ("%d files, %d identical\n", fichiers, pareils);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray arguments (argv + 1, argc - 1);
    if (arguments[0] == "--images" && arguments.size() == 2)
        return ecrireImages (juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]));
    if (arguments[0] == "--comparer" && arguments.size() >= 3)
    {
        const auto ici = juce::File::getCurrentWorkingDirectory();
        const int carte = arguments.indexOf ("--carte");
        return comparer (ici.getChildFile (arguments[1]), ici.getChildFile (arguments[2]), arguments.contains ("--ou"),
                         carte > 0 && carte + 1 < arguments.size() ? ici.getChildFile (arguments[carte + 1])
                                                                   : juce::File());
    }

    if (arguments[0] == "--detail")
    {
        detailler (1500, 1700, 1.0f);
        detailler (640, 780, 2.0f);
        return 0;
    }
    if (arguments[0] == "--profil" && arguments.size() == 2)
    {
        for (const auto& c : cadres)
            if (arguments[1] == juce::String (c.largeur) + "x" + juce::String ((int) c.k))
                profiler (c.largeur, c.hauteur, c.k);
        return 0;
    }
    if (arguments.isEmpty())
    {
        for (const auto& c : cadres)
            mesurer (c.largeur, c.hauteur, c.k);
        return 0;
    }
    // any pixel scale at either size, e.g. 1500x1.5
    for (const auto& a : arguments)
        for (const auto& c : cadres)
            if (c.k == 1.0f && a.upToFirstOccurrenceOf ("x", false, false) == juce::String (c.largeur))
                mesurer (c.largeur, c.hauteur, a.fromFirstOccurrenceOf ("x", false, false).getFloatValue());
    return 0;
}
