// Windows: the version information of the DLL, as Explorer's Properties and hosts' plug-in
// managers read it: the product, the company and the version the build defines.
#include "Contexte.h"
#include "InformationsVersion.h"

namespace
{
const Verification verificationVersion (15, "version information", [] (Contexte& c) {
    // Every check in this function depends on this read. If no version information is found, that
    // failure is the only line reported.
    const auto infos = lireInformationsVersion (c.module().getFullPathName().toStdString());
    c.verifier (infos.lue, "the DLL has version information (" + c.module().getFullPathName() + ")");
    if (! infos.lue)
        return;
    // A field that is missing reads as an empty string, so it fails both the equality checks and
    // the isNotEmpty check below.
    const auto texte = [&infos] (const char* nom) {
        const auto trouve = infos.textes.find (nom);
        return juce::String::fromUTF8 (trouve == infos.textes.end() ? "" : trouve->second.c_str());
    };
    // The fixed-format versions of the version resource are compared with the build's version
    // string followed by ".0".
    const juce::String version (KORVANE_VERSION), fixe = version + ".0";
    const struct
    {
        const char* nom;
        juce::String attendu;
    } champs[] = {
        { "ProductName", KORVANE_NOM },
        { "CompanyName", KORVANE_VENDEUR },
        { "FileVersion", version },
        { "ProductVersion", version },
        { "OriginalFilename", juce::String (KORVANE_NOM) + ".vst3" },
    };
    for (const auto& champ : champs)
        c.verifier (texte (champ.nom) == champ.attendu, juce::String (champ.nom) + " \"" + texte (champ.nom) + "\"");
    c.verifier (texte ("FileDescription").isNotEmpty(), "FileDescription \"" + texte ("FileDescription") + "\"");
    c.verifier (texte ("LegalCopyright").contains (KORVANE_VENDEUR) && texte ("LegalCopyright").contains ("GPL"),
                "LegalCopyright \"" + texte ("LegalCopyright") + "\"");
    c.verifier (infos.versionFichier == fixe.toStdString() && infos.versionProduit == fixe.toStdString(),
                "fixed file and product versions " + juce::String (infos.versionFichier) + ", "
                    + juce::String (infos.versionProduit));
});
} // namespace
