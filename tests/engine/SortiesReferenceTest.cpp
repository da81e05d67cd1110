// The "SON 2.0" engine's output pinned: every monitor mode, speed, formula and
// calibration, link, noise, wow, heavy drive, mono, the four usual rates, a run whose
// settings change and one whose LINK is switched while driven, in both builds of the hot code, against references/ (written by the
// baseline build with regenerer-references.sh, which is run only when the sound is meant
// to move). The hiss is a fixed sequence from a new engine, so noise cases compare like
// any other. Each render is also held to the text summary beside its reference, which
// pins the reported latency and says which band moved. Bounds:
// tests/support/SortiesReference.h.
#include "engine/Magnetophone.h"

#include "support/SortiesReference.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace korvane;

namespace
{
namespace ref = korvane::essais::references;
using R = Magnetophone::Reglages;

using Cas = ref::Cas<R>;

Cas cas (std::string nom, R r, double fs = 48000.0, int canaux = 2, double niveau = 0.25)
{
    Cas c;
    c.nom = std::move (nom);
    c.reglages = r;
    c.fs = fs;
    c.canaux = canaux;
    c.niveau = niveau;
    return c;
}

template <typename F>
R avec (F&& f)
{
    R r;
    f (r);
    return r;
}

std::vector<Cas> tousLesCas()
{
    std::vector<Cas> t;
    t.push_back (cas ("defaut", R {}));
    const char* ecoutes[] = { "thru", "input", "sync", "repro" };
    for (int e = 0; e < 3; ++e)
        t.push_back (cas (std::string ("ecoute_") + ecoutes[e], avec ([e] (R& r) { r.ecoute = e; })));
    const char* vitesses[] = { "arret", "7_5", "15", "30" };
    for (int v : { 0, 1, 3 })
        t.push_back (cas (std::string ("vitesse_") + vitesses[v], avec ([v] (R& r) { r.ips = v; })));
    t.push_back (cas ("sync_7_5", avec ([] (R& r) {
                          r.ecoute = 2;
                          r.ips = 1;
                      })));
    const char* bandes[] = { "250", "456", "900", "gp9" };
    for (int b : { 0, 2, 3 })
        t.push_back (cas (std::string ("bande_") + bandes[b], avec ([b] (R& r) { r.bande = b; })));
    const char* cals[] = { "3", "6", "7_5", "9" };
    for (int c : { 0, 2, 3 })
        t.push_back (cas (std::string ("cal_") + cals[c], avec ([c] (R& r) { r.cal = c; })));
    t.push_back (cas ("drive_9_lien", avec ([] (R& r) { r.drive = 9.0f; })));
    t.push_back (cas ("drive_9_sans_lien", avec ([] (R& r) {
                          r.drive = 9.0f;
                          r.lien = false;
                      })));
    t.push_back (cas ("drive_24_fort", avec ([] (R& r) { r.drive = 24.0f; }), 48000.0, 2, 0.7));
    t.push_back (cas ("drive_moins_12_sortie_6", avec ([] (R& r) {
                          r.drive = -12.0f;
                          r.output = 6.0f;
                      })));
    t.push_back (cas ("grain_0", avec ([] (R& r) { r.grain = 0.0f; })));
    t.push_back (cas ("grain_100", avec ([] (R& r) { r.grain = 100.0f; })));
    t.push_back (cas ("bruit", avec ([] (R& r) { r.bruit = true; })));
    t.push_back (cas ("pleurage_40", avec ([] (R& r) { r.pleurage = 40.0f; })));
    t.push_back (cas ("mono", R {}, 48000.0, 1));
    t.push_back (cas ("mono_bruit_pleurage", avec ([] (R& r) {
                          r.bruit = true;
                          r.pleurage = 100.0f;
                          r.drive = 12.0f;
                      }),
                      48000.0, 1));
    t.push_back (cas ("fs_44100", R {}, 44100.0));
    t.push_back (cas ("fs_96000", R {}, 96000.0));
    t.push_back (cas ("fs_192000", R {}, 192000.0));
    t.push_back (cas ("fs_44100_sync_30_tout", avec ([] (R& r) {
                          r.ecoute = 2;
                          r.ips = 3;
                          r.bande = 3;
                          r.cal = 3;
                          r.bruit = true;
                          r.pleurage = 60.0f;
                          r.drive = 6.0f;
                      }),
                      44100.0));
    t.push_back (cas ("fs_96000_7_5_bruit", avec ([] (R& r) {
                          r.ips = 1;
                          r.bruit = true;
                          r.drive = 6.0f;
                      }),
                      96000.0));

    // Crossfades between paths, speeds and formulas, the drive and noise ramps; the wow
    // stays still, as its depth has a smoothing of its own.
    Cas change = cas ("changements", R {});
    change.changements.push_back ({ 1, 3, avec ([] (R& r) {
                                        r.ecoute = 2;
                                        r.ips = 3;
                                        r.bande = 3;
                                        r.drive = 12.0f;
                                        r.bruit = true;
                                    }) });
    change.changements.push_back ({ 2, 3, avec ([] (R& r) {
                                        r.ecoute = 1;
                                        r.ips = 1;
                                        r.cal = 3;
                                        r.grain = 80.0f;
                                        r.output = -3.0f;
                                    }) });
    t.push_back (change);

    // LINK switched off halfway while driven, with the hiss of the loudest formula.
    Cas lien = cas ("bande_250_bruit_lien_coupe", avec ([] (R& r) {
                        r.bande = 0;
                        r.bruit = true;
                        r.drive = 9.0f;
                    }));
    lien.changements.push_back ({ 1, 2, avec ([] (R& r) {
                                      r.bande = 0;
                                      r.bruit = true;
                                      r.drive = 9.0f;
                                      r.lien = false;
                                  }) });
    t.push_back (lien);
    return t;
}

class SortiesReference : public testing::TestWithParam<std::tuple<Cas, JeuInstructions>>
{
};
} // namespace

TEST_P (SortiesReference, EgaleLaReferenceAuxArrondisPres)
{
    ref::verifierCas<Magnetophone> ("son20_", std::get<0> (GetParam()), std::get<1> (GetParam()));
}

INSTANTIATE_TEST_SUITE_P (Son20, SortiesReference, ref::casDansChaqueJeu (tousLesCas()), ref::NomCasEtJeu {});
