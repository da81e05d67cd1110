#pragma once

// Kept free of JUCE: Xlib's and Windows' names clash with JUCE's.
#include <cstdint>
#include <vector>

/** X11: opens a connection of the tool's own to the display named by DISPLAY and makes the
    window-manager atoms that JUCE only looks up; call it before JUCE opens its display. The
    connection stays open, so the server keeps the atoms. Null without a display.
    Windows: the desktop is always there; a non-null token. */
void* preparerAffichage();

/** The pixels (0xffRRGGBB, rows top down) of a window (an X window or an HWND, as the
    peer's native handle gives it) with everything shown inside it, as the window system
    has them; empty on failure. */
std::vector<std::uint32_t> capturerFenetre (void* connexion, std::uintptr_t fenetre, int largeur, int hauteur);

#ifdef _WIN32
/** Has Windows redraw the window and every window inside it now, as when it is uncovered.
    Wine's DXGI never reports a vertical blank, which is when JUCE 7.0.5 on Windows hands
    its pending repaints to Windows: under Wine an editor's own repaints wait for this. */
void redessinerFenetre (std::uintptr_t fenetre);
#endif
