#pragma once

// Windows only, kept free of JUCE (windows.h's names clash with JUCE's).
#include <map>
#include <string>

/** A module's version information as Windows gives it to Explorer and to any program that
    asks (GetFileVersionInfo): the fixed file and product versions and the strings of its
    first language, in UTF-8. */
struct InformationsVersion
{
    bool lue = false;
    std::string versionFichier, versionProduit; // "a.b.c.d", from the fixed part
    std::map<std::string, std::string> textes;  // ProductName, CompanyName, FileVersion, …
};

InformationsVersion lireInformationsVersion (const std::string& cheminUtf8);
