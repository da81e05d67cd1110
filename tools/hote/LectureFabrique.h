#pragma once

// Kept free of JUCE: the reader of the factory uses the SDK's own headers.
#include <string>
#include <utility>
#include <vector>

struct ResultatFabrique
{
    std::vector<std::pair<bool, std::string>> lignes;
    void verifier (bool ok, std::string quoi) { lignes.emplace_back (ok, std::move (quoi)); }
};

/** Opens the module as a bare VST3 host would and checks the factory's identity. */
ResultatFabrique lireFabrique (const std::string& module, const std::string& nom, const std::string& vendeur,
                               const std::string& site, const std::string& version);
