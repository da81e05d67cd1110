#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "core/SorvettaProcessor.h"
#include "editor/ConstantesPanneau.h"
#include "editor/pixels/Compositeur.h"
#include "editor/Theme.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

/** The tape-machine window. A 1000 x 1060 design space is scaled into whatever size the
    host gives the window; the widgets are nested classes (editor/widgets/) placed on the
    scaled panel. No listener on the processor: a 33 ms timer polls what it shows.
    Members are in construction order; destruction runs them backwards, so the children
    outlive the tooltip window and the theme follower. */
class SorvettaEditor final : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit SorvettaEditor (SorvettaProcessor&);
    ~SorvettaEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    // The nested widgets, each in editor/widgets/<Name>.h.
    class Molette;
    class Poussoirs;
    class Interrupteur;
    class BoutonSurvole;
    class Onglet;
    class Pilule;
    class BoutonAuto;
    class Tiroir;

    //==============================================================================
    /** Shows the main controls and the "Passer au son 2.0" pill by sound version, then lays out. */
    void actualiserVisibilite();

    /** Design units to the editor's pixels. */
    juce::Rectangle<float> versEcran (juce::Rectangle<float> design) const;
    /** Where the panel lies: its scale and origin, and the device density it is rendered at. */
    const korvane::dessin::Placement& place() const noexcept { return compositeur.place(); }

    /** Installs the status-text callback in a widget's text hook. */
    void brancherTexte (std::function<void (const juce::String&)>& quandTexte);

    void appliquerTheme (bool sombre);
    void appliquerSon();
    void placerTiroir();
    void ouvrirTiroir (bool ouvert);
    /** Opens or closes the drawer at once, without its slide. */
    void ouvrirTiroirAussitot (bool ouvert);
    /** One animation step at this time of the millisecond counter (hi-res). */
    void animer (double maintenantMs);
    void reglerTexteSurvol (const juce::String& texte);

    /** What the status line shows now, and in which colour: the hover text, else the
        auto-calibration's message, else the hint with the latency in milliseconds. */
    std::pair<juce::String, juce::Colour> ligneStatut() const;

    /** The still panel (editor/Facade.cpp), its moving parts (editor/CoucheAnimee.cpp) and the
        image caches they draw from (editor/CachesEditeur.cpp). */
    void dessinerFacade (juce::Graphics&);
    void dessinerAnimation (juce::Graphics&);
    juce::Image& imageEnCache (int cle, const std::function<juce::Image()>& generateur);
    /** Bytes of pixels the editor's image caches hold, each shared image counted once. */
    size_t octetsEnCache() const;
    /** Bytes of the panel textures alone. */
    size_t octetsTextures() const;

    /** The parts and state of the editor as tests and benchmarks reach them
        (tests/editor/VueEditeur.h). */
    struct VueEssai;

private:
    //==============================================================================
    SorvettaProcessor& processeur;

    std::unique_ptr<Molette> molBande;
    std::unique_ptr<Molette> molCal;
    std::unique_ptr<Molette> molEntree;
    std::unique_ptr<Molette> molVitesse;
    std::unique_ptr<Molette> molSortie;
    std::unique_ptr<Poussoirs> poussoirs;
    std::unique_ptr<Onglet> onglet;
    std::unique_ptr<juce::Component> conteneurTiroir;
    std::unique_ptr<Tiroir> tiroir;
    std::unique_ptr<Pilule> piluleSon2;

    juce::LookAndFeel_V4 apparence;
    juce::TooltipWindow infobulles;
    korvane::theme::Suivi suivi;

    /** The panel textures, by key, made once and kept while the editor lives. */
    std::map<int, juce::Image> cacheImages;
    std::array<juce::Image, 6> imagesBobines;
    float echelleBobines = 0.0f;
    /** The pixels the editor composes itself: the still panel at device resolution, the
        reels' areas, the live meters; and where the panel lies. */
    korvane::dessin::Compositeur compositeur;
    juce::String messageProcesseur;
    juce::String texteSurvol;
    int compteurTicks = 0;
    int versionSon = 0;
    bool tiroirOuvert = false;
    float positionTiroir = 0.0f;
    double angleBobine = 0.0;
    double horlogeMs = 0.0;
    double tempsBande = 0.0;
    std::array<float, korvane::dessin::petitsVuVivants> niveauxVu { -24.0f, -24.0f };
    double angleDessine = -1.0;
    std::array<float, korvane::dessin::petitsVuVivants> vuDessines { -100.0f, -100.0f };
    int cleCompteur = -1;
    juce::Rectangle<int> rectEntete;
    juce::Rectangle<int> rectStatut;

    /** The steps of paint. */
    void dessinerFond (juce::Graphics&);
    void dessinerOmbrePanneau (juce::Graphics&);
    /** Renders the panel again when it is missing or the display's scale moved. */
    void rendreFacadeSiBesoin (juce::Graphics&);
    void dessinerCoucheAnimee (juce::Graphics&, bool loinDesCoins);
    /** The live meters laid by the compositor, where it draws them (editor/CoucheAnimee.cpp). */
    void dessinerVuMetres (juce::Graphics&);
    /** The big VU shows the louder channel. */
    float niveauGrandVu() const noexcept { return *std::max_element (niveauxVu.begin(), niveauxVu.end()); }
    void dessinerStatut (juce::Graphics&);

    /** The header strip: logo, then the subtitle if it fits whole. */
    void dessinerEnteteEtSousTitre (juce::Graphics&);
    void changerSon (int version);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvettaEditor)
};
