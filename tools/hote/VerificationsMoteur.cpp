// The tape engine as a host sees it: the latency it is told at every common rate, an
// impulse through Thru, and a saved state taken up unchanged by a second instance.
#include "AudioHote.h"

#include "engine/Magnetophone.h"

using namespace korvane;

namespace
{
// Builds a bare Magnetophone outside any host with the same rate, block size and two channels, so
// its latency field is the reference figure the plug-in must report to the host.
int latenceMoteur (double frequence, int bloc)
{
    Magnetophone moteur;
    moteur.preparer (frequence, bloc, 2, 0);
    return moteur.latence;
}

// Rank 70 places this check in the run order, since main walks the registered checks by ascending
// rank.
const Verification latence (70, "tape engine latency and timing", [] (Contexte& c) {
    for (const double frequence : { 44100.0, 48000.0, 96000.0 })
    {
        auto instance = c.creerInstance (frequence, 512);
        // A failed creation was already counted as a failure inside creerInstance, so the check
        // just stops here.
        if (instance == nullptr)
            return;
        const int attendue = latenceMoteur (frequence, 512);
        const int annoncee = instance->getLatencySamples();
        const juce::String taux = juce::String (frequence / 1000.0, 1) + " kHz";
        c.verifier (annoncee == attendue, taux + ": reported latency " + juce::String (annoncee) + " = the engine's "
                                              + juce::String (attendue));

        // Normalised 0 selects Thru; if no parameter is named "Mode", the impulse runs through
        // whatever mode the instance starts in.
        if (auto* mode = parametreNomme (*instance, "Mode"))
            reglerNormalise (*mode, 0.0f); // Thru

        juce::AudioBuffer<float> impulsion (2, 4096);
        impulsion.clear();
        // The two channels get different values so that a swapped channel or any gain also fails.
        // With latency L, the output must be exactly 1.0 on the left and -0.5 on the right at
        // sample 700 + L, and exactly 0 everywhere else.
        constexpr int position = 700;
        impulsion.setSample (0, position, 1.0f);
        impulsion.setSample (1, position, -0.5f);
        const auto r = traiterSurFilAudio (*instance, impulsion, 512);

        bool exacte = true;
        for (int i = 0; i < r.sortie.getNumSamples(); ++i)
        {
            const bool ici = i == position + attendue;
            // The comparisons use exact float equality, so Thru must be a pure delay: any
            // filtering, noise or rounding makes this false.
            exacte = exacte && r.sortie.getSample (0, i) == (ici ? 1.0f : 0.0f)
                     && r.sortie.getSample (1, i) == (ici ? -0.5f : 0.0f);
        }
        c.verifier (exacte, taux + ": an impulse through Thru comes out exactly " + juce::String (attendue)
                                + " samples late, and nothing else");
        // Each rate gets its own instance, released before the next rate is tried.
        instance->releaseResources();
    }
});

const Verification etat (80, "saved state", [] (Contexte& c) {
    auto source = c.creerInstance();
    auto cible = c.creerInstance();
    if (source == nullptr || cible == nullptr)
        return;

    for (auto [nom, valeur] : { std::pair { "Input", 0.7f },
                                { "Tape", 1.0f },
                                { "Mode", 1.0f / 3.0f },
                                { "Bias", 0.62f },
                                { "Link", 0.0f },
                                { "Noise", 1.0f } })
        if (auto* p = parametreNomme (*source, nom))
            reglerNormalise (*p, valeur);

    juce::MemoryBlock sauve;
    source->getStateInformation (sauve);
    // The restore goes through the host's binary state, exactly as a saved project would reach the
    // second instance.
    cible->setStateInformation (sauve.getData(), (int) sauve.getSize());
    // Work the plug-in defers to the message thread must run before the state is read back, or the
    // comparison could see the instance before the restore has fully landed.
    pomperMessages();

    juce::MemoryBlock relu;
    cible->getStateInformation (relu);
    c.verifier (relu == sauve, "a second instance restores the state and saves it back byte for byte ("
                                   + juce::String ((int) sauve.getSize()) + " bytes)");

    // The values are compared within 1e-6, but the display texts must match exactly.
    juce::StringArray differents;
    for (int i = 0; i < source->getParameters().size(); ++i)
    {
        auto* a = source->getParameters()[i];
        auto* b = cible->getParameters()[i];
        // The source still holds the host's unsnapped value; the texts are the plug-in's own.
        if (std::abs (a->getValue() - b->getValue()) > 1e-6f
            || a->getCurrentValueAsText() != b->getCurrentValueAsText())
            differents.add (a->getName (100) + " " + a->getCurrentValueAsText() + " vs " + b->getCurrentValueAsText());
    }
    c.verifier (differents.isEmpty(),
                "every parameter of the second instance equals the first's"
                    + (differents.isEmpty() ? juce::String() : ": " + differents.joinIntoString (", ")));
});
} // namespace
