// captures <output folder>: paints the editor into PNG files, as a window would show it.
#include "core/SorvettaProcessor.h"
#include "editor/SorvettaEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// One capture: the PNG's name, the editor's logical width and height, the device's pixel scale,
// the dark or light theme, the engine number handed to reglerMoteur, whether the drawer starts
// open, whether music runs first, and whether close-ups are written.
struct Reglage
{
    const char* nom;
    int largeur, hauteur;
    float pixels; // physical pixel scale of the device
    bool sombre;
    int son;
    bool tiroir;
    bool enMarche;
    bool details = false; // also write close-ups of the panel
};

/** The host's transport, playing. */
struct TeteQuiJoue final : juce::AudioPlayHead
{
    // Only the playing flag is set; every other field of the position stays empty.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setIsPlaying (true);
        return position;
    }
};

/** A second and a half of music through the processor, the editor's timer ticking in real
    time: the reels turn, the needles rise, the counter runs and the lamps light. */
void faireTourner (SorvettaProcessor& processeur, SorvettaEditor& editeur, TeteQuiJoue& tete)
{
    // The inner loop runs while n < 1584 (33 ms at 48 kHz), so each tick processes four 512-sample
    // blocks (n = 0, 512, 1024, 1536), 2048 samples in all.
    const double frequence = 48000.0;
    const int bloc = 512;
    processeur.setPlayHead (&tete);
    processeur.setRateAndBufferSizeDetails (frequence, bloc);
    processeur.prepareToPlay (frequence, bloc);
    juce::AudioBuffer<float> tampon (2, bloc);
    juce::MidiBuffer midi;
    double phase = 0.0;
    // 45 ticks with a 33 ms sleep each give about 1.5 s of wall time for the editor's animations.
    for (int tic = 0; tic < 45; ++tic)
    {
        for (int n = 0; n < 1584; n += bloc)
        {
            for (int i = 0; i < bloc; ++i)
            {
                // a chord around 0 VU, the right channel a little louder
                const double v =
                    0.12 * std::sin (phase) + 0.06 * std::sin (2.5 * phase) + 0.04 * std::sin (3.7 * phase);
                // The buffer is refilled for every block because processBlock works in place and
                // leaves its output in it.
                tampon.setSample (0, i, (float) v);
                tampon.setSample (1, i, (float) (1.6 * v));
                // The phase advances by 2π·220/48000 per sample, so the chord's partials sit at
                // 220, 550 and 814 Hz.
                phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / frequence;
            }
            processeur.processBlock (tampon, midi);
        }
        // No message loop runs here, so the editor's timer is called by hand after real time has
        // passed, as its own timer would be.
        juce::Thread::sleep (33);
        editeur.timerCallback();
    }
}

void ecrire (const juce::Image& image, const juce::File& dossier, const juce::String& nom)
{
    const auto fichier = dossier.getChildFile (nom + ".png");
    // JUCE's FileOutputStream writes after the end of a file that already exists, so the old
    // capture is removed first.
    fichier.deleteFile();
    juce::FileOutputStream sortie (fichier);
    juce::PNGImageFormat().writeImageToStream (image, sortie);
    // Each written path goes to standard output, one per line.
    std::printf ("%s\n", fichier.getFullPathName().toRawUTF8());
}

void capturer (const Reglage& r, const juce::File& dossier)
{
    SorvettaProcessor processeur;
    processeur.reglerMoteur (r.son);
    // The processor hands out the editor; this unique_ptr owns it until the function ends.
    std::unique_ptr<SorvettaEditor> editeur (dynamic_cast<SorvettaEditor*> (processeur.createEditorIfNeeded()));
    editeur->setSize (r.largeur, r.hauteur);
    editeur->appliquerTheme (r.sombre);
    editeur->appliquerSon();
    if (r.tiroir)
        editeur->ouvrirTiroirAussitot (true);
    TeteQuiJoue tete;
    if (r.enMarche)
        faireTourner (processeur, *editeur, tete);

    // The image is sized in physical pixels: 640×780 at a scale of 2.0 gives 1280×1560, cleared to
    // transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (r.largeur * r.pixels),
                       juce::roundToInt (r.hauteur * r.pixels), true);
    {
        // The Graphics lives in its own block, so all drawing into the image is finished before
        // ecrire reads it.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (r.pixels));
        editeur->paintEntireComponent (g, true);
    }
    ecrire (image, dossier, r.nom);

    if (r.details)
    {
        // close-ups of the panel, design rectangles
        const std::pair<const char*, juce::Rectangle<float>> details[] = {
            { "pont", { 24.0f, 0.0f, 500.0f, 130.0f } },        { "bobine-gauche", { 40.0f, 120.0f, 440.0f, 440.0f } },
            { "tetes", { 300.0f, 520.0f, 500.0f, 200.0f } },    { "face-basse", { 24.0f, 715.0f, 640.0f, 345.0f } },
            { "compteur", { 400.0f, 120.0f, 200.0f, 120.0f } },
        };
        for (const auto& [nom, zone] : details)
        {
            // The design rectangle is mapped to editor coordinates, scaled to physical pixels,
            // rounded outward to whole pixels and clipped to the image, so a zone that runs past
            // the edge still yields a valid crop.
            const auto pixels = (editeur->versEcran (zone) * r.pixels)
                                    .getSmallestIntegerContainer()
                                    .getIntersection (image.getBounds());
            ecrire (image.getClippedImage (pixels), dossier, juce::String (r.nom) + "-" + nom);
        }
    }
    // The processor is told before the unique_ptr destroys the editor, and the play head is unset
    // because tete is local to this call.
    processeur.editorBeingDeleted (editeur.get());
    processeur.setPlayHead (nullptr);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The folder is argv[1], or "captures", taken relative to the current directory.
    const juce::File dossier (juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "captures"));
    dossier.createDirectory();

    // Fields in Reglage's order; only "detail" sets the last field, the close-ups.
    const Reglage reglages[] = {
        { "ouverture-sombre-son2", 640, 780, 1.0f, true, 2, false, false },
        { "ouverture-clair-son2", 640, 780, 1.0f, false, 2, false, false },
        { "ouverture-sombre-son1", 640, 780, 1.0f, true, 1, false, false },
        { "ouverture-clair-son1", 640, 780, 1.0f, false, 1, false, false },
        { "ouverture-sombre-tiroir", 640, 780, 1.0f, true, 2, true, false },
        { "ouverture-clair-tiroir-son1", 640, 780, 1.0f, false, 1, true, false },
        { "maximum-sombre-son2", 1500, 1700, 1.0f, true, 2, false, false },
        { "maximum-clair-son1-tiroir", 1500, 1700, 1.0f, false, 1, true, false },
        { "minimum-sombre-son2", 460, 560, 1.0f, true, 2, false, false },
        { "minimum-clair-son1-tiroir", 460, 560, 1.0f, false, 1, true, false },
        { "ouverture-retina-son2", 640, 780, 2.0f, true, 2, false, false },
        { "en-marche-sombre", 640, 780, 1.0f, true, 2, false, true },
        { "en-marche-clair-son1", 640, 780, 1.0f, false, 1, false, true },
        { "en-marche-maximum", 1500, 1700, 1.0f, true, 1, false, true },
        { "detail", 1500, 1700, 2.0f, true, 1, false, true, true },
    };
    for (const auto& r : reglages)
        capturer (r, dossier);
    return 0;
}
