// How the engine snapshots read raw parameter values at the edges of their roundings and
// guards: tenths of a dB and indices to the nearest, halves away from zero; a switch on
// only above one half; anything not finite, infinities as well as NaN, read as 0.
#include "core/SorvettaProcessor.h"

#include <gtest/gtest.h>

#include <limits>

using korvane::parametres::Parametre;

namespace
{
void ecrire (SorvettaProcessor& p, Parametre parametre, float brute)
{
    // Writes the raw atomic directly, so values no parameter range allows, infinities included,
    // reach the snapshot readers.
    p.valeursParametres().brute (parametre).store (brute);
}

const float inf = std::numeric_limits<float>::infinity();

TEST (BornesReglages, LesDixiemesDeDbAuPlusProcheLesMoitiesLoinDeZero)
{
    // For example, 0.25 is 2.5 tenths, a half, so it goes away from zero to 0.3, while 0.2499 is
    // 2.499 tenths and drops to 0.2.
    const std::pair<float, float> cas[] = {
        { 0.25f, 0.3f }, { -0.25f, -0.3f }, { 0.2499f, 0.2f }, { -0.2499f, -0.2f }, { 0.05f, 0.1f },
        { 0.04f, 0.0f }, { -0.05f, -0.1f }, { 1.25f, 1.3f },   { 23.95f, 24.0f },   { -11.95f, -12.0f },
        { 0.15f, 0.2f }, { 0.0f, 0.0f },    { inf, 0.0f },     { -inf, 0.0f },
    };
    SorvettaProcessor p;
    // One processor serves every case; each case overwrites both parameters before reading, so no
    // earlier value carries over.
    for (const auto& [brute, lue] : cas)
    {
        ecrire (p, Parametre::output, brute);
        ecrire (p, Parametre::sortie, brute);
        EXPECT_EQ (p.lireReglages().output, lue) << brute;
        EXPECT_EQ (p.lireReglages11().sortie, lue) << brute;
    }
}

TEST (BornesReglages, LesIndicesAuPlusProcheEtLesBasculesAuDessusDeUnDemi)
{
    // 0.5 rounds to index 1 yet leaves a switch off, since a switch needs strictly more than one
    // half; -0.4 rounds to index 0.
    const struct
    {
        float brute;
        int indice;
        bool allume;
    } cas[] = {
        { 0.0f, 0, false }, { 0.4999f, 0, false }, { 0.5f, 1, false }, { 0.50001f, 1, true },
        { 1.0f, 1, true },  { 1.4999f, 1, true },  { 1.5f, 2, true },  { 2.5f, 3, true },
        { 3.0f, 3, true },  { -0.4f, 0, false },   { inf, 0, false },  { -inf, 0, false },
    };
    SorvettaProcessor p;
    for (const auto& c : cas)
    {
        for (auto q : { Parametre::bande, Parametre::cal, Parametre::ips, Parametre::ecoute, Parametre::lien,
                        Parametre::bruit, Parametre::vitesse, Parametre::drive, Parametre::grain, Parametre::pleurage })
            ecrire (p, q, c.brute);
        const auto r = p.lireReglages();
        SCOPED_TRACE (c.brute);
        EXPECT_EQ (r.bande, c.indice);
        EXPECT_EQ (r.cal, c.indice);
        EXPECT_EQ (r.ips, c.indice);
        EXPECT_EQ (r.ecoute, c.indice);
        EXPECT_EQ (r.lien, c.allume);
        EXPECT_EQ (r.bruit, c.allume);
        EXPECT_EQ (p.lireReglages11().vitesse30, c.allume);
        // Real-valued parameters pass through unrounded, and only non-finite values become 0.
        const float reel = std::isfinite (c.brute) ? c.brute : 0.0f;
        EXPECT_EQ (r.drive, reel);
        EXPECT_EQ (r.grain, reel);
        EXPECT_EQ (r.pleurage, reel);
        EXPECT_EQ (p.lireReglages11().drive, reel);
    }
}

TEST (BornesReglages, UnReglageVenuDuReseauBorneLesInfinisEtIgnoreNaN)
{
    const struct
    {
        // Raw values are held to drive's range of -12 to 24 dB and snapped, so 1e30 and +inf land
        // on 24 and 23.95 rises to 24.0.
        float brut, lu;
    } brutes[] = {
        { 24.0f, 24.0f },   { 24.04f, 24.0f },   { 1.0e30f, 24.0f }, { inf, 24.0f },
        { -12.0f, -12.0f }, { -12.04f, -12.0f }, { -inf, -12.0f },   { 23.95f, 24.0f },
    };
    for (const auto& c : brutes)
    {
        // A fresh processor per case, so an earlier value cannot pass for a clamped one.
        SorvettaProcessor p;
        SorvettaProcessor::reglerParametreBrut (p.parametres, "drive", c.brut);
        EXPECT_EQ (p.parametres.getRawParameterValue ("drive")->load(), c.lu) << c.brut;
    }
    const struct
    {
        // Normalised values are held to 0 to 1 before mapping, so 1.5 and +inf give 24 dB and -0.5
        // and -inf give -12 dB.
        float normalisee, lue;
    } normalisees[] = {
        { 1.0f, 24.0f }, { 1.5f, 24.0f }, { inf, 24.0f }, { 0.0f, -12.0f }, { -0.5f, -12.0f }, { -inf, -12.0f },
    };
    for (const auto& c : normalisees)
    {
        SorvettaProcessor p;
        SorvettaProcessor::reglerParametreNormalise (p.parametres, "drive", c.normalisee);
        EXPECT_EQ (p.parametres.getRawParameterValue ("drive")->load(), c.lue) << c.normalisee;
    }
    SorvettaProcessor p;
    SorvettaProcessor::reglerParametreBrut (p.parametres, "drive", 5.0f);
    // NaN through either path is ignored, leaving the 5 dB set just before.
    SorvettaProcessor::reglerParametreBrut (p.parametres, "drive", std::numeric_limits<float>::quiet_NaN());
    SorvettaProcessor::reglerParametreNormalise (p.parametres, "drive", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (p.parametres.getRawParameterValue ("drive")->load(), 5.0f);
}
} // namespace
