// Host test tool: loads the built .vst3 bundle through JUCE's VST3 hosting and checks
// what a host sees. Usage: korvane_hote <bundle.vst3> [check name...]
// With names, only those checks run.
#include "Contexte.h"
#include "ModuleCharge.h"
#include "support/SurveillanceTempsReel.h"

#include <cstdio>
#include <map>

namespace
{
struct Inscrite
{
    const char* nom;
    Verification::Fonction fonction;
};

std::multimap<int, Inscrite>& inscrites()
{
    static std::multimap<int, Inscrite> liste;
    return liste;
}
} // namespace

Verification::Verification (int rang, const char* nom, Fonction fonction)
{
    inscrites().emplace (rang, Inscrite { nom, std::move (fonction) });
}

namespace juce
{
// JUCE's own loop step (juce_events): dispatches what is pending, else blocks in poll()
// on the display and message-queue descriptors until something arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

void pomperMessages (int millisecondes)
{
    // A host's message loop sleeps until there is work. JUCE's runDispatchLoopUntil polls
    // instead, waking every millisecond, which would count as the host's own load in the
    // busy share; here the loop blocks, and a timer posted for the end wakes it then.
    struct Reveil final : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } reveil;
    const double fin = juce::Time::getMillisecondCounterHiRes() + millisecondes;
    while (juce::dispatchNextMessageOnSystemQueue (true))
        ; // what is already pending
    if (millisecondes <= 0)
        return;
    reveil.startTimer (millisecondes);
    while (juce::Time::getMillisecondCounterHiRes() < fin)
        juce::dispatchNextMessageOnSystemQueue (false);
}

void Contexte::verifier (bool condition, const juce::String& quoi)
{
    std::printf ("  [%s] %s\n", condition ? " ok " : "FAIL", quoi.toRawUTF8());
    if (! condition)
        ++echecs;
}

void Contexte::note (const juce::String& texte)
{
    std::printf ("  %s\n", texte.toRawUTF8());
}

juce::File Contexte::module() const
{
#ifdef _WIN32
    return bundle.getChildFile ("Contents/x86_64-win").getChildFile (juce::String (KORVANE_NOM) + ".vst3");
#else
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (juce::String (KORVANE_NOM) + ".so");
#endif
}

std::unique_ptr<juce::AudioPluginInstance> Contexte::creerInstance (double frequence, int bloc, int canaux)
{
    juce::String erreur;
    auto instance = format.createInstanceFromDescription (description, frequence, bloc, erreur);
    if (instance == nullptr)
    {
        verifier (false, "instance created: " + erreur);
        return nullptr;
    }
    // Windows: what the module allocates and locks is counted once it is loaded.
    korvane::essais::surveillerModule (moduleCharge (module().getFullPathName().toStdString()));
    instance->enableAllBuses();
    if (canaux == 1)
    {
        const auto mono = juce::AudioChannelSet::mono();
        verifier (instance->setBusesLayout ({ { mono }, { mono } }), "mono layout taken");
    }
    instance->setPlayConfigDetails (canaux, canaux, frequence, bloc);
    instance->prepareToPlay (frequence, bloc);
    pomperMessages();
    return instance;
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <bundle.vst3> [check name...]\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    Contexte contexte;
    contexte.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // JUCE 7.0.5 loads a bundle folder only on Linux and macOS; on Windows it is handed the
    // DLL inside.
    juce::OwnedArray<juce::PluginDescription> types;
#ifdef _WIN32
    contexte.format.findAllTypesForFile (types, contexte.module().getFullPathName());
#else
    contexte.format.findAllTypesForFile (types, contexte.bundle.getFullPathName());
#endif
    if (types.size() != 1)
    {
        std::fprintf (stderr, "%s: expected one plug-in in the bundle, found %d\n",
                      contexte.bundle.getFullPathName().toRawUTF8(), types.size());
        return 1;
    }
    contexte.description = *types[0];

    juce::StringArray choisies;
    for (int i = 2; i < argc; ++i)
        choisies.add (argv[i]);

    for (auto& [rang, verification] : inscrites())
    {
        if (! choisies.isEmpty() && ! choisies.contains (verification.nom))
            continue;
        std::printf ("%s\n", verification.nom);
        verification.fonction (contexte);
    }

    std::printf (contexte.echecs == 0 ? "all checks passed\n" : "%d check(s) failed\n", contexte.echecs);
    return contexte.echecs == 0 ? 0 : 1;
}
