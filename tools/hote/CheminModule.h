#pragma once

// Kept free of JUCE: the bare hosts use only the SDK's interfaces.
#include <string>

/** The Linux binary inside a bundle, as a bare host finds it:
    NAME.vst3/Contents/<architecture>-linux/NAME.so. */
inline std::string cheminModule (std::string bundle)
{
    while (bundle.size() > 1 && bundle.back() == '/')
        bundle.pop_back();
    const std::string nom = bundle.substr (bundle.find_last_of ('/') + 1);
#if defined(__x86_64__)
    const char* architecture = "x86_64-linux";
#elif defined(__aarch64__)
    const char* architecture = "aarch64-linux";
#else
    const char* architecture = "";
#endif
    return bundle + "/Contents/" + architecture + "/" + nom.substr (0, nom.rfind ('.')) + ".so";
}
