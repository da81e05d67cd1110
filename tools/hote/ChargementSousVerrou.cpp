// A bare VST3 host over the SDK's interfaces, locking as Ardour 7.3 does around a preset load.
// Kept free of JUCE headers: the SDK's own definitions must not meet JUCE's.
#include "ChargementSousVerrou.h"
#include "ModuleBrut.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Steinberg;

namespace
{
/** The host's lock: not recursive, and a taker that waits longer than the bound gives up
    (where Ardour would wait for ever), so that the check ends either way. */
class VerrouHote
{
public:
    // Waits up to attenteMs for the flag to clear, then sets it; on timeout it returns false and
    // leaves the flag alone. The flag has no owner, so a second prendre on a thread that already
    // holds it waits out the whole bound and fails.
    bool prendre (int attenteMs)
    {
        std::unique_lock<std::mutex> l (m);
        if (! libre.wait_for (l, std::chrono::milliseconds (attenteMs), [this] { return ! pris; }))
            return false;
        pris = true;
        return true;
    }

    // Clears the flag under the mutex, then wakes every waiter; each rechecks pris in its wait
    // predicate, so only one of them gets the lock.
    void rendre()
    {
        {
            const std::lock_guard<std::mutex> l (m);
            pris = false;
        }
        libre.notify_all();
    }

private:
    std::mutex m;
    std::condition_variable libre;
    bool pris = false;
};

/** What the host hands out: one interface (and FUnknown). The host owns these objects, so the
    module's references do not count. */
template <typename Interface>
class ObjetHote : public Interface
{
public:
    explicit ObjetHote (const TUID& propre)
        : iidPropre (propre)
    {
    }

    // Answers only for its own interface and FUnknown, with the same pointer for both; any other
    // IID yields null and kNoInterface.
    tresult PLUGIN_API queryInterface (const TUID voulu, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (voulu, iidPropre) || FUnknownPrivate::iidEqual (voulu, FUnknown_iid))
        {
            *obj = static_cast<Interface*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Counting is a no-op returning 1. These objects live on chargerSousVerrou's stack and are
    // never deleted through release, so they must outlive every use the module makes of them.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    const char* iidPropre;
};

// A growable in-memory stream: getState writes into octets, and the caller rewinds position to 0
// before each reader.
class FluxMemoire final : public ObjetHote<IBStream>
{
public:
    FluxMemoire()
        : ObjetHote (IBStream_iid)
    {
    }

    std::vector<char> octets;
    int64 position = 0;

    tresult PLUGIN_API read (void* buffer, int32 n, int32* lus) override
    {
        // Reads at most what lies between position and the end. With 100 bytes, position 90 and n
        // 32, k is min(32, 10) = 10. At the end k is 0, but the call still reports success with a
        // zero count.
        const auto k = (int32) std::max<int64> (0, std::min<int64> (n, (int64) octets.size() - position));
        if (k > 0)
            std::memcpy (buffer, octets.data() + position, (size_t) k);
        position += k;
        if (lus != nullptr)
            *lus = k;
        return kResultOk;
    }
    tresult PLUGIN_API write (void* buffer, int32 n, int32* ecrits) override
    {
        // Grows the vector so that a write running past the end fits. No gap can open before the
        // new bytes, because seek clamps position to the size.
        if (position + n > (int64) octets.size())
            octets.resize ((size_t) (position + n));
        std::memcpy (octets.data() + position, buffer, (size_t) n);
        position += n;
        if (ecrits != nullptr)
            *ecrits = n;
        return kResultOk;
    }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* resultat) override
    {
        // kIBSeekSet counts from 0, kIBSeekCur from position, and any other mode from the end. The
        // sum is clamped into [0, size], so seeking 5 back from position 2 lands on 0.
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) octets.size();
        position = std::clamp<int64> (base + pos, 0, (int64) octets.size());
        if (resultat != nullptr)
            *resultat = position;
        return kResultOk;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultOk;
    }
};

class ApplicationHote final : public ObjetHote<Vst::IHostApplication>
{
public:
    ApplicationHote()
        : ObjetHote (Vst::IHostApplication_iid)
    {
    }

    tresult PLUGIN_API getName (Vst::String128 nom) override
    {
        // sizeof takes the literal's terminating zero along, well inside String128.
        const char16_t texte[] = u"korvane_hote";
        std::memcpy (nom, texte, sizeof (texte));
        return kResultOk;
    }
    // Creates nothing, so a plug-in that asks the host for messages or attribute lists gets null
    // and kNotImplemented.
    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        *obj = nullptr;
        return kNotImplemented;
    }
};

/** Every call back into the host, as Ardour's handler: a restart takes the host's lock. */
class GestionnaireHote final : public ObjetHote<Vst::IComponentHandler>
{
public:
    GestionnaireHote (VerrouHote& v, int attente)
        : ObjetHote (Vst::IComponentHandler_iid),
          verrou (v),
          attenteMs (attente)
    {
    }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return noter ("beginEdit"); }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return noter ("performEdit"); }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return noter ("endEdit"); }
    // Records the restart, then takes the host lock. While the load holds that lock, this waits
    // attenteMs and counts a blocked restart. That happens even on the loading thread itself,
    // since VerrouHote is not recursive.
    tresult PLUGIN_API restartComponent (int32 drapeaux) override
    {
        noter ("restartComponent");
        if (! verrou.prendre (attenteMs))
        {
            ++restartsBloques;
            return kResultFalse;
        }
        // Only what comes once the load is over, and says the values changed.
        if (chargementFini.load() && (drapeaux & Vst::kParamValuesChanged) != 0 && controleur != nullptr)
        {
            // The value is read under the lock, as a host rereads its parameters, so the check can
            // compare it with the saved 0.8.
            valeurLue = controleur->getParamNormalized (parametre);
            ++restartsApres;
        }
        verrou.rendre();
        return kResultOk;
    }

    VerrouHote& verrou;
    const int attenteMs;
    // enChargement bounds the recording window. chargementFini, set once the load is done, lets
    // only restarts after it count as owed ones.
    std::atomic<bool> enChargement { false }, chargementFini { false };
    std::thread::id filChargement;
    std::vector<std::string> appelsPendantChargement; // by the loading thread, from inside the load
    // Atomic because restarts may arrive on other threads or from the pumped message loop while
    // the main thread reads these.
    std::atomic<int> restartsBloques { 0 }, restartsApres { 0 };
    Vst::IEditController* controleur = nullptr;
    Vst::ParamID parametre = 0;
    std::atomic<double> valeurLue { -1.0 };

private:
    tresult noter (const char* appel)
    {
        // Only the loading thread writes the list, while it loads: the readers wait for it.
        if (enChargement.load() && std::this_thread::get_id() == filChargement)
            appelsPendantChargement.push_back (appel);
        return kResultOk;
    }
};

// Returns null for a null object or a refused query. A success carries a reference the caller
// releases, as the clean-up does for the connection points.
template <typename Interface>
Interface* demander (FUnknown* objet, const TUID iid)
{
    void* p = nullptr;
    if (objet == nullptr || objet->queryInterface (iid, &p) != kResultOk)
        return nullptr;
    return static_cast<Interface*> (p);
}

/** The first continuous parameter that is not the bypass, with its index. */
bool parametreContinu (Vst::IEditController& c, Vst::ParamID& id)
{
    for (int32 i = 0; i < c.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        // A stepCount of 0 marks a continuous parameter; an index whose info cannot be read is
        // skipped. When nothing matches, id keeps the caller's 0.
        if (c.getParameterInfo (i, info) == kResultOk && info.stepCount == 0
            && (info.flags & Vst::ParameterInfo::kIsBypass) == 0)
        {
            id = info.id;
            return true;
        }
    }
    return false;
}
} // namespace

// Runs the whole check on the calling thread. It opens the module, creates the component and
// controller, connects them and saves a preset. It then loads the preset under the lock, pumps for
// the owed restart and tears down in reverse order. A failure adds a failed line and skips what
// depends on it, but still releases what was made.
ResultatFabrique chargerSousVerrou (const std::string& chemin, int attenteMs, const std::function<void()>& pomper)
{
    ResultatFabrique r;
    const Module bibliotheque (chemin);
    // The factory comes back with a reference that is released near the end.
    auto obtenir = reinterpret_cast<IPluginFactory* (*) ()> (bibliotheque.symbole ("GetPluginFactory"));
    r.verifier (bibliotheque.poignee != nullptr && obtenir != nullptr && bibliotheque.sortie != nullptr,
                "module opens: " + chemin);
    // Nothing in the module may be called before its entry function succeeds. Returning here
    // leaves unloading to Module's destructor.
    if (obtenir == nullptr || bibliotheque.sortie == nullptr || ! bibliotheque.entrer())
        return r;

    // Declared after bibliotheque, these host objects are destroyed before the library is
    // unloaded, and they outlive every pointer to them the plug-in may keep.
    ApplicationHote application;
    VerrouHote verrou;
    GestionnaireHote gestionnaire (verrou, attenteMs);
    auto* fabrique = obtenir();

    Vst::IComponent* composant = nullptr;
    Vst::IEditController* controleur = nullptr;
    // Takes the first audio-effect class that can be created; the loop stops once composant is
    // set.
    for (int32 i = 0; fabrique != nullptr && i < fabrique->countClasses() && composant == nullptr; ++i)
    {
        PClassInfo info;
        fabrique->getClassInfo (i, &info);
        if (std::strcmp (info.category, kVstAudioEffectClass) == 0)
            fabrique->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&composant));
    }
    TUID idControleur {};
    // The controller's class id is asked of the component only after it has been initialised.
    if (composant != nullptr && composant->initialize (&application) == kResultOk
        && composant->getControllerClassId (idControleur) == kResultOk)
        fabrique->createInstance (idControleur, Vst::IEditController_iid, reinterpret_cast<void**> (&controleur));
    r.verifier (composant != nullptr && controleur != nullptr, "component and controller created");

    if (controleur != nullptr && controleur->initialize (&application) == kResultOk)
    {
        auto* pointComposant = demander<Vst::IConnectionPoint> (composant, Vst::IConnectionPoint_iid);
        auto* pointControleur = demander<Vst::IConnectionPoint> (controleur, Vst::IConnectionPoint_iid);
        // Both directions are connected, so component and controller can message each other; a
        // plug-in without connection points simply skips this.
        if (pointComposant != nullptr && pointControleur != nullptr)
        {
            pointComposant->connect (pointControleur);
            pointControleur->connect (pointComposant);
        }
        controleur->setComponentHandler (&gestionnaire);

        Vst::ParamID id = 0;
        r.verifier (parametreContinu (*controleur, id), "a continuous parameter found");
        gestionnaire.controleur = controleur;
        gestionnaire.parametre = id;

        // The preset: the state with that parameter at 0.8, saved; then the parameter moves away.
        controleur->setParamNormalized (id, 0.8);
        FluxMemoire preset;
        composant->getState (&preset);
        // Moving the parameter to 0.2 gives the check meaning: after the load, the controller must
        // read 0.8 again.
        controleur->setParamNormalized (id, 0.2);

        // The load, as Ardour's: under the host's lock.
        verrou.prendre (attenteMs);
        // The thread id is stored before enChargement turns true, so noter never compares against
        // an unset id.
        gestionnaire.filChargement = std::this_thread::get_id();
        gestionnaire.enChargement = true;
        const auto debut = std::chrono::steady_clock::now();
        preset.position = 0;
        composant->setState (&preset);
        // setState leaves position at the end of the bytes; without this rewind, setComponentState
        // would read nothing.
        preset.position = 0;
        controleur->setComponentState (&preset);
        const auto duree =
            std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - debut);
        // The flags change before the lock is given back. A restart still waiting when it is
        // released therefore sees chargementFini and counts as one made after the load.
        gestionnaire.enChargement = false;
        gestionnaire.chargementFini = true;
        verrou.rendre();

        // restartsBloques counts restarts that gave up after attenteMs; each would have hung a
        // host whose lock waits with no bound. Each one also lengthens duree by up to attenteMs.
        r.verifier (gestionnaire.restartsBloques == 0, "no restart waits on the lock the host holds around the load ("
                                                           + std::to_string (gestionnaire.restartsBloques.load())
                                                           + " would have waited for ever; the load took "
                                                           + std::to_string (duree.count()) + " ms)");
        std::string appels;
        for (const auto& a : gestionnaire.appelsPendantChargement)
            appels += " " + a;
        r.verifier (appels.empty(), "nothing calls back into the host from inside the load (calls:"
                                        + (appels.empty() ? std::string (" none") : appels) + ")");

        // The restart the host is owed, from the plug-in's message loop, after the load.
        for (int k = 0; k < 500 && gestionnaire.restartsApres == 0; ++k)
        {
            pomper();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        r.verifier (gestionnaire.restartsApres > 0, "the host is told of the new values after the load");
        // valeurLue starts at -1, so this fails too when no restart came, and the message shows
        // -1.
        r.verifier (std::abs (gestionnaire.valeurLue.load() - 0.8) < 1e-6,
                    "and reads the loaded value then (" + std::to_string (gestionnaire.valeurLue.load())
                        + ", saved 0.8)");
        r.verifier (std::abs (controleur->getParamNormalized (id) - 0.8) < 1e-6,
                    "the controller holds the loaded value");

        // Detaches the handler before the stack objects go, then undoes both connections and
        // releases the references the queries added.
        controleur->setComponentHandler (nullptr);
        if (pointComposant != nullptr && pointControleur != nullptr)
        {
            pointComposant->disconnect (pointControleur);
            pointControleur->disconnect (pointComposant);
        }
        if (pointComposant != nullptr)
            pointComposant->release();
        if (pointControleur != nullptr)
            pointControleur->release();
        controleur->terminate();
    }
    // A controller is released whenever it was created; terminate runs only when its initialize
    // succeeded.
    if (controleur != nullptr)
        controleur->release();
    if (composant != nullptr)
    {
        // The component is terminated and released whenever it was created.
        composant->terminate();
        composant->release();
    }
    if (fabrique != nullptr)
        fabrique->release();
    // The module's exit function runs after every plug-in object is released. The library is
    // unloaded when the function returns, after the host objects are destroyed.
    bibliotheque.sortir();
    return r;
}
