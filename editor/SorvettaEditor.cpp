/*
 * Plugin editor that builds the knobs, monitor buttons, sliding drawer, tab and pill, binds them
 * to the processor's parameters, and lays them out over a panel scaled from a 1000 × 1060 design.
 * The static facade is rendered into an image through the compositor whenever size, display scale
 * or sound version changes. Reels, meters and the counter are repainted area by area on top of it.
 * A 33 ms timer runs the theme check, follows sound-version changes, eases the drawer, advances
 * the animation and polls the processor's message. Hover texts reach the status line through
 * brancherTexte.
 */
#include "editor/SorvettaEditor.h"

#include "editor/BobinesVivantes.h"
#include "editor/ConstantesPanneau.h"
#include "editor/Marque.h"
#include "editor/Polices.h"
#include "editor/Primitives.h"
#include "editor/TextesValeurs.h"
#include "editor/widgets/BoutonAuto.h"
#include "editor/widgets/Interrupteur.h"
#include "editor/widgets/Molette.h"
#include "editor/widgets/Onglet.h"
#include "editor/widgets/Pilule.h"
#include "editor/widgets/Poussoirs.h"
#include "editor/widgets/Tiroir.h"

#include <cmath>
#include <iterator>

using korvane::parametres::Parametre;
using korvane::parametres::trouver;
using korvane::textes::texteUtf8;
namespace textes = korvane::textes;
namespace theme = korvane::theme;
using namespace korvane::dessin;

namespace
{
// Tooltip texts as UTF-8 byte strings, turned into juce::String by texteUtf8 when they are
// attached.
const char* const bulleBande =
    u8"TAPE : la formule de bande. 250 : l'ancienne, elle sature tôt, la plus grasse. 456 : la classique, grave généreux. 900 : grave plus serré, aigus plus ouverts. GP9 : la plus grande marge, la plus propre.";
const char* const bulleCal =
    u8"CAL : le niveau de calibrage. Plus haut, la bande sature plus tôt (moins de marge, moins de souffle), sans changer le volume.";
const char* const bulleSortie = u8"OUTPUT : le volume de sortie, de \u221212 à +24 dB. Double-clic : 0 dB.";
const char* const bulleEcoute =
    u8"MONITOR : ce que tu écoutes. REPRO : la tête de lecture, toute la couleur de la bande. SYNC : la tête d'enregistrement, un peu moins d'aigus. INPUT : l'électronique seule, sans la bande. THRU : contourné.";
const char* const bulleGrain =
    u8"BIAS : la polarisation de la bande. 0 : sur-polarisée, très propre, aigus plus doux. 100 : sous-polarisée, le grain s'entend même à bas niveau.";
const char* const bullePleurage =
    u8"Wow & Flutter : la vitesse de la bande flotte un peu (la hauteur ondule). 20 % = machine de studio, 100 % = vieille cassette.";
const char* const bulleBruit =
    u8"NOISE : le souffle de la bande (il dépend de la bande, de CAL et de la vitesse). Éteint au départ.";
const char* const bulleLien =
    u8"LINK : la sortie baisse quand INPUT monte. Le volume reste le même, seule la couleur de la bande change.";
const char* const bulleSon =
    u8"SON : 2.0 = le magnétophone multipiste. 1.1 = le son d'avant (les projets enregistrés avant la 2.0 le gardent).";
const char* const bulleOnglet = u8"Ouvre le tiroir : BIAS, Wow & Flutter, NOISE, LINK, AUTO et le choix du son.";
const char* const bullePilule =
    u8"Ce projet a été enregistré avant la 2.0 (quand le plugin s'appelait Sorvetta) : il garde le son de la 1.1. Clique pour passer au nouveau son (tu peux revenir en arrière dans le tiroir OPEN).";

const char* const bulleVitesse11 =
    u8"IPS (son 1.1) : 15 ips, plus de rondeur dans le grave ; 30 ips, bosse plus haute, aigus plus précis.";
const char* const bulleVitesse =
    u8"IPS : la vitesse de la bande. 7.5 : grave rond (bosse vers 40 Hz), aigus doux. 15 : bosse vers 55 Hz, le son classique. 30 : bosse vers 105 Hz, aigus plus nets. OFF : la machine est contournée.";
const char* const bulleEntree11 =
    u8"INPUT (le Drive de la 1.1) : à quel point le son pousse la bande. Le volume reste le même. Double-clic : 0 dB.";
const char* const bulleEntree =
    u8"INPUT : le niveau qui entre sur la bande. Pousse-le pour faire saturer la bande (crêtes tassées, harmoniques). Avec LINK (dans le tiroir), le volume ne monte pas : seule la couleur change. Double-clic : 0 dB.";

// The drawer moves this fraction of its travel per tick. 1/0.1333 is 7.5, so opening or closing
// takes 8 ticks, about 264 ms.
constexpr float pasTiroir = 0.13333334f;
constexpr double deuxPi = juce::MathConstants<double>::twoPi;

/** The hint's latency in whole milliseconds, 5 before the first preparation. */
int latenceMs (const SorvettaProcessor& p)
{
    // The latency is divided by the sample rate, so it is taken as a count of samples. For
    // example, 240 samples at 48 kHz gives 5 ms.
    const double frequence = p.getSampleRate();
    const double ms = frequence > 0.0 ? p.latenceMagnetophone() * 1000.0 / frequence : 5.0;
    return (int) std::round (ms);
}
} // namespace

//==============================================================================
SorvettaEditor::SorvettaEditor (SorvettaProcessor& p)
    : juce::AudioProcessorEditor (p),
      processeur (p),
      apparence (juce::LookAndFeel_V4::getDarkColourScheme()),
      infobulles (this, 500),
      suivi ([this] (bool sombre) { appliquerTheme (sombre); }),
      compositeur (disquesBobines())
{
    auto& etat = processeur.parametres;
    // parametre looks up a parameter by its id in the processor's state.
    auto parametre = [&etat] (Parametre id) -> juce::RangedAudioParameter& { return trouver (etat, id); };

    // Labels and values pair up by position: −12, 0, +12 and +24 dB.
    const juce::StringArray etiquettesDb { texteUtf8 (u8"\u221212"), "0", "+12", "+24" };
    const std::vector<float> valeursDb { -12.0f, 0.0f, 12.0f, 24.0f };

    molBande = std::make_unique<Molette> ("TAPE", Molette::Mode::crans, false);
    molCal = std::make_unique<Molette> ("CAL", Molette::Mode::crans, false);
    molEntree = std::make_unique<Molette> ("INPUT", Molette::Mode::continu, false);
    molSortie = std::make_unique<Molette> ("OUTPUT", Molette::Mode::continu, false);
    // The IPS knob is not attached here. appliquerSon, called at the end of the constructor,
    // attaches it to the parameter that fits the sound version.
    molVitesse = std::make_unique<Molette> ("IPS", Molette::Mode::crans, false);

    juce::StringArray etiquettesCal;
    // One label per choice of the cal parameter.
    for (int i = 0; i < korvane::parametres::nombreChoix (Parametre::cal); ++i)
        etiquettesCal.add (textes::niveauCal (i));

    molBande->attacher (parametre (Parametre::bande), korvane::parametres::textesChoix (Parametre::bande), {}, 0.0f);
    molCal->attacher (parametre (Parametre::cal), etiquettesCal, {}, 0.0f);
    molEntree->attacher (parametre (Parametre::drive), etiquettesDb, valeursDb, 6.0f);
    molSortie->attacher (parametre (Parametre::output), etiquettesDb, valeursDb, 6.0f);

    molBande->texteValeur = [this] (float v) { return textes::texteBande (processeur, v); };
    molCal->texteValeur = [this] (float v) { return textes::texteCal (processeur, v); };
    molEntree->texteValeur = [this] (float v) { return textes::texteEntree (processeur, v); };
    molSortie->texteValeur = [] (float v) { return textes::texteSortie (v); };
    molVitesse->texteValeur = [this] (float v) { return textes::texteVitesse (processeur, v); };

    poussoirs = std::make_unique<Poussoirs> (parametre (Parametre::ecoute));
    // Sends the parameter's current value to the monitor buttons, so they start out showing the
    // stored value.
    poussoirs->attachement.sendInitialUpdate();

    molBande->setTooltip (texteUtf8 (bulleBande));
    molCal->setTooltip (texteUtf8 (bulleCal));
    molSortie->setTooltip (texteUtf8 (bulleSortie));
    poussoirs->setTooltip (texteUtf8 (bulleEcoute));

    // Each main knob sends its hover text to the status line.
    for (auto* m : { molBande.get(), molCal.get(), molEntree.get(), molSortie.get(), molVitesse.get() })
    {
        brancherTexte (m->quandTexte);
        addAndMakeVisible (*m);
    }

    brancherTexte (poussoirs->quandTexte);
    addAndMakeVisible (*poussoirs);

    conteneurTiroir = std::make_unique<juce::Component>();
    // The container takes no clicks itself but its children do, so clicks on its empty parts fall
    // through to what lies behind.
    conteneurTiroir->setInterceptsMouseClicks (false, true);
    // Added hidden. placerTiroir shows it once the drawer is out.
    addChildComponent (*conteneurTiroir);

    tiroir = std::make_unique<Tiroir> (processeur);
    conteneurTiroir->addAndMakeVisible (*tiroir);

    // relier wires one drawer control: hover text, value text and tooltip. It is generic, so knobs
    // and switches alike go through it.
    auto relier = [this] (auto& controle, auto texteValeur, const char* bulle) {
        brancherTexte (controle.quandTexte);
        controle.texteValeur = texteValeur;
        controle.setTooltip (texteUtf8 (bulle));
    };
    relier (
        tiroir->molGrain, [] (float v) { return textes::texteGrain (v); }, bulleGrain);
    relier (
        tiroir->molPleurage, [] (float v) { return textes::textePleurage (v); }, bullePleurage);
    relier (
        tiroir->intBruit, [] (bool v) { return textes::texteBruit (v); }, bulleBruit);
    relier (
        tiroir->intLien, [] (bool v) { return textes::texteLien (v); }, bulleLien);
    relier (
        tiroir->intSon, [] (bool v) { return textes::texteSon (v); }, bulleSon);

    // The sound switch changes the engine version rather than a parameter: version 2 when on, 1
    // when off.
    tiroir->intSon.quandChange = [this] (bool son2) { changerSon (son2 ? 2 : 1); };
    // Clicking AUTO repaints the status line at once instead of waiting for the next poll.
    tiroir->boutonAuto->quandClic = [this] { repaint (rectStatut); };

    onglet = std::make_unique<Onglet>();
    onglet->setTooltip (texteUtf8 (bulleOnglet));
    onglet->quandClic = [this] { ouvrirTiroir (! tiroirOuvert); };
    addAndMakeVisible (*onglet);

    piluleSon2 = std::make_unique<Pilule> (texteUtf8 (u8"Passer au son 2.0"));
    piluleSon2->setTooltip (texteUtf8 (bullePilule));
    piluleSon2->quandClic = [this] { changerSon (2); };
    addChildComponent (*piluleSon2);

    // every pixel is painted opaque (the background, then the panel): whatever holds the
    // editor need not paint under it on each repaint
    setOpaque (true);
    setResizable (true, true);
    setResizeLimits (460, 560, 1500, 1700);
    setSize (640, 780);

    infobulles.setLookAndFeel (&apparence);

    // Order matters. The theme is set first. appliquerSon then attaches the IPS knob and sets
    // which controls are enabled. actualiserVisibilite lays everything out.
    appliquerTheme (suivi.dernierSombre);
    appliquerSon();
    actualiserVisibilite();

    // The clock is set just before the first animer call, so that first step has a dt of about
    // zero.
    horlogeMs = juce::Time::getMillisecondCounterHiRes();
    animer (horlogeMs);
    // About 30 ticks per second.
    startTimer (33);
}

SorvettaEditor::~SorvettaEditor()
{
    // The timer stops first, so no tick runs while members are being destroyed. The tooltip
    // window's look-and-feel is cleared while apparence still exists.
    stopTimer();
    infobulles.setLookAndFeel (nullptr);
}

//==============================================================================
void SorvettaEditor::resized()
{
    // 12 pixels of margin on every side.
    const int largeur = juce::jmax (0, getWidth() - 24);
    const int hauteur = juce::jmax (0, getHeight() - 24);

    // The scale fits the 1000 × 1060 design into what remains after 79 pixels for the header and
    // status line, with a floor of 0.1. At the default 640 × 780: width gives 616/1000 = 0.616,
    // height gives 677/1060 ≈ 0.639, so s = 0.616.
    const float s = juce::jmax (0.1f, juce::jmin ((float) (hauteur - 79) / 1060.0f, (float) largeur / 1000.0f));

    // At s = 0.616 the panel is 616 × 653 pixels. x centres it horizontally, giving x = 12. haut
    // splits the spare height evenly: (677 − 653)/2 = 12.
    const int f = juce::roundToInt (1000.0f * s);
    const int g = juce::roundToInt (1060.0f * s);
    const int x = largeur / 2 - f / 2 + 12;
    const int haut = juce::jmax (0, (hauteur - 79 - g) / 2);

    // The header is 34 pixels high at haut + 12. The panel starts at haut + 52. The status line
    // sits 4 pixels below the panel.
    rectEntete = { x, haut + 12, f, 34 };
    rectStatut = { x, haut + 52 + g + 4, f, 20 };
    auto place = compositeur.place();
    place.echelle = s;
    place.rectPanneau = { x, haut + 52, f, g };
    place.origine = { (float) x, (float) (haut + 52) };
    compositeur.placer (place);
    // A new size invalidates the rendered facade.
    compositeur.oublierFacade();

    // These guards let resized run before every child exists.
    if (piluleSon2 != nullptr)
        piluleSon2->setBounds (rectEntete.getRight() - 150, rectEntete.getY() + (34 - 26) / 2, 150, 26);

    if (molBande == nullptr || tiroir == nullptr)
        return;

    // placer rounds each edge rather than the size, so neighbouring controls meet without gaps or
    // overlaps. At s = 0.616 with origin x 12, design x 10 and width 10 give edges 18.16 and
    // 24.32, which become 18 and 24.
    auto placer = [&place] (juce::Component& enfant, juce::Rectangle<float> r) {
        const float echelle = place.echelle;
        const float px = r.getX() * echelle + place.origine.x;
        const float py = r.getY() * echelle + place.origine.y;
        const int gauche = juce::roundToInt (px);
        const int dessus = juce::roundToInt (py);
        const int droite = juce::roundToInt (px + r.getWidth() * echelle);
        const int dessous = juce::roundToInt (py + r.getHeight() * echelle);
        enfant.setBounds (gauche, dessus, droite - gauche, dessous - dessus);
    };

    placer (*molBande, rectBande);
    placer (*molCal, rectCal);
    placer (*molEntree, rectEntree);
    placer (*molSortie, rectSortie);
    placer (*molVitesse, rectVitesse);
    placer (*poussoirs, rectEcoute);
    placer (*onglet, rectOnglet);
    placer (*conteneurTiroir, rectTiroir);

    // The drawer's bounds depend on the container's new size.
    placerTiroir();
}

void SorvettaEditor::actualiserVisibilite()
{
    for (juce::Component* c :
         std::initializer_list<juce::Component*> { molBande.get(), molCal.get(), molEntree.get(), molSortie.get(),
                                                   molVitesse.get(), poussoirs.get(), onglet.get() })
        c->setVisible (true);

    // The pill shows only for projects on engine version 1.
    piluleSon2->setVisible (processeur.versionMoteur() == 1);

    resized();
    placerTiroir();
    repaint();
}

juce::Rectangle<float> SorvettaEditor::versEcran (juce::Rectangle<float> r) const
{
    const auto& p = place();
    // The same design-to-pixel mapping as placer, without rounding.
    return { r.getX() * p.echelle + p.origine.x, r.getY() * p.echelle + p.origine.y, r.getWidth() * p.echelle,
             r.getHeight() * p.echelle };
}

void SorvettaEditor::brancherTexte (std::function<void (const juce::String&)>& quandTexte)
{
    // Every hover text goes through reglerTexteSurvol, which repaints only when the text changes.
    quandTexte = [this] (const juce::String& texte) { reglerTexteSurvol (texte); };
}

//==============================================================================
void SorvettaEditor::appliquerTheme (bool sombre)
{
    theme::appliquerPalette (sombre, apparence);
    // Makes the tooltip window redraw with the new palette.
    infobulles.sendLookAndFeelChange();
    repaint();
}

void SorvettaEditor::appliquerSon()
{
    // Records the version, so timerCallback can notice when the processor's version changes. Any
    // version other than 1 counts as the current sound.
    versionSon = processeur.versionMoteur();
    const bool actuel = versionSon != 1;

    auto& etat = processeur.parametres;
    if (actuel)
    {
        // The IPS knob is attached to a different parameter per version: ips with four choices for
        // the current sound, vitesse with two for 1.1.
        molVitesse->attacher (trouver (etat, Parametre::ips), { "OFF", "7.5", "15", "30" }, {}, 0.0f);
        molVitesse->setTooltip (texteUtf8 (bulleVitesse));
        molEntree->setTooltip (texteUtf8 (bulleEntree));
    }
    else
    {
        molVitesse->attacher (trouver (etat, Parametre::vitesse), { "15", "30" }, {}, 0.0f);
        molVitesse->setTooltip (texteUtf8 (bulleVitesse11));
        molEntree->setTooltip (texteUtf8 (bulleEntree11));
    }

    // TAPE, CAL, the monitor buttons, NOISE and LINK are disabled under the 1.1 sound.
    molBande->activer (actuel);
    molCal->activer (actuel);

    poussoirs->activer (actuel);

    tiroir->intBruit.activer (actuel);
    tiroir->intLien.activer (actuel);

    // The switch's display is updated only when it differs from the version.
    if (tiroir->intSon.etat != actuel)
    {
        tiroir->intSon.etat = actuel;
        tiroir->intSon.repaint();
    }

    piluleSon2->setVisible (versionSon == 1);

    // Forces the facade to be rendered again, then lays out and repaints.
    compositeur.oublierFacade();
    resized();
    repaint();
}

void SorvettaEditor::changerSon (int version)
{
    // Sets the engine, then tells the host that non-parameter state has changed, then brings the
    // editor into line.
    processeur.reglerMoteur (version);
    processeur.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    appliquerSon();
}

void SorvettaEditor::reglerTexteSurvol (const juce::String& texte)
{
    // Repeated identical texts cause no repaint.
    if (texte == texteSurvol)
        return;
    texteSurvol = texte;
    repaint (rectStatut);
}

//==============================================================================
void SorvettaEditor::timerCallback()
{
    // Every 30 ticks, about a second, the system's dark-mode state goes to suivi, which was built
    // with appliquerTheme as its callback.
    if (++compteurTicks >= 30)
    {
        compteurTicks = 0;
        suivi.verifier (theme::estSombre());
    }

    // Picks up version changes made outside this editor.
    if (processeur.versionMoteur() != versionSon)
        appliquerSon();

    const float cible = tiroirOuvert ? 1.0f : 0.0f;
    if (positionTiroir != cible)
    {
        // Steps by pasTiroir towards the target without overshooting it.
        positionTiroir = positionTiroir < cible ? juce::jmin (cible, positionTiroir + pasTiroir)
                                                : juce::jmax (cible, positionTiroir - pasTiroir);
        placerTiroir();
    }

    animer (juce::Time::getMillisecondCounterHiRes());

    tiroir->boutonAuto->rafraichir();

    // The processor's message is polled, and the status line is repainted only when it changes.
    const auto message = processeur.reglageAuto.lireMessage();
    if (message != messageProcesseur)
    {
        messageProcesseur = message;
        repaint (rectStatut);
    }
}

void SorvettaEditor::placerTiroir()
{
    if (tiroir == nullptr || conteneurTiroir == nullptr)
        return;

    // The drawer's top follows a smoothstep of b: y = (1 − (3 − 2b)b²)·h, so the motion starts and
    // ends slowly. At b = 0 the drawer sits fully below the container, at b = 0.5 it is half out,
    // and at b = 1 it is at the top.
    const float b = juce::jlimit (0.0f, 1.0f, positionTiroir);
    const int largeur = conteneurTiroir->getWidth();
    const int hauteur = conteneurTiroir->getHeight();

    tiroir->setBounds (0, juce::roundToInt ((1.0f - (3.0f - 2.0f * b) * b * b) * (float) hauteur), largeur, hauteur);
    // Below 0.1 % open the container is hidden and the drawer frees its cached images.
    conteneurTiroir->setVisible (b > 0.001f);
    if (! conteneurTiroir->isVisible())
        tiroir->libererImages();

    if (onglet != nullptr && onglet->ouvert != tiroirOuvert)
    {
        onglet->ouvert = tiroirOuvert;
        onglet->repaint();
    }
}

void SorvettaEditor::ouvrirTiroir (bool ouvert)
{
    // Sets only the target; the timer moves the drawer there.
    tiroirOuvert = ouvert;
    placerTiroir();
}

void SorvettaEditor::ouvrirTiroirAussitot (bool ouvert)
{
    // Jumps straight to the end position with no easing.
    tiroirOuvert = ouvert;
    positionTiroir = ouvert ? 1.0f : 0.0f;
    placerTiroir();
}

void SorvettaEditor::animer (double maintenantMs)
{
    // dt is limited to 0..0.2 s, so a stall cannot make the reels jump far.
    const double dt = juce::jlimit (0.0, 0.2, (maintenantMs - horlogeMs) / 1000.0);
    horlogeMs = maintenantMs;

    // a is the fraction of the remaining distance the meters cover per step, reaching 1 when dt is
    // 0.3 s or more. At 33 ms it is about 11 %.
    const double a = juce::jlimit (0.0, 1.0, dt / 0.3);
    const float niveaux[] = { processeur.niveauCanal (false), processeur.niveauCanal (true) };
    static_assert (std::size (niveaux) == petitsVuVivants, "a live meter per channel");

    // At rest means the transport is stopped and every channel is at −60 or below. The meters then
    // sink towards −40, and the reels and tape time stop.
    const bool auRepos =
        ! processeur.transportEnLecture()
        && std::none_of (std::begin (niveaux), std::end (niveaux), [] (float n) { return n > -60.0f; });
    if (auRepos)
    {
        for (auto& v : niveauxVu)
            v = (float) (v + (-40.0f - v) * a);
    }
    else
    {
        const double ips = processeur.vitesseBande();
        if (ips > 0.0)
        {
            // The angle decreases by one full turn per second at 30 ips, and proportionally less
            // at lower speeds. fmod keeps it within one turn.
            angleBobine = std::fmod (angleBobine - (ips / 30.0) * dt * deuxPi, deuxPi);
            tempsBande += dt;
        }

        for (size_t i = 0; i < niveauxVu.size(); ++i)
        {
            // A meter's target is the level plus 18, limited to −40..+6. A level of −18 reads 0,
            // and −30 reads −12.
            const float cibleVu = juce::jlimit (-40.0f, 6.0f, niveaux[i] + 18.0f);
            niveauxVu[i] = (float) (niveauxVu[i] + (cibleVu - niveauxVu[i]) * a);
        }
    }

    // Both reel areas are repainted only when the angle has moved more than 0.0001 rad since it
    // was last drawn.
    if (std::abs (angleBobine - angleDessine) > 0.0001)
    {
        angleDessine = angleBobine;
        for (int i = 0; i < 2; ++i)
            repaint (place().versEcran (zoneRepeinteBobine (i)));
    }

    // The small and large meters are repainted when any level has moved more than 0.02 from what
    // was last drawn.
    bool vuBouges = false;
    for (size_t i = 0; i < niveauxVu.size(); ++i)
        vuBouges = vuBouges || std::abs (niveauxVu[i] - vuDessines[i]) > 0.02f;
    if (vuBouges)
    {
        vuDessines = niveauxVu;
        repaint (place().versEcran (zonePetitsVuVivants()));
        repaint (place().versEcran (zoneGrandVu()));
    }

    const double ips = processeur.vitesseBande();
    // The key packs whole seconds of tape time, speed in half-ips steps and play state, and the
    // counter and lights repaint only when it changes. For 3.4 s at 15 ips while playing: 64·3 +
    // 2·30 + 1 = 253.
    const int cle = 64 * (int) std::floor (tempsBande) + 2 * juce::roundToInt (2.0 * ips)
                    + (processeur.transportEnLecture() ? 1 : 0);
    if (cle != cleCompteur)
    {
        cleCompteur = cle;
        repaint (place().versEcran (zoneCompteurEtVoyants));
    }
}

//==============================================================================
void SorvettaEditor::paint (juce::Graphics& g)
{
    // A tick repaints areas inside the panel, away from its rounded corners: there the
    // facade is opaque and covers the background, and the header, the shadow ring and the
    // status line, all outside, are skipped whole rather than clipped away.
    const auto bornes = g.getClipBounds();
    const auto& rectPanneau = place().rectPanneau;
    // coin is the rounded-corner radius, 16·s, plus 10 pixels of margin. The clip counts as far
    // from the corners if it fits inside the panel shrunk by coin along either axis.
    const int coin = (int) std::ceil (place().echelle * 16.0f) + 10;
    const bool loinDesCoins =
        rectPanneau.reduced (coin, 0).contains (bornes) || rectPanneau.reduced (0, coin).contains (bornes);

    // The background is drawn near the corners or before a facade exists. Otherwise the opaque
    // facade covers it.
    if (! loinDesCoins || ! compositeur.facade().isValid())
        dessinerFond (g);
    if (g.clipRegionIntersects (rectEntete))
        dessinerEnteteEtSousTitre (g);
    if (! loinDesCoins)
        dessinerOmbrePanneau (g);
    // The facade must be ready before poserPanneau places it, and the meters and moving layer are
    // drawn over it.
    rendreFacadeSiBesoin (g);
    compositeur.poserPanneau (g);
    dessinerVuMetres (g);
    dessinerCoucheAnimee (g, loinDesCoins);
    if (g.clipRegionIntersects (rectStatut))
        dessinerStatut (g);
}

void SorvettaEditor::dessinerFond (juce::Graphics& g)
{
    g.fillAll (theme::paletteActive().fond);
}

void SorvettaEditor::dessinerOmbrePanneau (juce::Graphics& g)
{
    // Soft shadow ring around the panel, fading outward and falling slightly. It reaches
    // inside the panel's bounds only in the rounded corners, where the facade is transparent.
    for (int i = 1; i <= 8; ++i)
    {
        // Eight 1-pixel rings, with alpha falling from 0.05·8/9 to 0.05·1/9 as they widen, each
        // shifted 0.4 pixels further down.
        g.setColour (theme::noir.withAlpha ((1.0f - (float) i / 9.0f) * 0.05f));
        const auto anneau = place().rectPanneau.toFloat().expanded ((float) i).translated (0.0f, 0.4f * (float) i);
        g.drawRoundedRectangle (anneau, place().echelle * 16.0f + (float) i, 1.0f);
    }
}

void SorvettaEditor::rendreFacadeSiBesoin (juce::Graphics& g)
{
    // The static panel, rendered once per size, sound version and display scale.
    const float k = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    auto place = compositeur.place();
    // An existing facade is reused when k is within 0.01 of the one it was rendered at.
    if (compositeur.facade().isValid() && std::abs (place.echellePixels - k) <= 0.01f)
        return;
    place.echellePixels = k;
    compositeur.placer (place);
    compositeur.oublierFacade();
    // The image is sized in physical pixels, and the transform maps design units straight onto
    // them.
    juce::Image rendue (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) place.rectPanneau.getWidth() * k)),
                        juce::jmax (1, juce::roundToInt ((float) place.rectPanneau.getHeight() * k)), true);
    {
        juce::Graphics gi (rendue);
        gi.addTransform (juce::AffineTransform::scale (k * place.echelle));
        dessinerFacade (gi);
    }
    compositeur.garderFacade (std::move (rendue), g);
}

void SorvettaEditor::dessinerCoucheAnimee (juce::Graphics& g, bool loinDesCoins)
{
    // The moving parts, clipped to the panel's rounded corners. Away from the corners that
    // clip changes no pixel, and leaving it out keeps the exact list of dirty areas, which
    // the moving layer tests its parts against.
    juce::Graphics::ScopedSaveState etatSauve (g);
    if (! loinDesCoins)
    {
        juce::Path coins;
        coins.addRoundedRectangle (place().rectPanneau.toFloat(), place().echelle * 16.0f);
        g.reduceClipRegion (coins);
    }
    // Maps design units to editor pixels, the same mapping as versEcran.
    g.addTransform (juce::AffineTransform::scale (place().echelle).translated (place().origine));
    dessinerAnimation (g);
}

void SorvettaEditor::dessinerStatut (juce::Graphics& g)
{
    g.setFont (korvane::dessin::construirePolice ({}, juce::Font::plain, 11.0f));
    const auto [texte, couleur] = ligneStatut();
    g.setColour (couleur);
    // One line, squeezed down to 80 % width before it is cut short.
    g.drawFittedText (texte, rectStatut, juce::Justification::centredLeft, 1, 0.8f);
}

void SorvettaEditor::dessinerEnteteEtSousTitre (juce::Graphics& g)
{
    const auto& palette = theme::paletteActive();
    // logo, then the subtitle if it fits whole
    const auto largeurLogo = (int) korvane::dessin::dessinerEntete (
        &g, { (float) rectEntete.getX(), (float) rectEntete.getCentreY() }, 14.0f, palette.titre);
    // The subtitle starts 14 pixels after the logo. When the pill shows, the subtitle must end 10
    // pixels before it, and if the logo already reaches that limit the width left is 0.
    int x0 = rectEntete.getX() + 14 + largeurLogo;
    int disponible = juce::jmax (0, rectEntete.getRight() - x0);
    if (piluleSon2 != nullptr && piluleSon2->isVisible())
    {
        const int limite = piluleSon2->getX() - 10;
        x0 = juce::jmin (x0, limite);
        disponible = limite - x0;
    }

    const auto policeSousTitre = korvane::dessin::construirePolice ({}, juce::Font::plain, 12.0f);
    const auto sousTitre = versionSon == 1 ? juce::String ("ce projet garde le son de la 1.1")
                                           : texteUtf8 (u8"le magnétophone multipiste");
    g.setColour (palette.texteDiscret);
    g.setFont (policeSousTitre);
    // The subtitle is drawn only if it fits whole; it is never truncated.
    if ((float) disponible >= policeSousTitre.getStringWidthFloat (sousTitre))
        g.drawText (sousTitre, juce::Rectangle<int> (x0, rectEntete.getY(), disponible, rectEntete.getHeight()),
                    juce::Justification::centredLeft, false);
}

std::pair<juce::String, juce::Colour> SorvettaEditor::ligneStatut() const
{
    const auto& palette = theme::paletteActive();
    // Priority order: the hover text, then the processor's message, then the default hint with the
    // latency.
    if (texteSurvol.isNotEmpty())
        return { texteSurvol, palette.texte };
    if (messageProcesseur.isNotEmpty())
        return { messageProcesseur, palette.message };

    auto texte =
        versionSon == 1
            ? texteUtf8 (u8"Son de la 1.1 (projet d'avant la 2.0) : INPUT = le Drive. Retard de ")
            : texteUtf8 (
                u8"Pousse INPUT pour faire saturer la bande ; REPRO = toute la couleur de la bande. Retard de ");
    texte << juce::String (latenceMs (processeur)) << texteUtf8 (u8" ms, compensé par ton logiciel.");
    return { texte, palette.texteDiscret };
}
