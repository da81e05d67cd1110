// korvane_sans_affichage <bundle.vst3> <case>: a bare VST3 host, as a headless renderer or a
// scanner is, with a display that is silent, frozen or goes away. It makes the processor and
// its controller, plays audio on its own thread, does what the case says, then takes it all
// down and unloads the module. It prints "ok" and ends with 0 when every step returned and
// the audio kept running; a step that does not return within 30 s ends it with 3, and a
// module that ends the process (Xlib's "X connection ... broken") leaves another status.
//   muet, muet-tcp         DISPLAY names a peer that accepts and never speaks (local socket, TCP);
//                          the module must not even connect to it
//   disparu                a private Xvfb, killed while audio runs
//   fige-avant, fige-apres a private Xvfb, stopped (SIGSTOP) before the instance is made, after
//   vue-muet               the host asks for the editor on the silent peer: refused, in bounded time
//   vue-fermee-disparu     the editor shown on a private Xvfb and closed, then the server killed
//   vue-ouverte-disparu    the server killed while the editor is shown, then the editor closed
//   vue-fermee-fige        the editor shown and closed, then the server stopped
#include "../hote/AtomesGestionnaire.h"
#include "../hote/CheminModule.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace Steinberg;

std::atomic<const char*> etape { "start" };
std::atomic<int> connexionsMuettes { 0 }; // connections the silent peer has taken
std::atomic<pid_t> serveurVivant { -1 };  // the private Xvfb, to be taken down on any way out

void arreterServeur()
{
    if (const pid_t pid = serveurVivant.exchange (-1); pid > 0)
    {
        kill (pid, SIGCONT);
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
    }
}

[[noreturn]] void finir (int statut)
{
    arreterServeur();
    std::fflush (stdout);
    std::fflush (stderr);
    _exit (statut);
}

/** Ends the process if a step does not return: a hang is a failure, not a stuck run. */
void surveiller()
{
    std::thread ([] {
        std::this_thread::sleep_for (std::chrono::seconds (30));
        std::fprintf (stderr, "no return after 30 s from: %s\n", etape.load());
        finir (3);
    }).detach();
}

[[noreturn]] void echouer (const char* quoi)
{
    std::fprintf (stderr, "failed: %s\n", quoi);
    finir (1);
}

/** A peer that accepts every connection and never says a word, on display :N's local
    (abstract) socket or on TCP port 6000 + N. Sets DISPLAY to it. */
void ecouterMuet (bool tcp)
{
    const int ecoute = socket (tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int numero = 900;
    for (; numero < 1000; ++numero)
    {
        int lie = -1;
        if (tcp)
        {
            sockaddr_in adresse {};
            adresse.sin_family = AF_INET;
            adresse.sin_port = htons ((uint16_t) (6000 + numero));
            adresse.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
            lie = bind (ecoute, reinterpret_cast<sockaddr*> (&adresse), sizeof (adresse));
        }
        else
        {
            sockaddr_un adresse {};
            adresse.sun_family = AF_UNIX;
            const std::string chemin = "/tmp/.X11-unix/X" + std::to_string (numero);
            std::memcpy (adresse.sun_path + 1, chemin.data(), chemin.size()); // abstract, as Xlib tries first
            lie = bind (ecoute, reinterpret_cast<sockaddr*> (&adresse),
                        (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + chemin.size()));
        }
        if (lie == 0)
            break;
    }
    if (numero == 1000 || listen (ecoute, 64) != 0)
        echouer ("no free display number for the silent peer");
    std::thread ([ecoute] {
        auto* tenues = new std::vector<int>; // held open, never read, until the process ends
        for (int c; (c = accept (ecoute, nullptr, nullptr)) >= 0;)
        {
            tenues->push_back (c);
            ++connexionsMuettes;
        }
    }).detach();
    const std::string nom = (tcp ? "127.0.0.1:" : ":") + std::to_string (numero);
    setenv ("DISPLAY", nom.c_str(), 1);
}

/** A private Xvfb (this program's child) on a display number it chooses itself. */
struct Xvfb
{
    Xvfb()
    {
        int tube[2];
        if (pipe (tube) != 0)
            echouer ("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, tube[1], 3);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
        char* arguments[] { const_cast<char*> ("Xvfb"),      const_cast<char*> ("-displayfd"),
                            const_cast<char*> ("3"),         const_cast<char*> ("-screen"),
                            const_cast<char*> ("0"),         const_cast<char*> ("800x600x24"),
                            const_cast<char*> ("-nolisten"), const_cast<char*> ("tcp"),
                            const_cast<char*> ("-noreset"),  nullptr };
        if (posix_spawnp (&pid, "Xvfb", &actions, nullptr, arguments, environ) != 0)
            echouer ("Xvfb did not start");
        posix_spawn_file_actions_destroy (&actions);
        serveurVivant = pid;
        std::atexit (arreterServeur); // a module that ends the process takes the server down too
        close (tube[1]);
        char numero[32] {};
        size_t lus = 0;
        for (ssize_t n; lus < sizeof (numero) - 1 && (n = read (tube[0], numero + lus, sizeof (numero) - 1 - lus)) > 0;)
        {
            lus += (size_t) n;
            if (std::strchr (numero, '\n') != nullptr)
                break;
        }
        close (tube[0]);
        if (lus == 0)
            echouer ("Xvfb gave no display number");
        numero[std::strcspn (numero, "\n")] = 0;
        setenv ("DISPLAY", (std::string (":") + numero).c_str(), 1);
    }

    ~Xvfb() { tuer(); }

    void signaler (int signal) const
    {
        if (pid > 0)
            kill (pid, signal);
    }

    void tuer()
    {
        arreterServeur();
        pid = -1;
    }

    pid_t pid = -1;
};

/** The root window of DISPLAY, with the window manager's atoms made (the server is started
    with -noreset, so they outlive the connection), over a connection closed at once: this
    host keeps none, so the display's fate is the module's alone. */
unsigned long fenetreRacine()
{
    void* x = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x == nullptr)
        echouer ("libX11.so.6");
    auto ouvrir = reinterpret_cast<void* (*) (const char*)> (dlsym (x, "XOpenDisplay"));
    auto racine = reinterpret_cast<unsigned long (*) (void*)> (dlsym (x, "XDefaultRootWindow"));
    auto fermer = reinterpret_cast<int (*) (void*)> (dlsym (x, "XCloseDisplay"));
    auto interner = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (x, "XInternAtom"));
    void* affichage = ouvrir != nullptr ? ouvrir (nullptr) : nullptr;
    if (affichage == nullptr || racine == nullptr || fermer == nullptr || interner == nullptr)
        echouer ("the private display");
    for (const char* atome : atomesGestionnaire)
        interner (affichage, atome, 0);
    const unsigned long fenetre = racine (affichage);
    fermer (affichage);
    return fenetre;
}

/** The module, its processor and controller connected, playing stereo blocks of 512 at
    48 kHz on an audio thread of their own. */
struct Hote
{
    explicit Hote (const std::string& module)
    {
        etape = "loading the module";
        bibliotheque = dlopen (module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (bibliotheque == nullptr)
            echouer (dlerror());
        auto entree = reinterpret_cast<bool (*) (void*)> (dlsym (bibliotheque, "ModuleEntry"));
        sortie = reinterpret_cast<bool (*)()> (dlsym (bibliotheque, "ModuleExit"));
        auto obtenir = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (bibliotheque, "GetPluginFactory"));
        if (entree == nullptr || sortie == nullptr || obtenir == nullptr || ! entree (bibliotheque))
            echouer ("not a VST3 module");

        etape = "creating the instance";
        fabrique = obtenir();
        PClassInfo classe {};
        for (int i = 0; fabrique != nullptr && i < fabrique->countClasses(); ++i)
            if (fabrique->getClassInfo (i, &classe) == kResultOk
                && std::string (classe.category) == kVstAudioEffectClass)
                fabrique->createInstance (classe.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&composant));
        if (composant == nullptr || composant->initialize (nullptr) != kResultOk)
            echouer ("no audio component");
        composant->queryInterface (Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processeur));
        TUID idControleur;
        if (processeur == nullptr || composant->getControllerClassId (idControleur) != kResultOk
            || fabrique->createInstance (idControleur, Vst::IEditController_iid, reinterpret_cast<void**> (&controleur))
                   != kResultOk
            || controleur->initialize (nullptr) != kResultOk)
            echouer ("no processor or controller");
        composant->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&pointComposant));
        controleur->queryInterface (Vst::IConnectionPoint_iid, reinterpret_cast<void**> (&pointControleur));
        if (pointComposant == nullptr || pointControleur == nullptr)
            echouer ("no connection points");
        pointComposant->connect (pointControleur);
        pointControleur->connect (pointComposant);

        etape = "activating";
        Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
        processeur->setBusArrangements (&stereo, 1, &stereo, 1);
        Vst::ProcessSetup reglage { Vst::kRealtime, Vst::kSample32, 512, 48000.0 };
        processeur->setupProcessing (reglage);
        composant->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        composant->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        composant->setActive (true);
        processeur->setProcessing (true);
        audio = std::thread ([this] { jouer(); });
    }

    void jouer()
    {
        std::vector<float> gauche (512), droite (512), sortieG (512), sortieD (512);
        float* entrees[] { gauche.data(), droite.data() };
        float* sorties[] { sortieG.data(), sortieD.data() };
        Vst::AudioBusBuffers busEntree {}, busSortie {};
        busEntree.numChannels = busSortie.numChannels = 2;
        busEntree.channelBuffers32 = entrees;
        busSortie.channelBuffers32 = sorties;
        Vst::ProcessData donnees {};
        donnees.processMode = Vst::kRealtime;
        donnees.symbolicSampleSize = Vst::kSample32;
        donnees.numSamples = 512;
        donnees.numInputs = donnees.numOutputs = 1;
        donnees.inputs = &busEntree;
        donnees.outputs = &busSortie;
        for (long n = 0; ! arret; ++n)
        {
            for (int i = 0; i < 512; ++i)
                gauche[(size_t) i] = droite[(size_t) i] = 0.25f * std::sin (0.0288f * (float) (n * 512 + i));
            processeur->process (donnees);
            ++blocs;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    }

    /** Lets audio run for a while and demands that it did. */
    void laisserJouer (int millisecondes)
    {
        const long avant = blocs;
        std::this_thread::sleep_for (std::chrono::milliseconds (millisecondes));
        if (blocs - avant < millisecondes / 40)
            echouer ("the audio thread stalled");
    }

    IPlugView* vue() const
    {
        etape = "asking for the editor";
        return controleur->createView (Vst::ViewType::kEditor);
    }

    ~Hote()
    {
        etape = "stopping audio";
        arret = true;
        audio.join();
        etape = "releasing the instance";
        processeur->setProcessing (false);
        composant->setActive (false);
        pointComposant->disconnect (pointControleur);
        pointControleur->disconnect (pointComposant);
        pointComposant->release();
        pointControleur->release();
        controleur->terminate();
        controleur->release();
        processeur->release();
        composant->terminate();
        composant->release();
        fabrique->release();
        etape = "unloading the module";
        sortie();
        dlclose (bibliotheque);
    }

    void* bibliotheque = nullptr;
    bool (*sortie)() = nullptr;
    IPluginFactory* fabrique = nullptr;
    Vst::IComponent* composant = nullptr;
    Vst::IAudioProcessor* processeur = nullptr;
    Vst::IEditController* controleur = nullptr;
    Vst::IConnectionPoint* pointComposant = nullptr;
    Vst::IConnectionPoint* pointControleur = nullptr;
    std::thread audio;
    std::atomic<bool> arret { false };
    std::atomic<long> blocs { 0 };
};

/** Shows the editor in the root window and lets it live for a while. */
IPlugView* montrer (Hote& hote, unsigned long racine)
{
    IPlugView* vue = hote.vue();
    if (vue == nullptr)
        echouer ("no editor on a live display");
    etape = "showing the editor";
    if (vue->attached (reinterpret_cast<void*> (racine), kPlatformTypeX11EmbedWindowID) != kResultTrue)
        echouer ("the editor was not shown");
    hote.laisserJouer (500);
    return vue;
}

void fermer (IPlugView* vue)
{
    etape = "closing the editor";
    vue->removed();
    vue->release();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <bundle.vst3> <case>\n", argv[0]);
        return 2;
    }
    const std::string module = cheminModule (argv[1]);
    const std::string cas = argv[2];
    surveiller();

    if (cas == "muet" || cas == "muet-tcp" || cas == "vue-muet")
    {
        ecouterMuet (cas == "muet-tcp");
        {
            Hote hote (module);
            hote.laisserJouer (500);
            if (cas == "vue-muet")
            {
                const auto debut = std::chrono::steady_clock::now();
                if (IPlugView* vue = hote.vue())
                {
                    vue->release();
                    echouer ("an editor was offered on a display that never answers");
                }
                std::printf ("editor refused after %.1f s\n",
                             std::chrono::duration<double> (std::chrono::steady_clock::now() - debut).count());
                hote.laisserJouer (500);
            }
        }
        // Made, played, released and unloaded without a word to the display.
        if (cas != "vue-muet" && connexionsMuettes > 0)
            echouer ("the module connected to the display with no editor asked for");
    }
    else if (cas == "disparu" || cas == "fige-avant" || cas == "fige-apres")
    {
        Xvfb serveur;
        if (cas == "fige-avant")
            serveur.signaler (SIGSTOP);
        {
            Hote hote (module);
            hote.laisserJouer (500);
            if (cas == "disparu")
                serveur.tuer();
            else if (cas == "fige-apres")
                serveur.signaler (SIGSTOP);
            hote.laisserJouer (1000);
        }
    }
    else if (cas == "vue-fermee-disparu" || cas == "vue-ouverte-disparu" || cas == "vue-fermee-fige")
    {
        Xvfb serveur;
        const unsigned long racine = fenetreRacine();
        Hote hote (module);
        IPlugView* vue = montrer (hote, racine);
        if (cas != "vue-ouverte-disparu")
            fermer (vue);
        if (cas == "vue-fermee-fige")
            serveur.signaler (SIGSTOP);
        else
            serveur.tuer();
        hote.laisserJouer (1000);
        if (cas == "vue-ouverte-disparu")
            fermer (vue);
        if (IPlugView* encore = hote.vue())
        {
            encore->release();
            echouer ("an editor was offered on a display that is gone or frozen");
        }
    }
    else
    {
        std::fprintf (stderr, "unknown case: %s\n", cas.c_str());
        return 2;
    }
    std::printf ("ok: %s\n", cas.c_str());
    return 0;
}
