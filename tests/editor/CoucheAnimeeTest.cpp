#include "editor/CoucheAnimee.h"

#include <gtest/gtest.h>

using namespace korvane::dessin;

namespace
{
TEST (CoucheAnimee, BobineDroiteTourneUneFoisEtDemiePlusVite)
{
    EXPECT_NEAR (angleBobineDroite (-1.0f), -1.5f, 1.0e-6f);
    // the remainder keeps the sign of the dividend: −6.75 + 2π
    EXPECT_NEAR (angleBobineDroite (-4.5f), -0.4668147f, 1.0e-5f);
    EXPECT_NEAR (angleBobineDroite (0.0f), 0.0f, 0.0f);
}

TEST (CoucheAnimee, CompteurMinutesSecondes)
{
    const std::pair<double, const char*> cas[] = {
        { 0.0, "00:00" },    { 59.99, "00:59" },  { 60.0, "01:00" },   { 3599.9, "59:59" },
        { 5999.0, "99:59" }, { 6000.0, "00:00" }, { 6061.0, "01:01" },
    };
    for (const auto& [secondes, texte] : cas)
        EXPECT_EQ (texteCompteur (secondes), juce::String (texte)) << secondes;
}

struct CasVoyants
{
    float vitesse;
    bool enLecture;
    std::array<float, 4> attendu; // 7.5, 15, 30, PLAY
};

TEST (CoucheAnimee, VoyantsSelonLaVitesseAffichee)
{
    const CasVoyants cas[] = {
        { 7.5f, false, { 1, 0, 0, 0 } },
        { 7.5f, true, { 1, 0, 0, 1 } },
        { 15.0f, false, { 0, 1, 0, 0 } },
        { 30.0f, true, { 0, 0, 1, 1 } },
        { 15.09f, false, { 0, 1, 0, 0 } },
        { 15.1f, false, { 0, 0, 0, 0 } }, // strictly within 0.1
        { 7.35f, false, { 0, 0, 0, 0 } },
        // Off or Thru: nothing lit, not even PLAY while the host plays
        { 0.0f, true, { 0, 0, 0, 0 } },
        { 0.0f, false, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cas)
        EXPECT_EQ (voyantsAllumes (c.vitesse, c.enLecture), c.attendu) << c.vitesse << " ips, lecture " << c.enLecture;
}
} // namespace
