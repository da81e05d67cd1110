#include "core/AppelHote.h"
#include "core/ModeleEtat.h"
#include "core/SorvettaProcessor.h"

#include <cmath>

juce::StringArray SorvettaProcessor::idsParametres() const
{
    // In the order JUCE's parameter state lays out a new tree (sorted by id), so that a save
    // keeps the layout it has always had.
    juce::StringArray ids;
    for (auto* parametre : getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (parametre))
            ids.add (p->paramID);
    ids.sort (false);
    return ids;
}

void SorvettaProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
    korvane::hote::proteger ([&] {
        // Written from the model alone, whatever the tree came to hold: one root, "moteur" and
        // one PARAM per parameter, with the values the parameters hold. The tree can keep a value
        // a parameter rounded (0.5 for a switch that reads it as on): JUCE leaves it there when
        // the parameter did not change.
        std::vector<std::pair<juce::String, float>> valeurs;
        int version = 2;
        {
            // The values and the sound version of one state, not of two loads.
            const juce::ScopedLock verrou (verrouEtat);
            for (const auto& id : idsParametres())
            {
                // A host may set a parameter to a non-finite normalised value; it is saved as
                // the engines read it (0), never as text JUCE cannot write without overflow.
                const float v = parametres.getRawParameterValue (id)->load();
                valeurs.emplace_back (id, std::isfinite (v) ? v : 0.0f);
            }
            version = moteur.load();
        }
        if (auto xml = korvane::etat::arbreCanonique (typeEtat, version, valeurs).createXml())
            copyXmlToBinary (*xml, destData);
    });
}

void SorvettaProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    korvane::hote::proteger ([&] {
        const auto lu = korvane::etat::lireEtat (data, sizeInBytes, typeEtat, idsParametres());
        if (! lu.has_value())
            return;

        const juce::ScopedLock verrou (verrouEtat);
        const auto avant = parametres.copyState();
        const int moteurAvant = moteur.load();
        try
        {
            appliquerEtat (*lu);
        }
        catch (...)
        {
            // A load that fails half way leaves the state as it was, as for a refused chunk.
            parametres.replaceState (avant);
            changerMoteur (moteurAvant);
        }
    });
}

void SorvettaProcessor::appliquerEtat (const korvane::etat::EtatLu& lu)
{
    // Chunks older than the sound-version switch keep the sound of version 1.1.
    const int version = lu.moteur.value_or (1) == 1 ? 1 : 2;

    // A parameter the chunk gives no value keeps its current one.
    std::vector<std::pair<juce::String, float>> valeurs;
    for (const auto& id : idsParametres())
    {
        const auto trouve = lu.valeurs.find (id);
        valeurs.emplace_back (id, trouve != lu.valeurs.end() ? trouve->second
                                                             : parametres.getRawParameterValue (id)->load());
    }
    parametres.replaceState (korvane::etat::arbreCanonique (typeEtat, version, valeurs));

    // Chunks older than the input drive derive it from their bias.
    if (! lu.connaitLeDrive)
        if (auto* drive = parametres.getParameter ("drive"))
        {
            const float valeur = juce::jlimit (-12.0f, 24.0f, 0.3f * valeursBrutes.grain->load() - 12.0f);
            if (std::isfinite (valeur))
                drive->setValueNotifyingHost (drive->convertTo0to1 (valeur));
        }

    changerMoteur (version);
}
