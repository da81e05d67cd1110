#pragma once

// Kept free of JUCE: the raw readers use the SDK's own headers.
#include <string>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

/** A VST3 module opened as a bare host opens it, with its entry points by their platform's
    names: ModuleEntry and ModuleExit (which take the module's handle) on Linux, InitDll and
    ExitDll on Windows. */
struct Module
{
    explicit Module (const std::string& chemin)
        : poignee (ouvrir (chemin))
    {
    }

    static void* ouvrir (const std::string& chemin)
    {
#ifdef _WIN32
        return LoadLibraryA (chemin.c_str());
#else
        return dlopen (chemin.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    }

    ~Module()
    {
        if (poignee == nullptr)
            return;
#ifdef _WIN32
        FreeLibrary (static_cast<HMODULE> (poignee));
#else
        dlclose (poignee);
#endif
    }

    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;

    void* symbole (const char* nom) const
    {
#ifdef _WIN32
        return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (poignee), nom));
#else
        return dlsym (poignee, nom);
#endif
    }

#ifdef _WIN32
    static constexpr const char* nomEntree = "InitDll";
    static constexpr const char* nomSortie = "ExitDll";
    bool entrer() const
    {
        return entree != nullptr && reinterpret_cast<bool (*)()> (entree)();
    }
    void sortir() const
    {
        reinterpret_cast<bool (*)()> (sortie)();
    }
#else
    static constexpr const char* nomEntree = "ModuleEntry";
    static constexpr const char* nomSortie = "ModuleExit";
    bool entrer() const
    {
        return entree != nullptr && reinterpret_cast<bool (*) (void*)> (entree) (poignee);
    }
    void sortir() const
    {
        reinterpret_cast<bool (*) (void*)> (sortie) (poignee);
    }
#endif

    void* poignee = nullptr;
    void* entree = symbole (nomEntree);
    void* sortie = symbole (nomSortie);
};
