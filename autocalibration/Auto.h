#pragma once

#include "autocalibration/Abandon.h"
#include "autocalibration/Resultat.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct AccesEssaisAuto; // the tests' view, tests/support/AccesEssaisAuto.h

namespace korvane::autoreglage
{
/** Listen, compute, apply, undo.

    A click while the host plays starts a listen: the audio thread appends loud blocks
    to the capture until it holds 6 s, or 25 s have passed. A private copy of what was
    heard then goes to the analysis on a worker thread; its result is applied to the
    host parameters as ordinary gestures, and the next click puts the old values back.

    Threads: capturer is the only audio-thread entry (no allocation, no lock);
    preparer runs on the host's preparation thread; everything else, the timer
    included, on the message thread. The worker reads copie and the abandon, and writes
    only resultat.
    The capture is handed over without a lock on the audio thread: preparation and the
    tick hold verrouCapture against each other, and preparation, before it reallocates,
    stops the capture and waits for a capturer call already inside it to leave (dansCapture).

    Its state is its own. The processor hands in its ways into the host parameters and
    its analysis (brancher, installerAnalyse), sizes and feeds the capture; the auto button
    clicks (lancer, arreter, annuler) and reads the state, the position and the capacity
    for its progress; the editor's tick reads the message. Tests see the rest through
    AccesEssaisAuto.
*/
class Auto : public juce::Timer
{
public:
    enum Etat : int
    {
        repos = 0,
        enEcoute = 1,
        enCalcul = 2,
        applique = 3,
        echec = 4,
    };

    /** The captured audio, its rate, and the abandon raised when the result can no longer
        be used: the analysis should then return as soon as it can. */
    using Analyse = std::function<Resultat (const juce::AudioBuffer<float>&, double, const Abandon&)>;
    /** The value a parameter holds, in its units; nothing for an unknown id. */
    using LectureBrute = std::function<std::optional<float> (const juce::String& id)>;
    /** One complete host gesture to a value in the parameter's units, clamped and snapped. */
    using ReglageBrut = std::function<void (const juce::String& id, float valeur)>;

    ~Auto() override;

    /** The processor's ways into its parameters, before anything can click. */
    void brancher (LectureBrute lecture, ReglageBrut reglage);
    /** From here on a click may start an analysis; empty, a click says "not ready". */
    void installerAnalyse (Analyse fonction);

    //==============================================================================
    /** Sizes the capture for 6 s at this rate; 1 or 2 channels. */
    void preparer (double frequenceEchantillonnage, int nombreCanaux);

    /** Audio thread: appends the block while listening, if its peak reaches 0.001. */
    void capturer (const juce::AudioBuffer<float>& bloc) noexcept;

    /** Click in repos or echec. */
    void lancer();
    /** Click while listening. */
    void arreter();
    /** Click in applique: the undo. */
    void annuler();

    void timerCallback() override;

    /** An Etat. */
    int lireEtat() const noexcept { return etat.load(); }
    /** Samples captured so far in this listen. */
    int lirePosition() const noexcept { return position.load(); }
    /** Samples the capture holds when full; 0 before the first preparation. */
    int lireCapacite() const noexcept { return capacite.load(); }
    juce::String lireMessage() const;

private:
    friend struct ::AccesEssaisAuto;

    Analyse analyse;
    LectureBrute lireBrut;
    ReglageBrut reglerBrut;
    mutable std::mutex verrou; // the message
    /** Held by preparer and by the message thread's uses of the capture's size, content
        and rate; never by the audio thread. */
    std::mutex verrouCapture;
    juce::AudioBuffer<float> capture { 0, 0 }; ///< reallocated only by preparer
    juce::AudioBuffer<float> copie { 0, 0 };
    double frequence = 0.0; ///< the capture's rate, under verrouCapture
    /** capture.getNumSamples(), for any thread. */
    std::atomic<int> capacite { 0 };
    /** Raised by capturer while it reads enCapture and writes the capture. */
    std::atomic<bool> dansCapture { false };
    double debut = 0.0;
    /** Source of debut and of the 25 s limit, in ms; replaceable so a test needs no 25 s wait. */
    std::function<double()> horloge { [] { return juce::Time::getMillisecondCounterHiRes(); } };
    std::atomic<int> position { 0 };
    std::atomic<bool> enCapture { false };
    std::atomic<bool> calculFini { false };
    std::atomic<int> etat { repos };
    /** Raised by the destructor: the analysis under way stops, its result is never applied. */
    Abandon abandon;
    std::thread travailleur;
    Resultat resultat;
    std::vector<Reglage> precedents;
    juce::String message; // under verrou

    /** Worker body: never throws. */
    void calculer (double frequenceCalcul) noexcept;
    /** Each pair becomes one complete host gesture. */
    void appliquerReglages (const std::vector<Reglage>& liste);
    void echouer (const juce::String& texte);
    void definirMessage (const juce::String& texte);

    void finirEcoute();
    /** capturer's work once it holds the capture. */
    void ajouter (const juce::AudioBuffer<float>& bloc) noexcept;
    void finirCalcul();
};
} // namespace korvane::autoreglage
