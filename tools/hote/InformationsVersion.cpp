/*
 * Reads a file's Windows version resource into an InformationsVersion. The UTF-8 path is widened
 * and the whole resource is loaded into one buffer. The fixed block and a set of named strings
 * from the first listed translation are then queried out of it. Each query points into that
 * buffer, so values are copied out as UTF-8 before it goes. lue is set once the translation table
 * is found, whether or not any string was.
 */
#include "InformationsVersion.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <vector>

namespace
{
std::wstring large (const std::string& s)
{
    // The first call measures and the second fills. Because the length is given explicitly, no
    // terminator is written or counted, and an empty input gives an empty result.
    std::wstring r ((size_t) MultiByteToWideChar (CP_UTF8, 0, s.c_str(), (int) s.size(), nullptr, 0), L'\0');
    MultiByteToWideChar (CP_UTF8, 0, s.c_str(), (int) s.size(), r.data(), (int) r.size());
    return r;
}

std::string etroit (const wchar_t* s)
{
    // With -1 the count includes the terminator, so the string is sized n - 1. L"abc" gives n = 4
    // and three bytes; a failed conversion gives an empty string.
    const int n = WideCharToMultiByte (CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string r ((size_t) (n > 0 ? n - 1 : 0), '\0');
    if (n > 1)
        WideCharToMultiByte (CP_UTF8, 0, s, -1, r.data(), n, nullptr, nullptr);
    return r;
}

std::string version (DWORD haut, DWORD bas)
{
    return std::to_string (HIWORD (haut)) + "." + std::to_string (LOWORD (haut)) + "." + std::to_string (HIWORD (bas))
           + "." + std::to_string (LOWORD (bas));
}
} // namespace

InformationsVersion lireInformationsVersion (const std::string& cheminUtf8)
{
    InformationsVersion infos;
    const auto chemin = large (cheminUtf8);
    DWORD inutile = 0;
    const DWORD taille = GetFileVersionInfoSizeW (chemin.c_str(), &inutile);
    if (taille == 0)
        return infos;
    std::vector<BYTE> bloc (taille);
    if (! GetFileVersionInfoW (chemin.c_str(), 0, taille, bloc.data()))
        return infos;

    VS_FIXEDFILEINFO* fixe = nullptr;
    UINT longueur = 0;
    // A block without the signature Windows defines for fixed info leaves both version strings
    // empty.
    if (VerQueryValueW (bloc.data(), L"\\", reinterpret_cast<void**> (&fixe), &longueur) && fixe != nullptr
        && fixe->dwSignature == 0xfeef04bd)
    {
        infos.versionFichier = version (fixe->dwFileVersionMS, fixe->dwFileVersionLS);
        infos.versionProduit = version (fixe->dwProductVersionMS, fixe->dwProductVersionLS);
    }

    struct Traduction
    {
        WORD langue, pageCodes;
    }* traductions = nullptr;
    // The table lists language and code-page pairs, and only the first pair is used. A table
    // shorter than one pair returns here with lue still false.
    if (! VerQueryValueW (bloc.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&traductions),
                          &longueur)
        || traductions == nullptr || longueur < sizeof (Traduction))
        return infos;
    wchar_t prefixe[64];
    // Each part becomes four hex digits, so a pair 0x0001, 0x0002 gives \StringFileInfo\00010002\.
    wsprintfW (prefixe, L"\\StringFileInfo\\%04x%04x\\", traductions->langue, traductions->pageCodes);
    for (const wchar_t* nom : { L"ProductName", L"CompanyName", L"FileDescription", L"FileVersion", L"ProductVersion",
                                L"LegalCopyright", L"OriginalFilename" })
    {
        wchar_t* valeur = nullptr;
        const std::wstring champ = std::wstring (prefixe) + nom;
        // A name the resource lacks is left out of the map rather than stored empty.
        if (VerQueryValueW (bloc.data(), champ.c_str(), reinterpret_cast<void**> (&valeur), &longueur)
            && valeur != nullptr)
            infos.textes[etroit (nom)] = etroit (valeur);
    }
    infos.lue = true;
    return infos;
}
