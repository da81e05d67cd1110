#pragma once

#include <map>
#include <optional>
#include <vector>

namespace korvane::autoreglage
{
/** The rule that picks the drive from squashes measured at trial drives, written once for
    the search that follows it and for the runs made ahead of it.

    The ends of the range are measured first. A track too soft even at the top of the
    range ends there, one already over the target at the bottom ends there; otherwise 11
    rounds of bisection (a midpoint under the target moves the low end up, any other the
    high end down) and the last midpoint to the nearest 0.5 dB. The squash of the chosen
    drive is measured last, by a run of its own even where a trial measured that drive. */
class ChoixDrive
{
public:
    explicit ChoixDrive (double cibleDb)
        : cible (cibleDb)
    {
    }

    enum class Fin
    {
        dichotomie,
        hautDeLaPlage, ///< too soft: the top of the range
        basDeLaPlage,  ///< too loud: the bottom of the range
    };

    struct Issue
    {
        double drive;
        double tassement; ///< measured at that drive
        Fin fin;
    };

    /** A run the rule may still ask for, and how likely it is to. */
    struct Candidat
    {
        float drive;
        bool finale; ///< the last measure, at the chosen drive
        double probabilite;
    };

    void noter (const Candidat& run, double tassement) { (run.finale ? finales : mesures)[run.drive] = tassement; }

    /** The drive and its squash once the rule has every measure it asks for. */
    std::optional<Issue> issue() const;

    /** The runs the rule may still ask for, most likely first: those it needs now come
        first (in the order the rule asks for them), then those of the next rounds, each
        outcome of a round unmeasured yet taken as even. Up to `niveaux` unmeasured rounds
        are looked ahead. Empty once issue() has its answer. */
    std::vector<Candidat> aMesurer (int niveaux) const;

private:
    double cible;
    std::map<float, double> mesures, finales;

    static std::optional<double> chercher (const std::map<float, double>& dans, float drive);
    std::optional<double> mesure (float drive) const { return chercher (mesures, drive); }
    void ajouter (std::vector<Candidat>& candidats, float drive, bool finale, double probabilite) const;
    void dichotomie (double bas, double haut, int tour, double probabilite, int niveaux,
                     std::vector<Candidat>& candidats) const;
};
} // namespace korvane::autoreglage
