#pragma once

#include <cmath>
#include <cstddef>

/** The Langevin function L(x) = coth x − 1/x and its derivative. */
struct Langevin
{
    double valeur;
    double derivee;
};

/** Series near 0, asymptote beyond |x| = 20, exp in between. */
inline Langevin langevin (double x) noexcept
{
    const double ax = std::abs (x);
    if (ax < 0.4)
    {
        const double x2 = x * x;
        return {
            x
                * (1.0 / 3.0
                   + x2
                         * (-1.0 / 45.0
                            + x2
                                  * (2.0 / 945.0
                                     + x2 * (-1.0 / 4725.0 + x2 * (2.0 / 93555.0 + x2 * (-1382.0 / 638512875.0)))))),
            1.0 / 3.0
                + x2
                      * (-1.0 / 15.0
                         + x2
                               * (2.0 / 189.0
                                  + x2 * (-7.0 / 4725.0 + x2 * (2.0 / 10395.0 + x2 * (-15202.0 / 638512875.0)))))
        };
    }
    if (ax > 20.0)
        return { (x > 0.0 ? 1.0 : -1.0) - 1.0 / x, 1.0 / (x * x) };

    const double e = std::exp (2.0 * x);
    const double coth = (e + 1.0) / (e - 1.0);
    return { coth - 1.0 / x, 1.0 / (x * x) - coth * coth + 1.0 };
}

/** exp(t) for |t| ≤ limiteExpPetit, to about one ulp: the Taylor polynomial of degree 7
    (truncation below 1e-18), summed in Estrin's order so its chain is three steps deep. */
inline constexpr double limiteExpPetit = 0.02;

inline double expPetit (double t) noexcept
{
    const double t2 = t * t, t4 = t2 * t2;
    const double a = 1.0 + t, b = 0.5 + t * (1.0 / 6.0);
    const double c = 1.0 / 24.0 + t * (1.0 / 120.0), d = 1.0 / 720.0 + t * (1.0 / 5040.0);
    return (a + t2 * b) + t4 * (c + t2 * d);
}

/** langevin (x) with the same three branches, arranged for a short dependent chain:
    the series in Estrin's order, and in the exp branch exp(2x) = e2H·exp(0.01·m) when
    x = H + 0.005·m, where e2H = exp(2H) was computed beside the chain (0 when it was
    not, for |H| outside eChampUtile). Equal to langevin (x) to rounding. */
inline Langevin langevinRapide (double x, double m, double e2H) noexcept
{
    const double ax = std::abs (x);
    if (ax < 0.4)
    {
        const double y = x * x, y2 = y * y, y4 = y2 * y2;
        const double l = (1.0 / 3.0 + y * (-1.0 / 45.0)) + y2 * (2.0 / 945.0 + y * (-1.0 / 4725.0))
                         + y4 * (2.0 / 93555.0 + y * (-1382.0 / 638512875.0));
        const double d = (1.0 / 3.0 + y * (-1.0 / 15.0)) + y2 * (2.0 / 189.0 + y * (-7.0 / 4725.0))
                         + y4 * (2.0 / 10395.0 + y * (-15202.0 / 638512875.0));
        return { x * l, d };
    }
    if (ax > 20.0)
        return { (x > 0.0 ? 1.0 : -1.0) - 1.0 / x, 1.0 / (x * x) };

    const double t = 0.01 * m;
    const double e = e2H != 0.0 && std::abs (t) <= limiteExpPetit ? e2H * expPetit (t) : std::exp (2.0 * x);
    const double inverse = 1.0 / x;
    const double coth = (e + 1.0) / (e - 1.0);
    return { coth - inverse, inverse * inverse - coth * coth + 1.0 };
}

/** exp(2H) where the exp branch of langevinRapide may use it, else 0: with
    |0.005·m| ≤ 0.01 that branch needs 0.39 ≤ |H| ≤ 20.01. */
inline double eChampUtile (double H) noexcept
{
    const double a = std::abs (H);
    return a > 0.35 && a < 20.05 ? std::exp (2.0 * H) : 0.0;
}

//==============================================================================
/** Pinning constant k held in the record with its reciprocal, set per tape formula. A
    model with k fixed supplies its own empty policy with the same members, e.g. one whose
    surK (v) returns v·1.6666666666666667; its record is then {c, kc, M, x3, x2, x1}. */
struct AncrageReglable
{
    double k = 0.6;                       ///< pinning constant: width of the loop
    double inverseK = 1.6666666666666667; ///< 1/k, so the steps multiply instead of dividing

    double surK (double v) const noexcept { return v / k; }
    double foisInverseK (double v) const noexcept { return v * inverseK; }
    double ancrage() const noexcept { return k; }
    void fixerAncrage (double v) noexcept
    {
        k = v;
        inverseK = 1.0 / v;
    }
};

/** Magnetic hysteresis of the tape: the input is the applied field H, the output the
    magnetisation M, one sample late. Each segment between two inputs is integrated
    along H (midpoint rule, steps of at most 0.1, at most 64 of them) and split where
    the interpolated input turns, so the loop reverses at the true extremum.

    It belongs to the Jiles–Atherton family of ferromagnetic hysteresis models: the
    Langevin term L is the anhysteretic magnetisation (the curve without losses, of
    the field He = H + 0.005·M felt by the domains), k the pinning of domain walls that
    opens the loop, and c the fraction of the response that is reversible.

    A plain value; the pinning constant comes from the policy base, so the record of
    the current model is {k, 1/k, c, kc, M, x3, x2, x1}. Whoever changes k or c also
    sets 1/k and kc = 0.005/((1 − c)·k): regler does all three. */
template <class Ancrage>
struct ModeleHysteresis : Ancrage
{
    double c = 0.9;                      ///< reversible fraction
    double kc = 0.08333333333333334;     ///< 0.005/((1 − c)·k)
    double M = 0.0;                      ///< magnetisation
    double x3 = 0.0, x2 = 0.0, x1 = 0.0; ///< inputs three, two and one samples back

    /** Clears the magnetisation and the input history; keeps k, c, kc. */
    void reinitialiser() noexcept { M = x3 = x2 = x1 = 0.0; }

    /** Takes k (ignored by a fixed policy) and c with the matching kc. Moves of 1e-12 or
        less change nothing, so a smoothed value that has settled leaves kc untouched. */
    void regler (double kNouveau, double cNouveau) noexcept
    {
        if (std::abs (cNouveau - c) > 1e-12 || std::abs (kNouveau - this->ancrage()) > 1e-12)
        {
            this->fixerAncrage (kNouveau);
            c = cNouveau;
            kc = 0.005 / ((1.0 - c) * this->ancrage());
        }
    }

    /** dM/dH at (m, H) for a field moving up (sens = +1) or down (sens = −1), term by
        term; the steps use penteRapide, equal to it to rounding. */
    double pente (double m, double H, double sens) const noexcept
    {
        const Langevin l = langevin (H + 0.005 * m);
        const double q = sens * (l.valeur - m);
        const double p = (q + std::sqrt (q * q + 0.0001)) / 2.0;
        return (this->surK ((1.0 + kc * p) * p) + c * l.derivee) * (1.0 + 0.005 * c * l.derivee);
    }

    /** pente (m, H, sens) with e2H = eChampUtile (H), the work that does not depend on m
        taken off the chain: exp(2H) beside it, no division by k, and
        (1 + kc·p)·p/k = p·(1/k + p·kc/k). */
    double penteRapide (double m, double H, double e2H, double sens) const noexcept
    {
        const Langevin l = langevinRapide (H + 0.005 * m, m, e2H);
        const double q = sens * (l.valeur - m);
        const double p = (q + std::sqrt (q * q + 0.0001)) * 0.5;
        const double cl = c * l.derivee;
        const double unSurK = this->foisInverseK (1.0), kcSurK = this->foisInverseK (kc);
        return (p * (unSurK + p * kcSurK) + cl) * (1.0 + 0.005 * cl);
    }

    /** Advances M along the field from de to vers. */
    void integrer (double de, double vers) noexcept
    {
        Parcours p;
        if (! p.ouvrir (de, vers))
            return;
        double m = M;
        for (int i = 0; i < p.restants; ++i)
            m = pas (m, p);
        M = finiOuZero (m);
    }

    /** One input sample in, the magnetisation at the previous input out. */
    double traiter (double x) noexcept
    {
        const Trajet t = avancerEntrees (x);
        integrer (t.points[0], t.points[1]);
        if (t.nombre == 3)
            integrer (t.points[1], t.points[2]);
        return M;
    }

    /** a.traiter (xa) and b.traiter (xb), with the same results, for two distinct
        models (the two channels): their integration steps are interleaved so that the
        processor overlaps the two chains of dependent divisions, square roots and
        exponentials, which one model alone leaves mostly idle. */
    static void traiterDeux (ModeleHysteresis& a, double xa, double& ya, ModeleHysteresis& b, double xb,
                             double& yb) noexcept
    {
        ModeleHysteresis* modeles[2] = { &a, &b };
        const Trajet trajets[2] = { a.avancerEntrees (xa), b.avancerEntrees (xb) };

        // One segment of at most one step each (the usual case): straight through, the
        // processor overlaps the two short chains without any bookkeeping.
        if (trajets[0].nombre == 2 && trajets[1].nombre == 2)
        {
            Parcours pa, pb;
            const bool ouvertA = pa.ouvrir (trajets[0].points[0], trajets[0].points[1]);
            const bool ouvertB = pb.ouvrir (trajets[1].points[0], trajets[1].points[1]);
            if (pa.restants <= 1 && pb.restants <= 1)
            {
                if (ouvertA)
                    a.M = finiOuZero (a.pas (a.M, pa));
                if (ouvertB)
                    b.M = finiOuZero (b.pas (b.M, pb));
                ya = a.M;
                yb = b.M;
                return;
            }
        }

        double sorties[2];
        parcourirEnsemble (modeles, trajets, sorties);
        ya = sorties[0];
        yb = sorties[1];
    }

    /** traiter on each of N distinct models, steps interleaved as in traiterDeux. */
    template <std::size_t N>
    static void traiterEnsemble (ModeleHysteresis* const (&modeles)[N], const double (&entrees)[N],
                                 double (&sorties)[N]) noexcept
    {
        Trajet trajets[N];
        for (std::size_t i = 0; i < N; ++i)
            trajets[i] = modeles[i]->avancerEntrees (entrees[i]);
        parcourirEnsemble (modeles, trajets, sorties);
    }

private:
    /** The field path of one sample: one segment, or two meeting at the turning point. */
    struct Trajet
    {
        double points[3];
        int nombre;
    };

    /** The steps of the models along their paths, interleaved. */
    template <std::size_t N>
    static void parcourirEnsemble (ModeleHysteresis* const (&modeles)[N], const Trajet (&trajets)[N],
                                   double (&sorties)[N]) noexcept
    {
        Curseur curseurs[N];
        bool actifs[N], courts = true;
        for (std::size_t i = 0; i < N; ++i)
        {
            curseurs[i].modele = modeles[i];
            curseurs[i].trajet = trajets[i];
            actifs[i] = curseurs[i].segmentSuivant();
            courts = courts && curseurs[i].trajet.nombre == 2 && curseurs[i].parcours.restants <= 1;
        }

        // One step each at most (the usual case): the processor overlaps these short
        // chains by itself, without the bookkeeping below.
        if (courts)
        {
            for (std::size_t i = 0; i < N; ++i)
            {
                if (actifs[i])
                    modeles[i]->M = finiOuZero (modeles[i]->pas (curseurs[i].m, curseurs[i].parcours));
                sorties[i] = modeles[i]->M;
            }
            return;
        }

        for (bool encore = true; encore;)
        {
            encore = false;
            for (std::size_t i = 0; i < N; ++i)
                if (actifs[i])
                {
                    curseurs[i].m = modeles[i]->pas (curseurs[i].m, curseurs[i].parcours);
                    actifs[i] = curseurs[i].avancer();
                    encore = true;
                }
        }

        for (std::size_t i = 0; i < N; ++i)
            sorties[i] = modeles[i]->M;
    }

    static double finiOuZero (double m) noexcept { return std::isfinite (m) ? m : 0.0; }

    /** The steps of one segment. */
    struct Parcours
    {
        double H = 0.0, h = 0.0, sens = 1.0;
        double expH = 1.0; ///< exp(h)
        int restants = 0;

        bool ouvrir (double de, double vers) noexcept
        {
            const double delta = vers - de;
            if (delta == 0.0)
                return false;
            sens = delta > 0.0 ? 1.0 : -1.0;
            const double ampleur = std::abs (delta);
            restants = 1;
            h = delta;
            if (ampleur > 0.1)
            {
                const double n = std::ceil (ampleur / 0.1); // above 1 here, possibly infinite
                restants = n < 64.0 ? (int) n : 64;
                h = delta / restants;
            }
            H = de;
            expH = std::abs (h) <= limiteExpPetit ? expPetit (h) : std::exp (h);
            return true;
        }
    };

    /** One model's progress through its trajectory, for traiterEnsemble. */
    struct Curseur
    {
        ModeleHysteresis* modele = nullptr;
        Trajet trajet {};
        Parcours parcours {};
        double m = 0.0;
        int segment = 0;

        /** Opens the next segment that moves the field; false when none is left. */
        bool segmentSuivant() noexcept
        {
            while (segment + 1 < trajet.nombre)
            {
                const int i = segment++;
                if (parcours.ouvrir (trajet.points[i], trajet.points[i + 1]))
                {
                    m = modele->M;
                    return true;
                }
            }
            return false;
        }

        /** After a step: closes the segment when it is done; false when all are. */
        bool avancer() noexcept
        {
            if (--parcours.restants > 0)
                return true;
            modele->M = finiOuZero (m);
            return segmentSuivant();
        }
    };

    /** One midpoint step from m; moves the field on. */
    double pas (double m, Parcours& p) const noexcept
    {
        // exp(2H) at the midpoint is exp(2H)·exp(h): one exp per step instead of two.
        const double Hmilieu = p.H + p.h / 2.0;
        const double e1 = eChampUtile (p.H), e2 = e1 * p.expH;
        const double s1 = penteRapide (m, p.H, e1, p.sens);
        const double milieu = m + s1 * p.h / 2.0;
        const double s2 = penteRapide (milieu, Hmilieu, e2, p.sens);
        p.H = p.H + p.h;
        return m + s2 * p.h;
    }

    /** The field path of this sample from the input history, which it then shifts. */
    Trajet avancerEntrees (double x) noexcept
    {
        if (! std::isfinite (x))
            x = 0.0;

        const double m0 = (x1 - x3) / 2.0;
        const double m1 = (x - x2) / 2.0;
        Trajet t { { x2, x1, 0.0 }, 2 };

        if (m0 * m1 < 0.0)
        {
            // Cubic Hermite curve of the segment; find where it turns.
            const double A = 2.0 * x2 - 2.0 * x1 + m0 + m1;
            const double B = 3.0 * x1 - 3.0 * x2 - 2.0 * m0 - m1;
            double u = -1.0;

            if (std::abs (A) < 1e-12)
            {
                if (std::abs (B) > 1e-15)
                    u = -m0 / (2.0 * B);
            }
            else
            {
                const double D = B * B - 3.0 * A * m0;
                if (D >= 0.0)
                {
                    const double r = std::sqrt (D);
                    u = (-B - r) / (3.0 * A);
                    if (! (u > 0.0 && u < 1.0))
                        u = (r - B) / (3.0 * A);
                }
            }

            if (! (u > 0.0 && u < 1.0))
                u = m0 / (m0 - m1);

            if (u > 0.0 && u < 1.0)
                t = { { x2, ((A * u + B) * u + m0) * u + x2, x1 }, 3 };
        }

        x3 = x2;
        x2 = x1;
        x1 = x;
        return t;
    }
};

/** The tape model of the current engine: k, c, kc, M, x3, x2, x1. */
using Hysteresis = ModeleHysteresis<AncrageReglable>;
