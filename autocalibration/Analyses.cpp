/*
 * Picks the engine version and runs its drive search. Each analysis fixes its measuring conditions
 * on a local copy of the settings and gives RechercheDrive a label and notes. It also gives it a
 * lambda that measures the squash of the whole audio at one trial drive. The search chooses the
 * drives and spreads the runs over `fils` threads.
 */
#include "autocalibration/Analyses.h"

#include "autocalibration/MesureTassement.h"
#include "autocalibration/RechercheDrive.h"

namespace korvane::autoreglage
{
Resultat analyserSelonMoteur (const EntreeAnalyse& entree, const juce::AudioBuffer<float>& audio, double frequence,
                              const Abandon& abandon, int fils)
{
    // Only 1 selects the 1.1 engine; any other value, the default 2 included, goes to the "SON
    // 2.0" search.
    if (entree.moteur == 1)
        return analyser11 (audio, frequence, entree.grain, entree.vitesse30, abandon, fils);
    return analyser (audio, frequence, entree.reglages, abandon, fils);
}

Resultat analyser (const juce::AudioBuffer<float>& audio, double frequence, Magnetophone::Reglages reglages,
                   const Abandon& abandon, int fils)
{
    RechercheDrive recherche;
    recherche.debutTexte = "Input ";

    // The note added here names 15 ips, so ips 2 is the speed measured in place of 0.
    if (reglages.ips == 0)
    {
        reglages.ips = 2;
        recherche.notesAvant << juce::String::fromUTF8 (" (mesuré à 15 ips : IPS est sur OFF)");
    }
    if (reglages.ecoute < 2)
    {
        reglages.ecoute = 3;
        recherche.notesAvant << juce::String::fromUTF8 (" (mesuré en REPRO)");
    }

    // The squash is measured on the tape alone, at a level that does not follow the output.
    const bool lienDemande = reglages.lien;
    reglages.pleurage = 0.0f;
    reglages.lien = true;
    reglages.bruit = false;
    reglages.output = 0.0f;

    if (! lienDemande)
        recherche.notesApres = juce::String::fromUTF8 (" — LINK éteint : le volume monte avec INPUT");

    return recherche.chercher (
        audio, frequence,
        [&] (float drive, const Abandon& abandonEssai) {
        // Each trial works on its own copy, so the captured settings never change whatever thread
        // or order the search calls this on.
        auto essai = reglages;
        essai.drive = drive;
        return mesurerTassement (audio, frequence, essai, abandonEssai);
        },
        abandon, fils);
}

Resultat analyser11 (const juce::AudioBuffer<float>& audio, double frequence, float grain, bool vitesse30,
                     const Abandon& abandon, int fils)
{
    Magnetophone11::Reglages reglages;
    reglages.grain = grain;
    reglages.vitesse30 = vitesse30;
    reglages.pleurage = 0.0f;
    reglages.sortie = 0.0f;

    RechercheDrive recherche;
    recherche.debutTexte = "Drive ";
    return recherche.chercher (
        audio, frequence,
        [&] (float drive, const Abandon& abandonEssai) {
        auto essai = reglages;
        essai.drive = drive;
        return mesurerTassement11 (audio, frequence, essai, abandonEssai);
        },
        abandon, fils);
}
} // namespace korvane::autoreglage
