// Saved-state chunks, as a host hands them to setStateInformation. Nothing may escape the
// plug-in. A chunk the reader refuses must leave the state byte for byte as it was. Any other
// must leave every parameter finite and give a save of the state's own bounded layout that a
// new instance loads to the same settings and saves to the same bytes.
#include "EnvironnementFuzz.h"
#include "core/ModeleEtat.h"

#include <cstdint>
#include <memory>

using namespace korvane::fuzz;

namespace
{
/** A few hundred bytes over the largest save there is: 13 values of the longest text. */
constexpr size_t tailleMaxSauvegarde = 1100;

template <typename Fonction>
void sansException (const char* quoi, Fonction&& fonction)
{
    try
    {
        fonction();
    }
    catch (...)
    {
        constat (quoi);
    }
}

juce::MemoryBlock sauver (SorvettaProcessor& p)
{
    juce::MemoryBlock bloc;
    sansException ("an exception escaped getStateInformation", [&] { p.getStateInformation (bloc); });
    return bloc;
}

void charger (SorvettaProcessor& p, const void* donnees, int taille)
{
    sansException ("an exception escaped setStateInformation", [&] { p.setStateInformation (donnees, taille); });
}

bool memesReglages (SorvettaProcessor& a, SorvettaProcessor& b)
{
    for (auto* parametre : a.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (parametre))
            if (a.parametres.getRawParameterValue (r->paramID)->load()
                != b.parametres.getRawParameterValue (r->paramID)->load())
                return false;
    return a.versionMoteur() == b.versionMoteur()
           && (int) a.parametres.state.getProperty ("moteur") == b.versionMoteur();
}

/** Puts every parameter and the sound version of b away from a's, so that whatever a load
    into b leaves unset shows, even where a fresh instance's default would happen to agree. */
void eloigner (SorvettaProcessor& b, SorvettaProcessor& a)
{
    for (auto* parametre : a.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (parametre))
            b.parametres.getParameter (r->paramID)->setValueNotifyingHost (r->getValue() < 0.5f ? 1.0f : 0.0f);
    b.reglerMoteur (a.versionMoteur() == 1 ? 2 : 1);
}

juce::StringArray ids (SorvettaProcessor& p)
{
    juce::StringArray liste;
    for (auto* parametre : p.getParameters())
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (parametre))
            liste.add (r->paramID);
    return liste;
}
} // namespace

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
    static const auto idsConnus = ids (p);
    const bool accepte =
        korvane::etat::lireEtat (donnees, (int) taille, SorvettaProcessor::typeEtat, idsConnus).has_value();
    const auto avant = sauver (p);
    const int moteurAvant = p.versionMoteur();
    charger (p, donnees, (int) taille);
    const auto apres = sauver (p);

    if (! accepte)
    {
        if (apres != avant || p.versionMoteur() != moteurAvant)
            constat ("a refused chunk changed the state");
    }
    else
    {
        verifierParametresFinis (p);
        if (apres.getSize() > tailleMaxSauvegarde)
            constat ("a save is larger than any state");

        // What was loaded, another instance loads from the save alone: one set away from every
        // value, and now and then a new one (a new instance costs milliseconds).
        static auto* temoin = new SorvettaProcessor();
        static int compte = 0;
        std::unique_ptr<SorvettaProcessor> neuf;
        if (++compte % 64 == 1)
            neuf = std::make_unique<SorvettaProcessor>();
        else
            eloigner (*temoin, p);
        auto& autre = neuf != nullptr ? *neuf : *temoin;
        charger (autre, apres.getData(), (int) apres.getSize());
        if (! memesReglages (autre, p))
            constat ("another instance loads the save to other settings");
        if (sauver (autre) != apres)
            constat ("another instance saves the save to other bytes");
    }

    pomperDeTempsEnTemps();
    return 0;
}
