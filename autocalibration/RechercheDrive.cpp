/*
 * Finds the input drive whose measured squash meets the track's target: the crest of the loud
 * windows sets the target, mesurerParAvance runs the bisection held in ChoixDrive, and its outcome
 * becomes one drive setting and a French status line.
 */
#include "autocalibration/RechercheDrive.h"

#include "autocalibration/ChoixDrive.h"
#include "autocalibration/FilsAnalyse.h"
#include "autocalibration/MesuresAnticipees.h"
#include "autocalibration/MesuresPiste.h"
#include "autocalibration/TextesReglage.h"
#include "commun/ParametreDrive.h"

#include <cmath>

namespace korvane::autoreglage
{
namespace
{
/** Nobody reads an abandoned search's result: it only has to be no success. */
Resultat interrompu()
{
    Resultat r;
    r.erreur = juce::String::fromUTF8 ("le calcul a été interrompu");
    return r;
}
} // namespace

Resultat RechercheDrive::chercher (const juce::AudioBuffer<float>& audio, double frequence, const MesureADrive& mesurer,
                                   const Abandon& abandon, int fils) const
{
    Resultat r;
    const auto [crete, cible] = mesurerCrete (audio, frequence);
    // mesurerCrete returns a zero crest both for silence and for a constant level.
    if (crete <= 0.0)
    {
        r.erreur = juce::String::fromUTF8 ("je n'ai rien entendu : lance un passage où ta piste joue");
        return r;
    }

    // The target follows the crest: an 11 dB crest gives ((11 − 8) × 2) / 6 + 2 = 3 dB of squash.
    ChoixDrive choix (cible);
    mesurerParAvance (choix, mesurer, abandon, fils > 0 ? fils : filsAnalyse());
    const auto issue = choix.issue();
    // Either the caller no longer wants the answer or the rule stopped short of it; both report an
    // interruption.
    if (abandon.leve() || ! issue)
        return interrompu();

    juce::String noteTrack;
    if (issue->fin == ChoixDrive::Fin::hautDeLaPlage)
        noteTrack = juce::String::fromUTF8 (" (piste très douce : la bande n'y peut guère plus)");
    else if (issue->fin == ChoixDrive::Fin::basDeLaPlage)
        noteTrack = juce::String::fromUTF8 (" (piste déjà très forte)");

    const double d = issue->drive;
    r.reglages.push_back ({ parametres::idDrive, (float) d });
    // For example drive 6, squash 3.04 and crest 11.6 give "+6 dB → crêtes tassées de 3,0 dB
    // (facteur de crête de la piste : 12 dB)", between debutTexte and the notes.
    r.texte = debutTexte + texteDecibels (d) + juce::String::fromUTF8 (" → crêtes tassées de ")
              + texteNombre (issue->tassement, 1) + juce::String::fromUTF8 (" dB (facteur de crête de la piste : ")
              + juce::String ((int) std::lround (crete)) + " dB)" + notesAvant + noteTrack + notesApres;
    return r;
}
} // namespace korvane::autoreglage
