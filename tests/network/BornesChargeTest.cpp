// The payload check on its own, at its size cap and one byte past it: the frame reader's
// own text check stands in front of it, so only a direct call shows its bound.
#include "network/ControleCharge.h"

#include <gtest/gtest.h>

#include <string>

using korvane::reseau::chargeLisible;
using korvane::reseau::tailleMaxCharge;

namespace
{
TEST (BornesCharge, LaChargeAuPlafondLueUnOctetDePlusRefusee)
{
    const auto charge = [] (size_t taille) { return "[\"" + std::string (taille - 4, 'a') + "\"]"; };
    const auto auPlafond = charge (tailleMaxCharge), auDela = charge (tailleMaxCharge + 1);
    ASSERT_EQ (auPlafond.size(), tailleMaxCharge);
    EXPECT_TRUE (chargeLisible (auPlafond.data(), auPlafond.size()).has_value());
    EXPECT_FALSE (chargeLisible (auDela.data(), auDela.size()).has_value());
}

TEST (BornesCharge, TrenteDeuxCrochetsLusTrenteTroisRefuses)
{
    for (const auto& [ouvrants, lue] : { std::pair { 32, true }, std::pair { 33, false } })
    {
        const auto texte = std::string ((size_t) ouvrants, '[') + std::string ((size_t) ouvrants, ']');
        EXPECT_EQ (chargeLisible (texte.data(), texte.size()).has_value(), lue) << ouvrants;
        // brackets inside a string do not count
        const auto dansUneChaine = "[\"" + texte + "\"]";
        EXPECT_TRUE (chargeLisible (dansUneChaine.data(), dansUneChaine.size()).has_value()) << ouvrants;
    }
}
} // namespace
