#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** What every check of the host tool gets: the bundle, a way to make fresh instances
    exactly as a host does, and the place to report results. */
struct Contexte
{
    juce::File bundle;
    juce::VST3PluginFormat format;

    /** The binary inside the bundle: Contents/x86_64-linux/NAME.so, or on Windows
        Contents/x86_64-win/NAME.vst3 (a DLL). */
    juce::File module() const;
    juce::PluginDescription description;

    /** A new instance, prepared for the given rate and block as a host would, stereo or mono,
        with the message loop pumped so the host has read the latency. */
    std::unique_ptr<juce::AudioPluginInstance> creerInstance (double frequence = 48000.0, int bloc = 512,
                                                              int canaux = 2);

    /** Records a result; the program fails if any check fails. */
    void verifier (bool condition, const juce::String& quoi);
    void note (const juce::String& texte);

    int echecs = 0;
};

/** Lets the process run the host's message loop for a while (latency, parameter
    and state notifications travel through it). */
void pomperMessages (int millisecondes = 50);

/** A check registers itself at static-initialisation time; checks run by rank. */
struct Verification
{
    using Fonction = std::function<void (Contexte&)>;
    Verification (int rang, const char* nom, Fonction fonction);
};
