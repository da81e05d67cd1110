// Time to generate each procedural texture once, with the arguments the editor uses
// (reel images at pixel factor 1 and 2), to paint each widget once at design size, and the
// editor's first paint part by part (facade with its panel textures, reel images) with the
// cost of a resize once the first paint is done (textures, facade and reel images made again),
// and with the drawer open: the caches, a knob of the drawer turned, a reel's area over it.
//   bench_textures               the measurements (pin it: taskset -c 5)
//   bench_textures --profil N    N first paints at 1500 x 1700, for perf record
//   bench_textures --images DIR  the editor with the drawer open, closed again and reopened
//                                (sizes, scales, themes), to compare with bench_editeur --comparer

#include "core/SorvettaProcessor.h"
#include "editor/BobinesVivantes.h"
#include "editor/pixels/CacheImages.h"
#include "editor/ConstantesPanneau.h"
#include "editor/pixels/ImageSansAlpha.h"
#include "editor/Textures.h"
#include "editor/Theme.h"
#include "editor/widgets/Molette.h"
#include "editor/widgets/Poussoirs.h"
#include "editor/widgets/Tiroir.h"
#include "tests/editor/VueEditeur.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>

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

void peindre (juce::Component& c, float k = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * k),
                       juce::roundToInt ((float) c.getHeight() * k), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (k));
    c.paintEntireComponent (g, true);
}

/** An editor as the host's wrapper makes it, timer stopped. */
struct Editeur
{
    Editeur (int largeur, int hauteur)
    {
        editeur.reset (dynamic_cast<SorvettaEditor*> (processeur.createEditorIfNeeded()));
        editeur->stopTimer();
        editeur->setSize (largeur, hauteur);
    }
    ~Editeur() { processeur.editorBeingDeleted (editeur.get()); }

    SorvettaProcessor processeur;
    std::unique_ptr<SorvettaEditor> editeur;
};

/** The facade, rendered as the paint renders it, its textures with it. */
juce::Image rendreFacade (SorvettaEditor& e, float k)
{
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, juce::roundToInt ((float) e.place().rectPanneau.getWidth() * k)),
                       juce::jmax (1, juce::roundToInt ((float) e.place().rectPanneau.getHeight() * k)), true,
                       juce::NativeImageType());
    juce::Graphics gi (image);
    gi.addTransform (juce::AffineTransform::scale (k * e.place().echelle));
    e.dessinerFacade (gi);
    return image;
}

/** The nine panel textures with the facade's arguments. */
void genererTexturesPanneau()
{
    using namespace korvane::dessin;
    const auto brossee =
        [] (juce::Rectangle<float> zone, juce::uint32 a, juce::uint32 b, int graine, float grain, float reflet) {
        textureBrossee (zone, juce::Colour (a), juce::Colour (b), graine, grain, reflet);
    };
    brossee ({ 24, 0, 952, 116 }, 0xff383633, 0xff151413, 5, 1.5f, 0.45f);
    brossee ({ 24, 119, 952, 597 }, 0xffdddbd7, 0xffaeaba6, 11, 1.0f, 1.0f);
    brossee ({ 378, 552, 244, 32 }, 0xffeae8e4, 0xff98948e, 31, 1.3f, 1.2f);
    brossee ({ 24, 719, 952, 331 }, 0xffd4d1cb, 0xffa6a29c, 23, 1.0f, 0.8f);
    brossee ({ 36, 744, 300, 104 }, 0xff2e2c2a, 0xff0d0c0b, 53, 1.6f, 0.7f);
    texturePlaque ({ 0, 0, 24, 1060 }, 3);
    texturePlaque ({ 976, 0, 24, 1060 }, 7);
    textureRadiale (164.64f, 81);
    textureRadiale (109.76f, 83);
}

void tiroirOuvert (SorvettaEditor&, float k);

/** The first paint split into its parts, then what a resize costs once it is done. */
void premierePeinture (int largeur, int hauteur, float k)
{
    std::printf ("editor %d x %d, pixel scale %g:\n", largeur, hauteur, (double) k);
    mesurer ("  first paint", [&] {
        Editeur e (largeur, hauteur);
        peindre (*e.editeur, k);
    });
    Editeur e (largeur, hauteur);
    peindre (*e.editeur, k);
    const auto f = korvane::dessin::facteurPixels (k, e.editeur->place().echelle);
    mesurer ("    facade again, from the kept textures", [&] { rendreFacade (*e.editeur, k); });
    mesurer ("    of which the nine panel textures", genererTexturesPanneau);
    const auto facade = rendreFacade (*e.editeur, k);
    mesurer ("    then its RGB copy and corners",
             [&] { korvane::dessin::sansAlpha (facade, (int) k, juce::SoftwareImageType()); });
    mesurer ("    reel images", [&] {
        std::array<juce::Image, 6> images;
        float echelle = 0.0f;
        korvane::dessin::rafraichirImagesBobines (images, echelle, f);
    });
    const int autre = largeur > 1000 ? 1400 : 700;
    mesurer ("  resize, then paint", [&] {
        e.editeur->setSize (e.editeur->getWidth() == largeur ? autre : largeur, hauteur);
        peindre (*e.editeur, k);
    });
    if (e.editeur->getWidth() != largeur)
    {
        e.editeur->setSize (largeur, hauteur);
        peindre (*e.editeur, k);
    }
    std::printf ("  %-42s %8.1f MB\n", "image caches", (double) e.editeur->octetsEnCache() / (1024.0 * 1024.0));
    std::printf ("  %-42s %8.1f MB\n", "  of which the panel textures, kept",
                 (double) e.editeur->octetsTextures() / (1024.0 * 1024.0));
    tiroirOuvert (*e.editeur, k);
}

/** The editor painted where a host would: the areas marked dirty, into the last frame. */
void peindreZone (SorvettaEditor& ed, juce::Image& cible, float k, juce::Rectangle<int> zone)
{
    juce::Graphics g (cible);
    g.addTransform (juce::AffineTransform::scale (k));
    g.reduceClipRegion (zone);
    ed.paintEntireComponent (g, true);
}

/** The drawer opened (its slide run through), then what a knob turned in it and a reel's
    area over it cost to repaint, and the caches it leaves. */
void tiroirOuvert (SorvettaEditor& ed, float k)
{
    juce::Image cible (juce::Image::ARGB, juce::roundToInt ((float) ed.getWidth() * k),
                       juce::roundToInt ((float) ed.getHeight() * k), true);
    ed.ouvrirTiroir (true);
    for (int i = 0; i < 8; ++i)
        ed.timerCallback();
    peindreZone (ed, cible, k, ed.getLocalBounds());

    auto& molette = vue (ed).tiroir->molGrain;
    auto& grain = *vue (ed).processeur.parametres.getParameter ("grain");
    const auto zoneMolette = ed.getLocalArea (&molette, molette.getLocalBounds());
    int pas = 0;
    mesurer ("  drawer open: BIAS turned, repainted", [&] {
        grain.setValueNotifyingHost ((float) (++pas % 2) * 0.5f + 0.25f);
        peindreZone (ed, cible, k, zoneMolette);
    });
    // the left reel's repaint area where it overlaps the drawer
    const auto reel = ed.versEcran (korvane::dessin::zoneRepeinteBobine (0)).getSmallestIntegerContainer();
    const auto zoneBobine = reel.getIntersection (vue (ed).conteneurTiroir->getBounds());
    mesurer ("  drawer open: reel area over it, repainted", [&] { peindreZone (ed, cible, k, zoneBobine); });
    // what each step of a slide repaints
    mesurer ("  drawer open: its whole area, repainted",
             [&] { peindreZone (ed, cible, k, vue (ed).conteneurTiroir->getBounds()); });
    std::printf ("  %-42s %8.1f MB\n", "image caches, drawer open", (double) ed.octetsEnCache() / (1024.0 * 1024.0));
    ed.ouvrirTiroir (false);
    for (int i = 0; i < 8; ++i)
        ed.timerCallback();
    std::printf ("  %-42s %8.1f MB\n", "image caches, drawer closed again",
                 (double) ed.octetsEnCache() / (1024.0 * 1024.0));
}

/** Frames of the drawer's states: open, closed after its slide back, open again. */
int ecrireImagesTiroir (const juce::File& dossier)
{
    dossier.createDirectory();
    for (const auto& [largeur, hauteur, k] : { std::tuple { 640, 780, 1.0f }, std::tuple { 640, 780, 2.0f },
                                               std::tuple { 1500, 1700, 1.0f }, std::tuple { 1500, 1700, 2.0f } })
        for (const bool sombre : { false, true })
        {
            Editeur e (largeur, hauteur);
            korvane::theme::paletteCourante = sombre ? &korvane::theme::paletteSombre : &korvane::theme::paletteClaire;
            e.editeur->appliquerTheme (sombre);
            const auto base = juce::String (largeur) + "x" + juce::String (hauteur) + "-x" + juce::String ((int) k)
                              + (sombre ? "-sombre" : "-clair");
            juce::Image cible (juce::Image::ARGB, juce::roundToInt ((float) largeur * k),
                               juce::roundToInt ((float) hauteur * k), true);
            const auto etape = [&] (bool ouvrir, const char* nom) {
                e.editeur->ouvrirTiroir (ouvrir);
                for (int i = 0; i < 8; ++i)
                    e.editeur->timerCallback();
                // fixed values so that both builds show the same moment
                vue (*e.editeur).angleBobine = -2.345;
                vue (*e.editeur).niveauxVu = { -3.5f, 1.25f };
                e.editeur->animer (vue (*e.editeur).horlogeMs);
                peindreZone (*e.editeur, cible, k, e.editeur->getLocalBounds());
                auto fichier = dossier.getChildFile (base + nom);
                fichier.deleteFile();
                juce::FileOutputStream sortie (fichier);
                juce::PNGImageFormat().writeImageToStream (cible, sortie);
            };
            etape (true, "-tiroir-ouvert.png");
            etape (false, "-tiroir-ferme.png");
            etape (true, "-tiroir-rouvert.png");
        }
    korvane::theme::paletteCourante = &korvane::theme::paletteSombre;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    using namespace korvane::dessin;

    const juce::StringArray arguments (argv + 1, argc - 1);
    if (arguments[0] == "--images" && arguments.size() == 2)
        return ecrireImagesTiroir (juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]));
    if (arguments[0] == "--profil")
    {
        for (int i = 0; i < juce::jmax (1, arguments[1].getIntValue()); ++i)
        {
            Editeur e (1500, 1700);
            const auto t0 = juce::Time::getMillisecondCounterHiRes();
            peindre (*e.editeur);
            std::printf ("first paint %d: %.1f ms\n", i + 1, juce::Time::getMillisecondCounterHiRes() - t0);
        }
        return 0;
    }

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

    for (const auto& [largeur, hauteur, k] : { std::tuple { 640, 780, 1.0f }, std::tuple { 640, 780, 2.0f },
                                               std::tuple { 1500, 1700, 1.0f }, std::tuple { 1500, 1700, 2.0f } })
        premierePeinture (largeur, hauteur, k);
    return 0;
}
