/*
 * Builds settings snapshots for the two tape engines from the raw parameter values rather than the
 * parameter tree, so any thread can take one. Each field is read with the accessor that matches
 * its kind: a real, an index, a switch, or tenths of a dB.
 */
#include "core/SorvettaProcessor.h"

using namespace korvane;

using korvane::parametres::Parametre;

Magnetophone::Reglages SorvettaProcessor::lireReglages() const noexcept
{
    const auto& v = valeursBrutes;
    Magnetophone::Reglages r;
    r.drive = v.reel (Parametre::drive);
    r.output = v.auDixiemeDeDb (Parametre::output);
    r.bande = v.indice (Parametre::bande);
    r.cal = v.indice (Parametre::cal);
    r.ips = v.indice (Parametre::ips);
    r.ecoute = v.indice (Parametre::ecoute);
    r.grain = v.reel (Parametre::grain);
    r.pleurage = v.reel (Parametre::pleurage);
    r.lien = v.interrupteur (Parametre::lien);
    r.bruit = v.interrupteur (Parametre::bruit);
    return r;
}

Magnetophone11::Reglages SorvettaProcessor::lireReglages11() const noexcept
{
    const auto& v = valeursBrutes;
    Magnetophone11::Reglages r;
    r.drive = v.reel (Parametre::drive);
    r.grain = v.reel (Parametre::grain);
    // The on/off vitesse parameter fills vitesse30 here, whereas lireReglages takes the tape speed
    // as an ips index.
    r.vitesse30 = v.interrupteur (Parametre::vitesse);
    r.pleurage = v.reel (Parametre::pleurage);
    r.sortie = v.auDixiemeDeDb (Parametre::sortie);
    return r;
}
