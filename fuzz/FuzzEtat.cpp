// Saved-state chunks, as a host hands them to setStateInformation. A chunk the reader
// refuses must leave the state byte for byte as it was; any chunk must leave every
// parameter finite and the state saving and loading back to itself.
#include "EnvironnementFuzz.h"
#include "core/LectureEtat.h"

#include <cstdint>

using namespace korvane::fuzz;

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    preparerEnvironnement();
    processeur();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* donnees, size_t taille)
{
    if (taille > (size_t) std::numeric_limits<int>::max())
        return 0;

    auto& p = processeur();
    if (korvane::etat::xmlDepuisChunk (donnees, (int) taille) == nullptr)
    {
        juce::MemoryBlock avant, apres;
        p.getStateInformation (avant);
        const int moteurAvant = p.moteur.load();
        p.setStateInformation (donnees, (int) taille);
        p.getStateInformation (apres);
        if (apres != avant || p.moteur.load() != moteurAvant)
            constat ("a refused chunk changed the state");
    }
    else
    {
        p.setStateInformation (donnees, (int) taille);
        verifierParametresFinis (p);

        // What was kept loads back to itself.
        juce::MemoryBlock apres, encore;
        p.getStateInformation (apres);
        p.setStateInformation (apres.getData(), (int) apres.getSize());
        p.getStateInformation (encore);
        if (encore != apres)
            constat ("save, load, save differ");
    }

    pomperDeTempsEnTemps();
    return 0;
}
