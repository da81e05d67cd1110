// A small leader for the instance network: listens on the first free port of P..P+5
// (P from KORVANE_PORT_ESSAI, 47860 by default), prints members as they join, rename,
// change their parameters and leave, and sends "regler" typed on standard input.
#include "network/Chef.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <map>
#include <thread>

using namespace korvane::reseau;

namespace
{
// Joins "id=texte" for each element of an array, e.g. "gain=0.5, mix=30%"; anything that is not an
// array gives an empty string.
juce::String textesParametres (const juce::var& parametres)
{
    juce::StringArray textes;
    if (const auto* liste = parametres.getArray())
        for (const auto& p : *liste)
            textes.add (p["id"].toString() + "=" + p["texte"].toString());
    return textes.joinIntoString (", ");
}

void ecrire (const juce::String& ligne)
{
    // std::endl flushes, so each line shows at once even when the output is piped.
    std::cout << ligne.toRawUTF8() << std::endl;
}

/** What was last printed of each member, to tell joins, renames and leaves apart. */
struct Affiche
{
    // The index, id, track name and parameter text as they were last printed.
    int index;
    juce::String id, piste, parametres;
};

class Observateur
{
public:
    explicit Observateur (Chef& c)
        : chef (c)
    {
    }

    // First drops and announces the members that are gone, then prints each new member in full and
    // only the changed fields of known ones.
    void actualiser()
    {
        for (auto it = affiches.begin(); it != affiches.end();)
        {
            // chef.fiches and affiches are both keyed by the client pointer, so a member missing
            // from fiches has left.
            if (chef.fiches.count (it->first) == 0)
            {
                ecrire ("- [" + juce::String (it->second.index) + "] " + it->second.id + " parti");
                it = affiches.erase (it);
            }
            else
                ++it;
        }

        for (const auto& [client, fiche] : chef.fiches)
        {
            const auto parametres = textesParametres (fiche.parametres);
            const auto prefixe = "[" + juce::String (fiche.index) + "] ";
            auto trouve = affiches.find (client);
            if (trouve == affiches.end())
            {
                ecrire ("+ " + prefixe + fiche.id + " piste \"" + fiche.piste + "\" logiciel \"" + fiche.logiciel
                        + "\" " + fiche.plugin + " " + fiche.version);
                ecrire ("  " + prefixe + parametres);
                // The new member is recorded, so the next pass prints only its changes.
                affiches[client] = { fiche.index, fiche.id, fiche.piste, parametres };
                continue;
            }

            auto& vu = trouve->second;
            if (vu.id != fiche.id)
                ecrire ("  " + prefixe + "id " + fiche.id);
            if (vu.piste != fiche.piste)
                ecrire ("~ " + prefixe + "piste \"" + vu.piste + "\" -> \"" + fiche.piste + "\"");
            if (vu.parametres != parametres)
                ecrire ("  " + prefixe + parametres);
            // The record is updated even when nothing printed, so the index stays current.
            vu = { fiche.index, fiche.id, fiche.piste, parametres };
        }
    }

    /** "regler <index> <parametre> brut|valeur <nombre>", "liste" or "quitter". */
    void commande (const juce::String& ligne)
    {
        // Split on whitespace, keeping quoted strings whole.
        auto mots = juce::StringArray::fromTokens (ligne, true);
        mots.removeEmptyStrings();

        if (mots.isEmpty())
            return;
        if (mots[0] == "quitter")
        {
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }
        if (mots[0] == "liste")
        {
            // With the record emptied, actualiser prints every current member as if it had just
            // joined.
            affiches.clear();
            actualiser();
            return;
        }
        // E.g. "regler 2 gain valeur 0.5" sends {"type":"regler","parametre":"gain","valeur":0.5}
        // to the first member whose index is 2; the fourth word becomes the key.
        if (mots[0] == "regler" && mots.size() == 5 && (mots[3] == "brut" || mots[3] == "valeur"))
        {
            for (const auto& [client, fiche] : chef.fiches)
                if (fiche.index == mots[1].getIntValue())
                {
                    client->sendMessage (
                        ecrireMessage (creerObjet ({ { "type", "regler" },
                                                     { "parametre", mots[2] },
                                                     { mots[3].toRawUTF8(), mots[4].getDoubleValue() } })));
                    return;
                }
            ecrire ("? aucun membre " + mots[1]);
            return;
        }
        ecrire ("? regler <index> <parametre> brut|valeur <nombre> | liste | quitter");
    }

private:
    Chef& chef;
    std::map<Chef::Client*, Affiche> affiches;
};
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    {
        Chef chef;
        Observateur observateur (chef);
        // Every change the Chef reports reprints through the observer on the message thread.
        chef.surChangement = [&observateur] { observateur.actualiser(); };

        // 0 means no port of the range could be opened.
        const int port = chef.ecouterSurLaPlage();
        if (port == 0)
        {
            std::cerr << "aucun port libre de " << portReseau() << " a " << portReseau() + nombrePorts - 1 << std::endl;
            return 1;
        }
        ecrire ("chef sur 127.0.0.1:" + juce::String (port));

        // Standard input is read on its own thread; commands run on the message thread.
        std::thread ([&observateur] {
            std::string ligne;
            while (std::getline (std::cin, ligne))
                juce::MessageManager::callAsync (
                    [&observateur, texte = juce::String (ligne)] { observateur.commande (texte); });
            juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
        }).detach();

        // Runs until "quitter" or the end of standard input stops it.
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    return 0;
}
