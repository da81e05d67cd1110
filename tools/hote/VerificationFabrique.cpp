// Reads the module's VST3 factory directly, through the SDK interfaces, for what JUCE's
// host does not expose: the SDK version string, the factory flags and both classes.
// Kept free of JUCE headers: the SDK's own definitions must not meet JUCE's.
#include "LectureFabrique.h"
#include "ModuleBrut.h"

#include <pluginterfaces/base/ipluginbase.h>

// Collects one pass/fail line per property of the VST3 factory, compared against the expected
// name, vendor, site and version strings it is given.
ResultatFabrique lireFabrique (const std::string& module, const std::string& nom, const std::string& vendeur,
                               const std::string& site, const std::string& version)
{
    using namespace Steinberg;
    ResultatFabrique r;

    // If the module does not open, the failed open is the only line returned, so later checks
    // never touch a null handle.
    const Module bibliotheque (module);
    r.verifier (bibliotheque.poignee != nullptr, "module opens: " + module);
    if (bibliotheque.poignee == nullptr)
        return r;

    using Fabrique = IPluginFactory* (*) ();
    auto obtenir = reinterpret_cast<Fabrique> (bibliotheque.symbole ("GetPluginFactory"));
    r.verifier (bibliotheque.entree != nullptr && bibliotheque.sortie != nullptr && obtenir != nullptr,
                std::string ("exports ") + Module::nomEntree + ", " + Module::nomSortie + " and GetPluginFactory");

    // The entry function is called only when an exit function exists as well, so every successful
    // entrer is matched by the sortir at the end of this block. That sortir runs after every
    // factory interface has been released.
    if (obtenir != nullptr && bibliotheque.sortie != nullptr && bibliotheque.entrer())
    {
        if (auto* fabrique = obtenir())
        {
            PFactoryInfo info;
            fabrique->getFactoryInfo (&info);
            // PFactoryInfo fields are fixed-size char arrays filled by the plug-in; each one is
            // copied into a std::string so that it can be compared and quoted in the report.
            r.verifier (std::string (info.vendor) == vendeur, "factory vendor \"" + std::string (info.vendor) + "\"");
            r.verifier (std::string (info.url) == site, "factory url \"" + std::string (info.url) + "\"");
            r.verifier (std::string (info.email).empty(), "factory e-mail empty");
            r.verifier ((info.flags & PFactoryInfo::kUnicode) != 0, "factory flags: Unicode strings");

            const int nombre = fabrique->countClasses();
            r.verifier (nombre == 2, "two classes (found " + std::to_string (nombre) + ")");

            const TUID iid2 = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
            const TUID iid3 = INLINE_UID (0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
            // Both pointers start null. A queryInterface that is refused leaves its pointer null,
            // and the check reports it as missing.
            IPluginFactory2* fabrique2 = nullptr;
            IPluginFactory* fabrique3 = nullptr;
            fabrique->queryInterface (iid2, reinterpret_cast<void**> (&fabrique2));
            fabrique->queryInterface (iid3, reinterpret_cast<void**> (&fabrique3));
            r.verifier (fabrique2 != nullptr && fabrique3 != nullptr,
                        "factory offers IPluginFactory2 and IPluginFactory3");

            const char* categories[] = { "Audio Module Class", "Component Controller Class" };
            // The loop covers every class the factory reports, not just two, so any extra class
            // also gets lines of its own. It runs only when the second factory interface is
            // available, because getClassInfo2 comes from that interface.
            for (int i = 0; i < nombre && fabrique2 != nullptr; ++i)
            {
                PClassInfo2 classe;
                fabrique2->getClassInfo2 (i, &classe);
                const std::string quoi = "class " + std::to_string (i) + " \"" + classe.category + "\"";
                // The i < 2 test comes first, so categories is never indexed past its two entries.
                // A third class fails here instead of reading out of bounds.
                r.verifier (i < 2 && std::string (classe.category) == categories[i], quoi);
                r.verifier (classe.cardinality == PClassInfo::kManyInstances, quoi + ": any number of instances");
                r.verifier (std::string (classe.name) == nom, quoi + ": name \"" + classe.name + "\"");
                r.verifier (std::string (classe.sdkVersion) == "VST 3.8.0",
                            quoi + ": SDK \"" + classe.sdkVersion + "\"");
                r.verifier (std::string (classe.version) == version, quoi + ": version \"" + classe.version + "\"");
                r.verifier (std::string (classe.vendor) == vendeur, quoi + ": vendor \"" + classe.vendor + "\"");
                // Only class 0, the audio module class, is expected to carry the effect's
                // sub-categories.
                if (i == 0)
                    r.verifier (std::string (classe.subCategories) == "Fx|Distortion",
                                quoi + ": sub-categories \"" + classe.subCategories + "\"");
            }
            // Each interface obtained through queryInterface holds its own reference, so each one
            // is released, and the base factory is released last.
            if (fabrique3 != nullptr)
                fabrique3->release();
            if (fabrique2 != nullptr)
                fabrique2->release();
            fabrique->release();
        }
        bibliotheque.sortir();
    }
    return r;
}
