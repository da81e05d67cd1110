/*
 * Reads and writes the current user's AppsUseLightTheme registry value, and reports whether high
 * contrast is on. Writing opens or creates the key, then sets or deletes the value. The
 * setting-change broadcast is sent even when the key could not be opened.
 */
#include "ModeApplications.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace
{
const wchar_t* const cle = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t* const valeurClair = L"AppsUseLightTheme";
} // namespace

int lireModeApplications()
{
    DWORD valeur = 0, taille = sizeof (valeur);
    if (RegGetValueW (HKEY_CURRENT_USER, cle, valeurClair, RRF_RT_REG_DWORD, nullptr, &valeur, &taille)
        != ERROR_SUCCESS)
        return -1;
    // Any nonzero value counts as light.
    return valeur != 0 ? 1 : 0;
}

void changerModeApplications (int valeur)
{
    HKEY ouverte = nullptr;
    if (RegCreateKeyExW (HKEY_CURRENT_USER, cle, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &ouverte, nullptr)
        == ERROR_SUCCESS)
    {
        if (valeur < 0)
        {
            RegDeleteValueW (ouverte, valeurClair);
        }
        else
        {
            const DWORD mot = (DWORD) valeur;
            RegSetValueExW (ouverte, valeurClair, 0, REG_DWORD, reinterpret_cast<const BYTE*> (&mot), sizeof (mot));
        }
        RegCloseKey (ouverte);
    }
    DWORD_PTR resultat = 0;
    // Windows already hung are skipped at once; the broadcast's result is not read.
    SendMessageTimeoutW (HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM> (L"ImmersiveColorSet"),
                         SMTO_ABORTIFHUNG, 2000, &resultat);
}

bool contrasteEleve()
{
    HIGHCONTRASTW contraste {};
    contraste.cbSize = sizeof (contraste);
    // A failed query counts as high contrast being off.
    return SystemParametersInfoW (SPI_GETHIGHCONTRAST, sizeof (contraste), &contraste, 0)
           && (contraste.dwFlags & HCF_HIGHCONTRASTON) != 0;
}
