// korvane_repos <bundle.vst3> [seconds]: opens the module as a bare VST3 host does, creates
// one instance, sets it up at 48 kHz and activates it, opens no editor, then leaves it idle
// and prints how often each of the process's threads woke (voluntary context switches per
// second, from /proc/self/task) over the given time (10 s by default). The main thread only
// sleeps: every other thread belongs to the module. A thread whose name was too long for the
// system carries the program's.
#include "../hote/CheminModule.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace
{
struct Fil
{
    std::string nom;
    long reveils = 0;
};

/** Every thread of this process: its name and its context switches so far. */
std::map<long, Fil> lireFils()
{
    std::map<long, Fil> fils;
    DIR* dossier = opendir ("/proc/self/task");
    if (dossier == nullptr)
        return fils;
    while (auto* entree = readdir (dossier))
    {
        if (entree->d_name[0] == '.')
            continue;
        const std::string chemin = std::string ("/proc/self/task/") + entree->d_name + "/status";
        std::ifstream status (chemin);
        Fil fil;
        std::string ligne;
        while (std::getline (status, ligne))
        {
            if (ligne.rfind ("Name:", 0) == 0)
                fil.nom = ligne.substr (ligne.find_first_not_of (" \t", 5));
            else if (ligne.rfind ("voluntary_ctxt_switches:", 0) == 0) // each time it blocked
                fil.reveils = std::atol (ligne.c_str() + ligne.find (':') + 1);
        }
        fils[std::atol (entree->d_name)] = fil;
    }
    closedir (dossier);
    return fils;
}
} // namespace

int main (int argc, char** argv)
{
    using namespace Steinberg;
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <bundle.vst3> [seconds]\n", argv[0]);
        return 2;
    }
    const double secondes = argc > 2 ? std::atof (argv[2]) : 10.0;

    const std::string module = cheminModule (argv[1]);

    void* bibliotheque = dlopen (module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (bibliotheque == nullptr)
    {
        std::fprintf (stderr, "%s\n", dlerror());
        return 1;
    }
    auto entree = reinterpret_cast<bool (*) (void*)> (dlsym (bibliotheque, "ModuleEntry"));
    auto sortie = reinterpret_cast<bool (*)()> (dlsym (bibliotheque, "ModuleExit"));
    auto obtenir = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (bibliotheque, "GetPluginFactory"));
    if (entree == nullptr || sortie == nullptr || obtenir == nullptr || ! entree (bibliotheque))
    {
        std::fprintf (stderr, "%s: not a VST3 module\n", module.c_str());
        return 1;
    }

    const TUID iidComposant = INLINE_UID (0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    const TUID iidProcesseur = INLINE_UID (0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    IPluginFactory* fabrique = obtenir();
    PClassInfo classe {};
    Vst::IComponent* composant = nullptr;
    for (int i = 0; fabrique != nullptr && i < fabrique->countClasses(); ++i)
        if (fabrique->getClassInfo (i, &classe) == kResultOk && std::string (classe.category) == kVstAudioEffectClass)
            fabrique->createInstance (classe.cid, iidComposant, reinterpret_cast<void**> (&composant));
    if (composant == nullptr)
    {
        std::fprintf (stderr, "no audio component\n");
        return 1;
    }
    composant->initialize (nullptr);
    Vst::IAudioProcessor* processeur = nullptr;
    composant->queryInterface (iidProcesseur, reinterpret_cast<void**> (&processeur));
    if (processeur != nullptr)
    {
        Vst::ProcessSetup reglage { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
        processeur->setupProcessing (reglage);
    }
    composant->setActive (true);

    // Whatever the start set in motion settles first.
    std::this_thread::sleep_for (std::chrono::seconds (2));
    const auto avant = lireFils();
    const auto debut = std::chrono::steady_clock::now();
    std::this_thread::sleep_for (std::chrono::duration<double> (secondes));
    const auto apres = lireFils();
    const double duree = std::chrono::duration<double> (std::chrono::steady_clock::now() - debut).count();

    double total = 0.0;
    const long principal = apres.begin()->first; // the lowest id: the main thread
    for (const auto& [id, fil] : apres)
    {
        const auto ancien = avant.find (id);
        const long reveils = fil.reveils - (ancien != avant.end() ? ancien->second.reveils : 0);
        std::printf ("%-28s %8.1f wake-ups/s\n", (fil.nom + (id == principal ? " (host)" : "")).c_str(),
                     reveils / duree);
        if (id != principal)
            total += reveils / duree;
    }
    std::printf ("%-28s %8.1f wake-ups/s\n", "module, all threads", total);

    composant->setActive (false);
    if (processeur != nullptr)
        processeur->release();
    composant->terminate();
    composant->release();
    fabrique->release();
    sortie();
    dlclose (bibliotheque);
    return 0;
}
