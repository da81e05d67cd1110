#include "autocalibration/RechercheDrive.h"

#include "autocalibration/MesuresPiste.h"
#include "autocalibration/TextesReglage.h"
#include "commun/ParametreDrive.h"

#include <cmath>

namespace korvane::autoreglage
{
namespace
{
constexpr double driveMin = parametres::decibelsMin;
constexpr double driveMax = parametres::decibelsMax;
constexpr int tours = 11;
} // namespace

Resultat RechercheDrive::chercher (const juce::AudioBuffer<float>& audio, double frequence,
                                   const MesureADrive& mesurer) const
{
    Resultat r;
    const auto [crete, cible] = mesurerCrete (audio, frequence);
    if (crete <= 0.0)
    {
        r.erreur = juce::String::fromUTF8 ("je n'ai rien entendu : lance un passage où ta piste joue");
        return r;
    }

    juce::String noteTrack;
    double d = 0.0;
    const double auPlusBas = mesurer ((float) driveMin);
    const double auPlusHaut = mesurer ((float) driveMax);
    if (auPlusHaut < 0.5 * cible)
    {
        d = driveMax;
        noteTrack = juce::String::fromUTF8 (" (piste très douce : la bande n'y peut guère plus)");
    }
    else if (auPlusBas > cible)
    {
        d = driveMin;
        noteTrack = juce::String::fromUTF8 (" (piste déjà très forte)");
    }
    else
    {
        double bas = driveMin, haut = driveMax;
        for (int i = 0; i < tours; ++i)
        {
            const double milieu = (haut + bas) / 2.0;
            if (mesurer ((float) milieu) < cible)
                bas = milieu;
            else
                haut = milieu;
        }
        d = std::round (bas + haut) / 2.0; // the last midpoint to the nearest 0.5 dB
    }

    const double tassement = mesurer ((float) d);

    r.reglages.push_back ({ parametres::idDrive, (float) d });
    r.texte = debutTexte + texteDecibels (d) + juce::String::fromUTF8 (" → crêtes tassées de ")
              + texteNombre (tassement, 1) + juce::String::fromUTF8 (" dB (facteur de crête de la piste : ")
              + juce::String ((int) std::lround (crete)) + " dB)" + notesAvant + noteTrack + notesApres;
    return r;
}
} // namespace korvane::autoreglage
