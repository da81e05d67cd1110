#include "autocalibration/Auto.h"

#include "autocalibration/FilsAnalyse.h"
#include "engine/BornesEchantillons.h"

#include <cmath>
#include <limits>

namespace korvane::autoreglage
{
namespace
{
constexpr double secondesVoulues = 6.0;
constexpr double secondesMax = 25.0;
constexpr double secondesMin = 2.0;
constexpr float seuilSilence = 0.001f; // -60 dBFS
constexpr int intervalleMs = 100;

// The source is UTF-8; every text goes through fromUTF8.
juce::String francais (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

const char* const texteNonPret = "le plugin n'est pas encore prêt : relance la lecture";
const char* const texteRienEntendu = "je n'ai rien entendu : lance la lecture d'un passage où ta piste joue, "
                                     "puis clique sur Auto";
const char* const texteCalculEchoue = "le calcul a échoué";
const char* const texteSansTravailleur = "je n'ai pas pu démarrer le calcul";

bool audible (const juce::AudioBuffer<float>& bloc) noexcept
{
    if (bloc.hasBeenCleared())
        return false;
    for (int c = 0; c < bloc.getNumChannels(); ++c)
    {
        const float* x = bloc.getReadPointer (c);
        for (int i = 0; i < bloc.getNumSamples(); ++i)
            if (std::abs (echantillonEntree (x[i])) >= seuilSilence)
                return true;
    }
    return false;
}
} // namespace

Auto::~Auto()
{
    // The worker reads the processor's engines' settings and this object: it ends before
    // them, within a chunk of the engine run it is in.
    abandon.lever();
    stopTimer();
    if (travailleur.joinable())
        travailleur.join();
}

void Auto::brancher (LectureBrute lecture, ReglageBrut reglage)
{
    lireBrut = std::move (lecture);
    reglerBrut = std::move (reglage);
}

void Auto::installerAnalyse (Analyse fonction)
{
    analyse = std::move (fonction);
}

//==============================================================================
void Auto::preparer (double frequenceEchantillonnage, int nombreCanaux)
{
    const std::lock_guard<std::mutex> garde (verrouCapture);

    const int canaux = juce::jlimit (1, 2, nombreCanaux);
    // A rate that is not a positive number, or one whose capture would not even be counted in
    // an int (above 357 MHz), gives no capacity: the next click says "not ready".
    const double voulue = std::ceil (secondesVoulues * frequenceEchantillonnage);
    const int nouvelle = voulue > 0.0 && voulue <= (double) std::numeric_limits<int>::max() ? (int) voulue : 0;

    const bool tailleChange = canaux != capture.getNumChannels() || nouvelle != capture.getNumSamples();
    if (std::abs (frequenceEchantillonnage - frequence) <= 0.5 && ! tailleChange)
        return;

    // Sequentially consistent both here and in capturer: either capturer sees the capture
    // stopped, or this sees it inside and waits the few microseconds it takes to leave.
    enCapture.store (false);
    while (dansCapture.load())
        std::this_thread::yield();

    if (tailleChange)
    {
        capacite.store (0);
        capture.setSize (canaux, nouvelle);
        capacite.store (nouvelle);
    }
    frequence = frequenceEchantillonnage;
    position.store (0);
}

void Auto::capturer (const juce::AudioBuffer<float>& bloc) noexcept
{
    const int n = bloc.getNumSamples();
    const int canauxBloc = bloc.getNumChannels();
    if (n < 1 || canauxBloc < 1 || ! enCapture.load (std::memory_order_relaxed))
        return;

    // Raised before enCapture is read again: see preparer.
    dansCapture.store (true);
    if (enCapture.load())
        ajouter (bloc);
    dansCapture.store (false);
}

void Auto::ajouter (const juce::AudioBuffer<float>& bloc) noexcept
{
    const int n = bloc.getNumSamples();
    const int canauxBloc = bloc.getNumChannels();

    const int debutEcriture = position.load();
    const int place = capture.getNumSamples() - debutEcriture;
    if (place < 1)
        return;

    // A block the engines would play as silence (non-finite or absurd samples included) is
    // not heard; a block flagged clear peaks at 0, so it never reaches the copy either.
    if (! audible (bloc))
        return;

    const int k = juce::jmin (n, place);
    auto* const* destination = capture.getArrayOfWritePointers();
    for (int c = 0; c < capture.getNumChannels(); ++c)
    {
        juce::FloatVectorOperations::copy (destination[c] + debutEcriture,
                                           bloc.getReadPointer (juce::jmin (c, canauxBloc - 1)), k);
    }

    const int fin = debutEcriture + k;
    position.store (fin, std::memory_order_release);
    if (fin >= capture.getNumSamples())
        enCapture.exchange (false);
}

//==============================================================================
void Auto::lancer()
{
    // Against a preparation on the host's thread, which resizes the capture and resets position.
    const std::lock_guard<std::mutex> garde (verrouCapture);
    if (capture.getNumSamples() == 0 || ! analyse)
    {
        echouer (francais (texteNonPret));
        return;
    }

    // A block of the previous listen may still be landing: it must not move position after
    // the reset below.
    while (dansCapture.load())
        std::this_thread::yield();
    position.exchange (0);
    definirMessage ({});
    debut = horloge();
    etat.exchange (enEcoute);
    enCapture.store (true, std::memory_order_release);
    startTimer (intervalleMs);
}

void Auto::arreter()
{
    enCapture.exchange (false);
    etat.exchange (repos);
    stopTimer();
    definirMessage (francais ("Auto arrêté."));
}

void Auto::annuler()
{
    appliquerReglages (precedents);
    precedents.clear();
    etat.exchange (repos);
    definirMessage (francais ("Réglages d'avant l'Auto remis."));
}

void Auto::timerCallback()
{
    switch (etat.load())
    {
        case enEcoute: finirEcoute(); break;
        case enCalcul: finirCalcul(); break;
        default: stopTimer(); break;
    }
}

void Auto::finirEcoute()
{
    // Against a preparation on the host's thread, which reallocates the capture and changes
    // its rate: the copy below reads both.
    const std::lock_guard<std::mutex> garde (verrouCapture);
    if (position.load() < capture.getNumSamples() && (horloge() - debut) / 1000.0 < secondesMax)
        return;

    enCapture.exchange (false);

    const int p = position.load();
    // Compared as doubles: any rate is defined here, and one that is not a number hears nothing.
    if (! ((double) p >= std::floor (secondesMin * frequence)))
    {
        echouer (francais (texteRienEntendu));
        return;
    }

    etat.exchange (enCalcul);

    try
    {
        if (travailleur.joinable())
            travailleur.join();

        // A block in flight may still be landing past p: read only up to p.
        const int canaux = capture.getNumChannels();
        copie.setSize (canaux, p, false, false, true);
        for (int c = 0; c < canaux; ++c)
            copie.copyFrom (c, 0, capture.getReadPointer (c), p);

        travailleur = std::thread ([this, f = frequence] { calculer (f); });
    }
    catch (...)
    {
        echouer (francais (texteSansTravailleur));
    }
}

void Auto::finirCalcul()
{
    if (! calculFini.load())
        return;

    if (travailleur.joinable())
        travailleur.join();
    calculFini.exchange (false);

    if (resultat.erreur.isNotEmpty())
    {
        echouer (resultat.erreur);
        return;
    }

    precedents.clear();
    if (lireBrut)
        for (const auto& reglage : resultat.reglages)
            if (const auto actuelle = lireBrut (reglage.first))
                precedents.emplace_back (reglage.first, *actuelle);

    appliquerReglages (resultat.reglages);
    definirMessage (resultat.texte);
    etat.exchange (applique);
    stopTimer();
}

void Auto::calculer (double frequenceCalcul) noexcept
{
    // An analysis keeps its cores busy for seconds: the host's threads come first.
    baisserPriorite();
    Resultat r;
    try
    {
        if (! analyse)
            throw std::bad_function_call();
        r = analyse (copie, frequenceCalcul, abandon);
    }
    catch (...)
    {
        r = Resultat {};
        r.erreur = francais (texteCalculEchoue);
    }

    resultat = std::move (r);
    calculFini.exchange (true);
}

//==============================================================================
void Auto::appliquerReglages (const std::vector<Reglage>& liste)
{
    if (! reglerBrut)
        return;

    for (const auto& [id, valeur] : liste)
        reglerBrut (id, valeur);
}

void Auto::echouer (const juce::String& texte)
{
    enCapture.exchange (false);
    definirMessage ("Auto : " + texte + ".");
    etat.exchange (echec);
    stopTimer();
}

void Auto::definirMessage (const juce::String& texte)
{
    const std::lock_guard<std::mutex> garde (verrou);
    message = texte;
}

juce::String Auto::lireMessage() const
{
    const std::lock_guard<std::mutex> garde (verrou);
    return message;
}
} // namespace korvane::autoreglage
