// Every text a host shows for a parameter, written out here as the host must show it: the
// name, the unit, every choice and the value texts at the ends of each range. The texts come
// from one table in the product, so that a slip there changes all of them together and only
// a list written apart from it says which text is wrong.
#include "core/SorvettaProcessor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TextesAttendus
{
    const char* id;
    const char* nom; // UTF-8
    const char* unite;
    /** For a choice or a toggle, the text of each state in order; for a float, pairs of
        (value in its unit, text). */
    std::vector<const char*> choix;
    std::vector<std::pair<float, const char*>> valeurs;
};

const TextesAttendus attendus[] = {
    { "grain", "Bias", "%", {}, { { 0.0f, "0" }, { 1.0f, "1" }, { 30.0f, "30" }, { 99.0f, "99" }, { 100.0f, "100" } } },
    { "vitesse", "Speed (1.1)", "", { "15 ips", "30 ips" }, {} },
    { "pleurage", "Wow & Flutter", "%", {}, { { 0.0f, "0" }, { 1.0f, "1" }, { 99.0f, "99" }, { 100.0f, "100" } } },
    { "souffle", "Souffle (retir\xc3\xa9)", "%", {}, { { 0.0f, "0" }, { 100.0f, "100" } } },
    { "sortie",
      "Output (1.1)",
      "dB",
      {},
      { { -12.0f, "-12.0" },
        { -11.9f, "-11.9" },
        { -0.1f, "-0.1" },
        { 0.0f, "0.0" },
        { 0.1f, "+0.1" },
        { 11.9f, "+11.9" },
        { 12.0f, "+12.0" } } },
    { "drive",
      "Input",
      "dB",
      {},
      { { -12.0f, "-12.0" },
        { -11.9f, "-11.9" },
        { -0.1f, "-0.1" },
        { 0.0f, "0.0" },
        { 0.1f, "+0.1" },
        { 23.9f, "+23.9" },
        { 24.0f, "+24.0" } } },
    { "output",
      "Output",
      "dB",
      {},
      { { -12.0f, "-12.0" },
        { -11.9f, "-11.9" },
        { -0.1f, "-0.1" },
        { 0.0f, "0.0" },
        { 0.1f, "+0.1" },
        { 23.9f, "+23.9" },
        { 24.0f, "+24.0" } } },
    { "bande", "Tape", "", { "250", "456", "900", "GP9" }, {} },
    { "cal", "Cal Level", "", { "+3 dB", "+6 dB", "+7.5 dB", "+9 dB" }, {} },
    { "ips", "IPS", "", { "Off", "7.5 ips", "15 ips", "30 ips" }, {} },
    { "ecoute", "Mode", "", { "Thru", "Input", "Sync", "Repro" }, {} },
    { "lien", "Link", "", { "Off", "On" }, {} },
    { "bruit", "Noise", "", { "Off", "On" }, {} },
};

std::ostream& operator<< (std::ostream& o, const TextesAttendus& a)
{
    return o << a.id;
}

struct TextesHote : ::testing::TestWithParam<TextesAttendus>
{
};

TEST_P (TextesHote, NomUniteChoixEtValeursAuxBornes)
{
    const auto& a = GetParam();
    SorvettaProcessor processeur;
    auto* p = processeur.parametres.getParameter (a.id);
    ASSERT_NE (p, nullptr);

    EXPECT_EQ (p->getName (100), juce::String::fromUTF8 (a.nom));
    EXPECT_EQ (p->getLabel(), a.unite);

    if (! a.choix.empty())
    {
        const int n = (int) a.choix.size();
        ASSERT_EQ (p->getNumSteps(), n);
        juce::StringArray tous;
        for (int i = 0; i < n; ++i)
        {
            const float v = (float) i / (float) (n - 1);
            const auto texte = juce::String::fromUTF8 (a.choix[(size_t) i]);
            tous.add (texte);
            EXPECT_EQ (p->getText (v, 100), texte) << "state " << i;
            EXPECT_EQ (p->getValueForText (texte), v) << texte;
        }
        // the ends of the normalised range, and just inside them, show the first and last
        EXPECT_EQ (p->getText (0.0f, 100), tous[0]);
        EXPECT_EQ (p->getText (1.0f, 100), tous[n - 1]);
        if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (p))
            EXPECT_EQ (c->choices, tous);
        else
            EXPECT_EQ (p->getAllValueStrings(), tous);
    }
    for (const auto& [valeur, texte] : a.valeurs)
        EXPECT_EQ (p->getText (p->convertTo0to1 (valeur), 100), texte) << valeur;
}

INSTANTIATE_TEST_SUITE_P (Parametres, TextesHote, ::testing::ValuesIn (attendus),
                          [] (const ::testing::TestParamInfo<TextesAttendus>& cas) {
    return std::string (cas.param.id);
});

TEST (TextesHote, TousLesParametresSontDansLaListe)
{
    SorvettaProcessor processeur;
    ASSERT_EQ (processeur.getParameters().size(), (int) std::size (attendus));
    for (int i = 0; i < (int) std::size (attendus); ++i)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (processeur.getParameters()[i])->getParameterID(),
                   attendus[i].id);
}
} // namespace
