#pragma once

#include "core/SorvettaProcessor.h"
#include "support/AccesEssaisAuto.h"
#include "support/AccesEssaisProcesseur.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// What a host may do to a processor, one call at a time, each call's arguments drawn from a
// source of bytes (a fuzzer's input, or a seeded random generator): prepare at any rate and
// maximum block, blocks of any length (longer than prepared included) and content, state
// saves and loads, track names from raw UTF-16 units, parameter values including non-finite
// normalised ones, AUTO's clicks and ticks, the sound switch, the editor opened and closed.
// The host-sequence fuzz target runs these on one thread, the thread test from the threads a
// host uses.
namespace korvane::essais
{
/** Bytes read one after the other; zeros past the end. */
class SourceOctets
{
public:
    virtual ~SourceOctets() = default;
    virtual uint8_t octet() = 0;

    uint16_t mot() { return (uint16_t) (octet() | (octet() << 8)); }
    uint32_t mot32() { return (uint32_t) mot() | ((uint32_t) mot() << 16); }
};

class OctetsDonnes final : public SourceOctets
{
public:
    OctetsDonnes (const uint8_t* d, size_t n)
        : donnees (d),
          taille (n)
    {
    }
    uint8_t octet() override { return position < taille ? donnees[position++] : 0; }
    bool fini() const { return position >= taille; }

private:
    const uint8_t* donnees;
    size_t taille, position = 0;
};

class OctetsAleatoires final : public SourceOctets
{
public:
    explicit OctetsAleatoires (juce::int64 graine)
        : alea (graine)
    {
    }
    uint8_t octet() override { return (uint8_t) alea.nextInt (256); }

private:
    juce::Random alea;
};

/** A float a host may send as audio or as a normalised parameter value: mostly ordinary,
    sometimes one no audio has. */
inline float valeurHostile (uint8_t choix, float ordinaire)
{
    const float inf = std::numeric_limits<float>::infinity();
    switch (choix % 16)
    {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return inf;
        case 2: return -inf;
        case 3: return 1.0e6f;
        case 4: return -std::numeric_limits<float>::max();
        case 5: return std::numeric_limits<float>::denorm_min();
        default: return ordinaire;
    }
}

/** The rates and maximum blocks a host may prepare with, the odd ones included. */
inline double frequenceHote (SourceOctets& o)
{
    static constexpr double frequences[] = { 44100.0, 48000.0, 96000.0,  8000.0,
                                             22050.0, 88200.0, 192000.0, 384000.0,
                                             0.0,     -1.0,    1.0e9,    std::numeric_limits<double>::quiet_NaN() };
    const uint8_t c = o.octet();
    if (c < 240)
        return frequences[c % 8];
    return frequences[8 + c % 4];
}

inline int blocMaxHote (SourceOctets& o)
{
    static constexpr int tailles[] = { 512, 64, 480, 1024, 4096, 1, 32, 8192, 65536, 1 << 22, 0, -1, 2147483647 };
    return tailles[o.octet() % 13];
}

/** A host driving one processor. Each call is one host call; which thread makes it is the
    caller's business. */
class SequenceHote
{
public:
    explicit SequenceHote (SorvettaProcessor& p)
        : processeur (p)
    {
        // AUTO's clock is the host's: a tick may jump it past the 25 s limit.
        AccesEssaisAuto::horloge (p.reglageAuto) = [this] { return horloge.load(); };
    }

    //==============================================================================
    /** Host's preparation thread (never while a block is processed). */
    void preparer (SourceOctets& o)
    {
        const double fs = frequenceHote (o);
        const int bloc = blocMaxHote (o);
        processeur.setRateAndBufferSizeDetails (fs, bloc);
        processeur.prepareToPlay (fs, bloc);
        blocPrepare.store (bloc);
    }

    /** Audio thread: one block of any length, mostly around the prepared size, sometimes longer
        than it. False when something non-finite came out. */
    bool traiter (SourceOctets& o, juce::AudioBuffer<float>& tampon)
    {
        const int prepare = juce::jlimit (1, 8192, blocPrepare.load());
        const uint8_t c = o.octet();
        int n = 0;
        if (c < 64)
            n = 1 + c;
        else if (c < 144)
            n = prepare;
        else if (c < 224)
            n = prepare + 1 + o.mot() % (2 * prepare + 1); // longer than prepared
        else
            n = 1 + (int) (o.mot32() % 20000);

        const int canaux = 1 + o.octet() % 2;
        tampon.setSize (canaux, n, false, false, true);
        const uint8_t genre = o.octet();
        const float amplitude = (float) (genre >> 4) / 15.0f;
        for (int ch = 0; ch < canaux; ++ch)
            for (int i = 0; i < n; ++i)
                tampon.setSample (ch, i, amplitude * (float) std::sin (0.031 * (double) (phase + i) * (1 + ch)));
        phase += n;
        // A few samples no audio has, on some blocks.
        if ((genre & 3) == 3)
            for (int k = o.octet() % 8; k > 0; --k)
                tampon.setSample (o.octet() % canaux, (int) (o.mot() % (uint16_t) n), valeurHostile (o.octet(), 0.5f));

        juce::MidiBuffer midi;
        processeur.processBlock (tampon, midi);

        for (int ch = 0; ch < canaux; ++ch)
            for (int i = 0; i < n; ++i)
                if (! std::isfinite (tampon.getSample (ch, i)))
                    return false;
        return true;
    }

    //==============================================================================
    /** Host's state thread. */
    void sauver()
    {
        juce::MemoryBlock bloc;
        processeur.getStateInformation (bloc);
        const juce::SpinLock::ScopedLockType garde (verrouEtat);
        etat = std::move (bloc);
    }

    /** Host's state thread: the last save, as it was or with a few bytes changed. */
    void charger (SourceOctets& o)
    {
        juce::MemoryBlock bloc;
        {
            const juce::SpinLock::ScopedLockType garde (verrouEtat);
            if (etat.getSize() > 0) // JUCE copies an empty block from a null pointer
                bloc = etat;
        }
        if (bloc.getSize() > 0)
            for (int k = o.octet() % 4; k > 0; --k)
                static_cast<uint8_t*> (bloc.getData())[o.mot() % bloc.getSize()] = o.octet();
        processeur.setStateInformation (bloc.getData(), (int) bloc.getSize());
    }

    //==============================================================================
    /** Message thread (JUCE's VST3 wrapper hands the track name over there): the name made
        from raw UTF-16 units, surrogates on their own included, as the wrapper makes it. */
    void nommer (SourceOctets& o)
    {
        std::vector<juce::CharPointer_UTF16::CharType> unites;
        for (int k = 1 + o.octet() % 160; k > 0; --k)
        {
            const uint8_t c = o.octet();
            uint16_t u = 0;
            if (c < 64)
                u = (uint16_t) (0xD800 + o.mot() % 0x800); // either surrogate half
            else if (c < 160)
                u = (uint16_t) (0x20 + c % 0x5F);
            else
                u = o.mot();
            if (u != 0)
                unites.push_back ((juce::CharPointer_UTF16::CharType) u);
        }
        unites.push_back (0);
        juce::AudioProcessor::TrackProperties proprietes;
        proprietes.name = juce::String (juce::CharPointer_UTF16 (unites.data()));
        processeur.updateTrackProperties (proprietes);
    }

    /** As the VST3 wrapper sets a parameter from the host's changes: any float, NaN included. */
    void reglerParametre (SourceOctets& o)
    {
        const auto& liste = processeur.getParameters();
        auto* parametre = liste[o.octet() % liste.size()];
        const uint8_t c = o.octet();
        const float v = valeurHostile (o.octet(), (float) c / 255.0f);
        if (parametre->getValue() == v)
            return;
        parametre->setValue (v);
        parametre->sendValueChangedMessageToListeners (v);
    }

    //==============================================================================
    /** Message thread: a click on the auto button, as the editor's button makes it. */
    void cliquerAuto()
    {
        auto& a = processeur.reglageAuto;
        switch (a.lireEtat())
        {
            case korvane::autoreglage::Auto::repos:
            case korvane::autoreglage::Auto::echec: a.lancer(); break;
            case korvane::autoreglage::Auto::enEcoute: a.arreter(); break;
            case korvane::autoreglage::Auto::applique: a.annuler(); break;
            default: break;
        }
    }

    /** Message thread: AUTO's timer, the clock moved on by 0 to 51 s first. */
    void ticAuto (SourceOctets& o)
    {
        horloge.store (horloge.load() + 200.0 * o.octet());
        processeur.reglageAuto.timerCallback();
    }

    /** Message thread: waits for a running analysis and applies it, so that a check after
        the sequence sees settings that no longer move. */
    void finirAuto()
    {
        auto& a = processeur.reglageAuto;
        while (a.lireEtat() == korvane::autoreglage::Auto::enCalcul)
        {
            juce::Thread::sleep (1);
            a.timerCallback();
        }
        a.stopTimer();
    }

    /** Message thread (the editor's switch), or any thread. */
    void changerSon (SourceOctets& o) { processeur.reglerMoteur (o.octet() % 2 == 0 ? 1 : 2); }

    /** Message thread: opens the editor when closed, closes it when open. */
    void ouvrirOuFermerEditeur()
    {
        if (editeur != nullptr)
            editeur.reset();
        else
            editeur.reset (processeur.createEditorIfNeeded());
    }

    void fermerEditeur() { editeur.reset(); }

    //==============================================================================
    /** Up to pasMax host calls from one thread, each chosen by a byte, until the bytes run
        out. The first byte of 0xA5 after a call, if any, is handed to quandA5 (a check the
        caller may run once). False when a block came out non-finite. */
    template <typename Rappel>
    bool executer (OctetsDonnes& o, juce::AudioBuffer<float>& tampon, int pasMax, Rappel&& quandA5)
    {
        bool a5 = false;
        for (int pas = 0; pas < pasMax && ! o.fini(); ++pas)
        {
            switch (o.octet() % 13)
            {
                case 0: preparer (o); break;
                case 1:
                case 2:
                case 3:
                    if (! traiter (o, tampon))
                        return false;
                    break;
                case 4: sauver(); break;
                case 5: charger (o); break;
                case 6: nommer (o); break;
                case 7:
                case 8: reglerParametre (o); break;
                case 9: cliquerAuto(); break;
                case 10: ticAuto (o); break;
                case 11: changerSon (o); break;
                case 12:
                    if (o.octet() % 8 == 0)
                        ouvrirOuFermerEditeur();
                    else
                        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                    break;
                default: break;
            }
            if (! a5 && o.octet() == 0xA5)
            {
                a5 = true;
                quandA5();
            }
        }
        finirAuto();
        return true;
    }

    /** After a fresh preparation at 48 kHz in blocks of 512: 1.2 s of a 440 Hz tone at
        −12 dBFS; the level of its last 100 ms (past the level matching of "SON 1.1"), or
        nothing when anything non-finite came out. */
    static std::optional<double> niveauApresPreparation (SorvettaProcessor& q)
    {
        constexpr double fs = 48000.0;
        constexpr int bloc = 512;
        q.setRateAndBufferSizeDetails (fs, bloc);
        q.prepareToPlay (fs, bloc);
        const int total = (int) (1.2 * fs), debutMesure = total - (int) (0.1 * fs);
        juce::AudioBuffer<float> tout (2, total);
        for (int i = 0; i < total; ++i)
            for (int ch = 0; ch < 2; ++ch)
                tout.setSample (ch, i, 0.25f * (float) std::sin (2.0 * 3.141592653589793 * 440.0 * i / fs));
        juce::MidiBuffer midi;
        for (int debut = 0; debut < total; debut += bloc)
        {
            juce::AudioBuffer<float> vue (tout.getArrayOfWritePointers(), 2, debut, std::min (bloc, total - debut));
            q.processBlock (vue, midi);
        }
        double somme = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < total; ++i)
            {
                const double x = tout.getSample (ch, i);
                if (! std::isfinite (x))
                    return std::nullopt;
                if (i >= debutMesure)
                    somme += x * x;
            }
        return 10.0 * std::log10 (somme / (2.0 * (total - debutMesure)) + 1e-30);
    }

    /** A twin given the processor's sound and every parameter's value as a host sets them. */
    static void copierReglages (const SorvettaProcessor& source, SorvettaProcessor& jumeau)
    {
        jumeau.reglerMoteur (source.versionMoteur());
        for (int i = 0; i < source.getParameters().size(); ++i)
        {
            auto* parametre = jumeau.getParameters()[i];
            const float v = source.getParameters()[i]->getValue();
            parametre->setValue (v);
            parametre->sendValueChangedMessageToListeners (v);
        }
    }

    SorvettaProcessor& processeur;
    std::atomic<int> blocPrepare { 0 };
    std::atomic<double> horloge { 0.0 };

private:
    juce::SpinLock verrouEtat;
    juce::MemoryBlock etat;
    std::unique_ptr<juce::AudioProcessorEditor> editeur;
    long long phase = 0;
};
} // namespace korvane::essais
