// Identity, buses and parameters, as a host lists them.
#include "Contexte.h"
#include "LectureFabrique.h"
#include "LectureProgrammes.h"

namespace
{
// Reads the null-terminated UTF-16 text of the string into a juce::String.
juce::String texte (const std::u16string& s)
{
    return juce::String (
        juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (s.c_str())));
}

const Verification fabrique (10, "factory", [] (Contexte& c) {
    for (auto& [ok, quoi] : lireFabrique (c.module().getFullPathName().toStdString(), KORVANE_NOM, KORVANE_VENDEUR,
                                          KORVANE_SITE, KORVANE_VERSION)
                                .lignes)
        c.verifier (ok, juce::String::fromUTF8 (quoi.c_str()));
});

const Verification description (20, "description", [] (Contexte& c) {
    const auto& d = c.description;
    c.verifier (d.name == KORVANE_NOM, "name \"" + d.name + "\"");
    c.verifier (d.manufacturerName == KORVANE_VENDEUR, "vendor \"" + d.manufacturerName + "\"");
    c.verifier (d.version == KORVANE_VERSION, "version \"" + d.version + "\"");
    // The category is accepted both as the bare name and with the "Fx|" prefix.
    c.verifier (d.category == "Distortion" || d.category == "Fx|Distortion", "category \"" + d.category + "\"");
    c.verifier (! d.isInstrument, "an effect, not an instrument");
    // This checks the default channel counts from the description; the layouts the instance
    // accepts are checked separately.
    c.verifier (d.numInputChannels == 2 && d.numOutputChannels == 2, "stereo in and out by default");
});

const Verification bus (30, "bus layouts", [] (Contexte& c) {
    auto instance = c.creerInstance();
    if (instance == nullptr)
        return;
    using Set = juce::AudioChannelSet;
    // Only matched mono or stereo layouts may be accepted: mixed channel counts and 5.1 must be
    // refused.
    const struct
    {
        Set entree, sortie;
        bool accepte;
        const char* nom;
    } cas[] = {
        { Set::mono(), Set::mono(), true, "mono -> mono" },
        { Set::stereo(), Set::stereo(), true, "stereo -> stereo" },
        { Set::mono(), Set::stereo(), false, "mono -> stereo" },
        { Set::stereo(), Set::mono(), false, "stereo -> mono" },
        { Set::create5point1(), Set::create5point1(), false, "5.1 -> 5.1" },
    };
    instance->releaseResources();
    for (const auto& k : cas)
    {
        // Each layout has exactly one input bus and one output bus.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (k.entree);
        layout.outputBuses.add (k.sortie);
        c.verifier (instance->checkBusesLayoutSupported (layout) == k.accepte,
                    juce::String (k.nom) + (k.accepte ? " accepted" : " refused"));
    }
});

const Verification parametres (40, "parameters", [] (Contexte& c) {
    auto instance = c.creerInstance();
    if (instance == nullptr)
        return;

    const struct
    {
        const char* nom;
        const char* texte;
        bool automatisable;
    } attendus[] = {
        { "Bias", "30", true },          { "Speed (1.1)", "15 ips", true },
        { "Wow & Flutter", "0", true },  { "Souffle (retir\xc3\xa9)", "0", false },
        { "Output (1.1)", "0.0", true }, { "Input", "0.0", true },
        { "Output", "0.0", true },       { "Tape", "456", true },
        { "Cal Level", "+6 dB", true },  { "IPS", "15 ips", true },
        { "Mode", "Repro", true },       { "Link", "On", true },
        { "Noise", "Off", true },
    };
    const auto& liste = instance->getParameters();
    // The list must hold exactly one entry more than the table, and that extra entry is the host's
    // bypass, checked below.
    c.verifier (liste.size() == (int) std::size (attendus) + 1,
                "13 parameters and the host's bypass (found " + juce::String (liste.size()) + ")");

    // Comparisons stop at whichever is shorter, the list or the table, so a short list is never
    // read past its end.
    for (int i = 0; i < juce::jmin (liste.size(), (int) std::size (attendus)); ++i)
    {
        auto* p = liste[i];
        const auto& a = attendus[i];
        const auto nom = p->getName (100);
        const auto texte = p->getCurrentValueAsText();
        c.note (juce::String (i + 1) + ". " + nom + " = " + texte + " " + p->getLabel() + " (default "
                + juce::String (p->getDefaultValue(), 4)
                + (p->isAutomatable() ? ", automatable)" : ", not automatable)"));
        c.verifier (nom == juce::String::fromUTF8 (a.nom) && texte == juce::String::fromUTF8 (a.texte)
                        && p->isAutomatable() == a.automatisable,
                    juce::String::fromUTF8 (a.nom) + " = " + juce::String::fromUTF8 (a.texte));
        // Each value must sit within 1e-6 of its default, so a fresh instance reports every
        // parameter at its default.
        c.verifier (std::abs (p->getValue() - p->getDefaultValue()) < 1.0e-6f,
                    juce::String::fromUTF8 (a.nom) + " at its default");
    }

    auto* bypass = instance->getBypassParameter();
    c.verifier (bypass != nullptr && liste.getLast() == bypass,
                "last parameter is the wrapper's bypass: "
                    + (bypass != nullptr ? bypass->getName (100) : juce::String ("none")));

    // dB texts come from the plug-in's own formatting, through the host interface.
    auto* drive = liste[5];
    // This maps dB to the normalised value linearly over -12 to +24 dB; for example, +0.1 dB gives
    // 12.1 / 36 ≈ 0.336. The expected texts show a sign on positive values, one decimal place, and
    // plain "0.0" at zero.
    for (auto [db, texte] : { std::pair { 0.1f, "+0.1" }, { -0.1f, "-0.1" }, { 0.0f, "0.0" }, { 24.0f, "+24.0" } })
        c.verifier (drive->getText ((db + 12.0f) / 36.0f, 100) == texte, juce::String ("Input text at ") + texte);
});

// The wrapper publishes a program list as soon as there is one program; hosts list it,
// and Steinberg's validator refuses a program without a name.
const Verification programmes (45, "programs", [] (Contexte& c) {
    auto instance = c.creerInstance();
    if (instance == nullptr)
        return;

    struct Visiteur final : juce::ExtensionsVisitor
    {
        // The component pointer is filled in only when the instance turns out to be a VST3 client;
        // otherwise it stays null.
        void visitVST3Client (const VST3Client& client) override { composant = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* composant = nullptr;
    } visiteur;
    instance->getExtensions (visiteur);

    const auto lus = lireProgrammes (visiteur.composant);
    // There must be exactly one program across all lists, and its name must have been read
    // successfully and must be "Default".
    c.verifier (lus.size() == 1, "one program in the program lists (found " + juce::String ((int) lus.size()) + ")");
    for (const auto& p : lus)
        c.verifier (p.nomLu && texte (p.nom) == "Default",
                    "program of \"" + texte (p.liste) + "\" named \"" + texte (p.nom) + "\"");
});
} // namespace
