// The "SON 1.1" engine's output pinned: both speeds, the bias and drive extremes, the
// output gain, wow, mono, the four usual rates and a run whose settings change, in both
// builds of the hot code, against references/ (written by the baseline build with
// tests/engine/regenerer-references.sh, run only when the sound is meant to move).
// Bounds: tests/support/SortiesReference.h.
#include "engine_legacy/Magnetophone11.h"

#include "support/SortiesReference.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace korvane;

namespace
{
namespace ref = korvane::essais::references;
using R = Magnetophone11::Reglages;

using Cas = ref::Cas<R>;

template <typename F>
Cas cas (std::string nom, F&& f, double fs = 48000.0, int canaux = 2, double niveau = 0.25)
{
    Cas c;
    c.nom = std::move (nom);
    f (c.reglages);
    c.fs = fs;
    c.canaux = canaux;
    c.niveau = niveau;
    return c;
}

std::vector<Cas> tousLesCas()
{
    const auto rien = [] (R&) {};
    std::vector<Cas> t {
        cas ("defaut", rien),
        cas ("vitesse_30", [] (R& r) { r.vitesse30 = true; }),
        cas ("grain_0", [] (R& r) { r.grain = 0.0f; }),
        cas ("grain_100", [] (R& r) { r.grain = 100.0f; }),
        cas (
            "drive_24_fort", [] (R& r) { r.drive = 24.0f; }, 48000.0, 2, 0.7),
        cas (
            "drive_moins_12_sortie_6",
            [] (R& r) {
        r.drive = -12.0f;
        r.sortie = 6.0f;
            }),
        cas ("pleurage_40", [] (R& r) { r.pleurage = 40.0f; }),
        cas ("mono", rien, 48000.0, 1),
        cas (
            "mono_30_pleurage",
            [] (R& r) {
        r.vitesse30 = true;
        r.pleurage = 100.0f;
        r.drive = 15.0f;
            },
            48000.0, 1),
        cas ("fs_44100", rien, 44100.0), cas ("fs_96000", rien, 96000.0), cas ("fs_192000", rien, 192000.0),
        cas (
            "fs_96000_30_pleurage",
            [] (R& r) {
        r.vitesse30 = true;
        r.pleurage = 60.0f;
            },
            96000.0),
        };
    // The speed crossfade and the drive, bias and output ramps; the wow stays still.
    Cas change = cas ("changements", rien);
    R ensuite;
    ensuite.vitesse30 = true;
    ensuite.drive = 18.0f;
    ensuite.grain = 70.0f;
    ensuite.sortie = -4.0f;
    change.changements.push_back ({ 1, 2, ensuite });
    t.push_back (change);
    return t;
}

class SortiesReference11 : public testing::TestWithParam<std::tuple<Cas, JeuInstructions>>
{
};
} // namespace

TEST_P (SortiesReference11, EgaleLaReferenceAuxArrondisPres)
{
    ref::verifierCas<Magnetophone11> ("son11_", std::get<0> (GetParam()), std::get<1> (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Son11, SortiesReference11, ref::casDansChaqueJeu (tousLesCas()), ref::NomCasEtJeu {});
