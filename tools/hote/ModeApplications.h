#pragma once

// Windows only, kept free of JUCE (windows.h's names clash with JUCE's): the app mode of
// Settings, "Choose your app mode", as the current user's registry holds it.

/** AppsUseLightTheme: 1 light, 0 dark, -1 when the value is not there (Windows then says light). */
int lireModeApplications();

/** Writes AppsUseLightTheme (-1 deletes it), then tells every top-level window that the
    colour set changed, as Settings does: WM_SETTINGCHANGE "ImmersiveColorSet". Waits until
    each window has taken the message (a window that does not within two seconds is left). */
void changerModeApplications (int valeur);

/** High contrast is on: Windows then draws apps in its own colours, never the dark mode. */
bool contrasteEleve();
