/*
 * Checks the parameters a host sees and the fixed properties of a new processor. The order, id,
 * version hint, name, default text, label, automation flag and step of all thirteen parameters are
 * compared against attendus. Other tests cover decibel text from texteDb, the accepted bus
 * layouts, and how the toggles and every parameter's text parsing handle out-of-range or
 * non-finite input. Each test builds its own SorvettaProcessor, so none depends on another's
 * state.
 */
#include "core/SorvettaProcessor.h"
#include "support/AccesEssaisProcesseur.h"
#include "core/TableParametres.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One row per parameter; texte is the current value's text at the default, and nom is UTF-8
// compared after fromUTF8.
struct ParametreAttendu
{
    const char* id;
    int versionHint;
    const char* nom;
    const char* texte;
    const char* label;
    bool automatisable;
    float pas; // step of the float range; number of states for choices and bools
};

// Rows are matched by position with getParameters(), so this order must stay the host's order.
// Among the choice parameters, vitesse has 2 states and bande, cal, ips and ecoute have 4; souffle
// is the only parameter that cannot be automated.
const ParametreAttendu attendus[] = {
    { "grain", 1, "Bias", "30", "%", true, 1.0f },
    { "vitesse", 1, "Speed (1.1)", "15 ips", "", true, 2 },
    { "pleurage", 1, "Wow & Flutter", "0", "%", true, 1.0f },
    { "souffle", 1, "Souffle (retir\xc3\xa9)", "0", "%", false, 1.0f },
    { "sortie", 1, "Output (1.1)", "0.0", "dB", true, 0.1f },
    { "drive", 2, "Input", "0.0", "dB", true, 0.1f },
    { "output", 3, "Output", "0.0", "dB", true, 0.1f },
    { "bande", 3, "Tape", "456", "", true, 4 },
    { "cal", 3, "Cal Level", "+6 dB", "", true, 4 },
    { "ips", 3, "IPS", "15 ips", "", true, 4 },
    { "ecoute", 3, "Mode", "Repro", "", true, 4 },
    { "lien", 3, "Link", "On", "", true, 2 },
    { "bruit", 3, "Noise", "Off", "", true, 2 },
};
} // namespace

TEST (Parametres, OrdreDeLHoteNomsDefautsEtDrapeaux)
{
    SorvettaProcessor processeur;
    const auto& liste = processeur.getParameters();
    // The count is checked first so that attendus[i] cannot be read past its end.
    ASSERT_EQ (liste.size(), (int) std::size (attendus));

    for (int i = 0; i < liste.size(); ++i)
    {
        const auto& a = attendus[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (liste[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (a.id);
        EXPECT_EQ (p->getParameterID(), a.id);
        EXPECT_EQ (p->getVersionHint(), a.versionHint);
        EXPECT_EQ (p->getName (100), juce::String::fromUTF8 (a.nom));
        EXPECT_EQ (p->getCurrentValueAsText(), juce::String::fromUTF8 (a.texte));
        EXPECT_EQ (p->getLabel(), a.label);
        EXPECT_EQ (p->isAutomatable(), a.automatisable);
        // Float parameters compare their range's interval; choices and toggles compare
        // getNumSteps.
        if (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
            EXPECT_EQ (p->getNormalisableRange().interval, a.pas);
        else
            EXPECT_EQ ((float) p->getNumSteps(), a.pas);
        // Every parameter of a new instance sits at its default.
        EXPECT_EQ (p->getValue(), p->getDefaultValue());
    }
}

// One decimal place, a plus sign for positive values, and no sign on values that round to zero:
// 0.04 gives "0.0", while 0.05 rounds up to 0.1 and gives "+0.1".
TEST (Parametres, TextesEnDecibels)
{
    const std::pair<float, const char*> cas[] = {
        { 0.1f, "+0.1" },  { -0.1f, "-0.1" },  { 0.0f, "0.0" },  { 3.0f, "+3.0" },
        { -2.5f, "-2.5" }, { 24.0f, "+24.0" }, { 0.04f, "0.0" }, { 0.05f, "+0.1" },
    };
    for (auto [valeur, texte] : cas)
        EXPECT_EQ (texteDb (valeur, 2), texte) << valeur;

    SorvettaProcessor processeur;
    auto* drive = processeur.parametres.getParameter ("drive");
    // Drive's range has a step of 0.1, so 3.04 comes back as 3.0 after conversion to 0..1 and
    // back.
    EXPECT_FLOAT_EQ (drive->convertFrom0to1 (drive->convertTo0to1 (3.04f)), 3.0f); // snaps to 0.1
}

TEST (Processeur, InstanceNeuve)
{
    SorvettaProcessor processeur;
    EXPECT_EQ ((int) processeur.parametres.state.getProperty ("moteur"), 2);
    EXPECT_EQ (processeur.versionMoteur(), 2);
    EXPECT_EQ (processeur.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processeur.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processeur.getBus (true, 0)->getName(), "Entree");
    EXPECT_EQ (processeur.getBus (false, 0)->getName(), "Sortie");
    EXPECT_EQ (processeur.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processeur.acceptsMidi());
    EXPECT_FALSE (processeur.producesMidi());
    EXPECT_EQ (processeur.getNumPrograms(), 1);
    EXPECT_EQ (processeur.getProgramName (0), "Default");
    EXPECT_EQ (processeur.getName(), KORVANE_NOM);
    // Compares addresses: the value the engines read for each table entry is the same atomic the
    // parameter tree hands out, so a host change reaches the engines with no copy.
    for (const auto& d : korvane::parametres::table)
        EXPECT_EQ (&processeur.valeursParametres().brute (d.parametre),
                   processeur.parametres.getRawParameterValue (d.id))
            << d.id;
}

TEST (Processeur, DispositionsDesBus)
{
    using Set = juce::AudioChannelSet;
    SorvettaProcessor processeur;
    const std::tuple<Set, Set, bool> cas[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };
    for (const auto& [entree, sortie, accepte] : cas)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (entree);
        layout.outputBuses.add (sortie);
        EXPECT_EQ (processeur.checkBusesLayoutSupported (layout), accepte)
            << entree.getDescription() << " -> " << sortie.getDescription();
    }
}

// A host may write any normalised value to a toggle. What it reads back, what the engines
// read and what the saved state holds must be the same 0 or 1, so that a restore gives
// back exactly what was saved, even over a target left at another unsnapped value.
TEST (Parametres, LesBasculesGardentZeroOuUnASauvegardeEtRestauration)
{
    // Written values below 0.5 snap to 0, those at 0.5 and above snap to 1, and NaN snaps to 0.
    // autre is a different unsnapped value put into the target before each restore, so the restore
    // must overwrite it.
    const struct
    {
        float ecrite, attendue, autre;
    } cas[] = {
        { 0.0f, 0.0f, 0.3f },   { 0.272f, 0.0f, 0.1f }, { 0.4999f, 0.0f, 0.2f },        { 0.5f, 1.0f, 0.9f },
        { 0.73f, 1.0f, 0.95f }, { 1.0f, 1.0f, 0.6f },   { std::nanf (""), 0.0f, 0.4f },
    };
    for (const char* id : { "lien", "bruit" })
    {
        SorvettaProcessor source, cible;
        auto* p = source.parametres.getParameter (id);
        auto* q = cible.parametres.getParameter (id);
        for (const auto& k : cas)
        {
            SCOPED_TRACE (juce::String (id) + " written " + juce::String (k.ecrite));
            p->setValueNotifyingHost (k.ecrite);
            EXPECT_EQ (p->getValue(), k.attendue);
            EXPECT_EQ (source.parametres.getRawParameterValue (id)->load(), k.attendue);
            EXPECT_EQ (p->getCurrentValueAsText(), k.attendue > 0.5f ? "On" : "Off");

            juce::MemoryBlock etat;
            source.getStateInformation (etat);
            // Skips the 8 header bytes and drops the final zero, as in the chunk layout.
            const auto xml =
                juce::String::fromUTF8 (static_cast<const char*> (etat.getData()) + 8, (int) etat.getSize() - 9);
            EXPECT_TRUE (xml.contains ("<PARAM id=\"" + juce::String (id) + "\" value=\""
                                       + juce::String (k.attendue > 0.5f ? "1.0" : "0.0") + "\"/>"));

            q->setValueNotifyingHost (k.autre);
            cible.setStateInformation (etat.getData(), (int) etat.getSize());
            EXPECT_EQ (q->getValue(), k.attendue);
            EXPECT_EQ (cible.parametres.getRawParameterValue (id)->load(), k.attendue);
        }
    }
}

// 0.3 reads "Off" and 0.5 reads "On". Text parsing maps "on", "true" and "2" to 1, and "No" and
// "0" to 0.
TEST (Parametres, LesTextesDesBasculesSontCeuxDeJuce)
{
    SorvettaProcessor processeur;
    auto* lien = processeur.parametres.getParameter ("lien");
    EXPECT_EQ (lien->getText (0.3f, 100), "Off");
    EXPECT_EQ (lien->getText (0.5f, 100), "On");
    for (auto [texte, valeur] :
         { std::pair { "on", 1.0f }, { "No", 0.0f }, { "true", 1.0f }, { "0", 0.0f }, { "2", 1.0f } })
        EXPECT_EQ (lien->getValueForText (texte), valeur) << texte;
    EXPECT_EQ (lien->getNumSteps(), 2);
    EXPECT_TRUE (lien->isDiscrete());
    EXPECT_TRUE (lien->isBoolean());
}

// Eight non-finite or overflowing texts: every parameter must parse each one to a finite value,
// and float parameters must return their current value unchanged. Choices and toggles only need a
// finite result.
TEST (Parametres, UnTexteNonFiniLaisseLaValeurCommeElleEst)
{
    SorvettaProcessor processeur;
    // Away from the defaults, so that a reset would show.
    for (auto [id, v] : { std::pair { "drive", 7.5f }, { "grain", 64.0f }, { "output", -3.0f }, { "sortie", 2.0f } })
    {
        auto* p = processeur.parametres.getParameter (id);
        // Set in real units through convertTo0to1, since setValueNotifyingHost takes a 0..1 value.
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
    for (auto* parametre : processeur.getParameters())
    {
        SCOPED_TRACE (parametre->getName (100));
        // getValueForText returns a value without setting it, so this one reading serves as the
        // reference for every text.
        const float actuelle = parametre->getValue();
        for (const char* texte : { "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e999", "-1e999" })
        {
            const float v = parametre->getValueForText (texte);
            EXPECT_TRUE (std::isfinite (v)) << texte;
            if (dynamic_cast<juce::AudioParameterFloat*> (parametre) != nullptr)
            {
                EXPECT_EQ (v, actuelle) << texte;
            }
        }
    }

    // Ordinary text still reads as before.
    auto* drive = processeur.parametres.getParameter ("drive");
    // A leading + is accepted, "99" clamps to drive's top of 24 dB, and a trailing unit such as "
    // %" is ignored.
    EXPECT_FLOAT_EQ (drive->convertFrom0to1 (drive->getValueForText ("+6.5")), 6.5f);
    EXPECT_FLOAT_EQ (drive->convertFrom0to1 (drive->getValueForText ("99")), 24.0f);
    auto* grain = processeur.parametres.getParameter ("grain");
    EXPECT_FLOAT_EQ (grain->convertFrom0to1 (grain->getValueForText ("42 %")), 42.0f);
}
