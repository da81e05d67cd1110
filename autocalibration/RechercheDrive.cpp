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

/** Nobody reads an abandoned search's result: it only has to be no success. */
Resultat interrompu()
{
    Resultat r;
    r.erreur = juce::String::fromUTF8 ("le calcul a été interrompu");
    return r;
}
} // namespace

Resultat RechercheDrive::chercher (const juce::AudioBuffer<float>& audio, double frequence,
                                   const MesureADrive& mesurerSansAbandon, const Abandon& abandon) const
{
    auto mesurer = [&] (float drive) { return mesurerSansAbandon (drive, abandon); };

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
    if (abandon.leve())
        return interrompu();
    const double auPlusHaut = mesurer ((float) driveMax);
    if (abandon.leve())
        return interrompu();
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
            const double v = mesurer ((float) milieu);
            if (abandon.leve())
                return interrompu();
            if (v < cible)
                bas = milieu;
            else
                haut = milieu;
        }
        d = std::round (bas + haut) / 2.0; // the last midpoint to the nearest 0.5 dB
    }

    const double tassement = mesurer ((float) d);
    if (abandon.leve())
        return interrompu();

    r.reglages.push_back ({ parametres::idDrive, (float) d });
    r.texte = debutTexte + texteDecibels (d) + juce::String::fromUTF8 (" → crêtes tassées de ")
              + texteNombre (tassement, 1) + juce::String::fromUTF8 (" dB (facteur de crête de la piste : ")
              + juce::String ((int) std::lround (crete)) + " dB)" + notesAvant + noteTrack + notesApres;
    return r;
}
} // namespace korvane::autoreglage
