/*
 * Applies the drive rule to the squashes recorded so far, kept in two maps keyed by the exact
 * float drive: trials in mesures, final runs in finales. issue() replays the rule and stops at the
 * first measure it lacks. aMesurer walks the same rule, and where a midpoint is unmeasured it
 * follows both outcomes at half the probability each, so runs can start before they are asked for.
 * A candidate matches a recorded measure only if it was cast to float the same way, which every
 * caller here does.
 */
#include "autocalibration/ChoixDrive.h"

#include "commun/ParametreDrive.h"

#include <algorithm>
#include <cmath>

namespace korvane::autoreglage
{
namespace
{
constexpr double driveMin = parametres::decibelsMin;
constexpr double driveMax = parametres::decibelsMax;
constexpr int tours = 11;

/** The last midpoint to the nearest 0.5 dB. */
double arrondi (double bas, double haut)
{
    // std::round of the sum halves to the nearest 0.5 dB of the midpoint: bas 3.1 and haut 3.3
    // give round(6.4) = 6, so 3.0.
    return std::round (bas + haut) / 2.0;
}
} // namespace

std::optional<double> ChoixDrive::chercher (const std::map<float, double>& dans, float drive)
{
    const auto trouvee = dans.find (drive);
    if (trouvee == dans.end())
        return std::nullopt;
    return trouvee->second;
}

void ChoixDrive::ajouter (std::vector<Candidat>& candidats, float drive, bool finale, double probabilite) const
{
    // A drive already measured as this kind of run is not asked for again; a trial and a final run
    // at the same drive are still separate.
    if (chercher (finale ? finales : mesures, drive))
        return;
    // Two outcomes may ask for the same run: their chances add up.
    for (auto& c : candidats)
        if (c.drive == drive && c.finale == finale)
        {
            c.probabilite += probabilite;
            return;
        }
    candidats.push_back ({ drive, finale, probabilite });
}

std::optional<ChoixDrive::Issue> ChoixDrive::issue() const
{
    const auto auPlusBas = mesure ((float) driveMin);
    const auto auPlusHaut = mesure ((float) driveMax);
    if (! auPlusBas || ! auPlusHaut)
        return std::nullopt;

    auto mesuree = [this] (double d, Fin fin) -> std::optional<Issue> {
        if (const auto s = chercher (finales, (float) d))
            return Issue { d, *s, fin };
        return std::nullopt;
    };

    // Too soft is tested first, so it wins if both ends qualify; until the final run at the end
    // exists, mesuree returns nothing.
    if (*auPlusHaut < 0.5 * cible)
        return mesuree (driveMax, Fin::hautDeLaPlage);
    if (*auPlusBas > cible)
        return mesuree (driveMin, Fin::basDeLaPlage);

    double bas = driveMin, haut = driveMax;
    // Same rounds as dichotomie below; the first unmeasured midpoint means the rule cannot answer
    // yet.
    for (int i = 0; i < tours; ++i)
    {
        const double milieu = (haut + bas) / 2.0;
        const auto v = mesure ((float) milieu);
        if (! v)
            return std::nullopt;
        // A squash exactly at the target moves the high end down.
        if (*v < cible)
            bas = milieu;
        else
            haut = milieu;
    }
    return mesuree (arrondi (bas, haut), Fin::dichotomie);
}

std::vector<ChoixDrive::Candidat> ChoixDrive::aMesurer (int niveaux) const
{
    std::vector<Candidat> candidats;
    const auto auPlusBas = mesure ((float) driveMin);
    const auto auPlusHaut = mesure ((float) driveMax);
    // Both ends always head the list until measured, with probability 1.
    ajouter (candidats, (float) driveMin, false, 1.0);
    ajouter (candidats, (float) driveMax, false, 1.0);

    // The early endings are only chosen once both ends are known.
    if (auPlusBas && auPlusHaut)
    {
        if (*auPlusHaut < 0.5 * cible)
        {
            ajouter (candidats, (float) driveMax, true, 1.0);
            return candidats;
        }
        if (*auPlusBas > cible)
        {
            ajouter (candidats, (float) driveMin, true, 1.0);
            return candidats;
        }
    }
    // While an end is unknown, the bisection is taken as the way on: the early ends are rare.
    dichotomie (driveMin, driveMax, 0, 1.0, niveaux, candidats);

    // Most likely first; among equals, the order the rule asks in.
    std::stable_sort (candidats.begin(), candidats.end(),
                      [] (const Candidat& a, const Candidat& b) { return a.probabilite > b.probabilite; });
    return candidats;
}

void ChoixDrive::dichotomie (double bas, double haut, int tour, double probabilite, int niveaux,
                             std::vector<Candidat>& candidats) const
{
    // A path through all 11 rounds, measured or assumed, ends in the final run at its rounded
    // drive with that path's probability.
    if (tour == tours)
    {
        ajouter (candidats, (float) arrondi (bas, haut), true, probabilite);
        return;
    }

    const double milieu = (haut + bas) / 2.0;
    // Midpoints already measured ahead are followed as measured, so the look-ahead narrows as
    // results come in.
    if (const auto v = mesure ((float) milieu))
    {
        if (*v < cible)
            dichotomie (milieu, haut, tour + 1, probabilite, niveaux, candidats);
        else
            dichotomie (bas, milieu, tour + 1, probabilite, niveaux, candidats);
        return;
    }

    // Probability halves at each unmeasured round: the current midpoint gets 1, each of the next
    // round's two midpoints 0.5. With niveaux 0, only this midpoint is listed.
    ajouter (candidats, (float) milieu, false, probabilite);
    if (niveaux <= 0)
        return;
    // Below the target (the low end moves up) first, as in the rule's own test.
    dichotomie (milieu, haut, tour + 1, probabilite / 2.0, niveaux - 1, candidats);
    dichotomie (bas, milieu, tour + 1, probabilite / 2.0, niveaux - 1, candidats);
}
} // namespace korvane::autoreglage
