/*
 * X11 side of the display helpers. libX11 is opened at run time and its functions are looked up
 * once; preparerAffichage opens a connection of its own and creates the window-manager atoms on
 * the server; capturerFenetre reads a window's contents through that connection with XGetImage and
 * converts them to opaque 0xffRRGGBB words.
 */
#include "Affichage.h"
#include "AtomesGestionnaire.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <dlfcn.h>

namespace
{
// Xlib is loaded at run time, as JUCE loads it, so the tool links no X library.
struct Xlib
{
    Xlib()
    {
        // RTLD_LOCAL keeps these symbols out of the global namespace.
        bibliotheque = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (bibliotheque == nullptr)
            return;
        ouvrir = reinterpret_cast<decltype (ouvrir)> (dlsym (bibliotheque, "XOpenDisplay"));
        interner = reinterpret_cast<decltype (interner)> (dlsym (bibliotheque, "XInternAtom"));
        synchroniser = reinterpret_cast<decltype (synchroniser)> (dlsym (bibliotheque, "XSync"));
        lireImage = reinterpret_cast<decltype (lireImage)> (dlsym (bibliotheque, "XGetImage"));
    }

    // Any missing function makes the whole display path give up: preparerAffichage returns null.
    bool complete() const { return ouvrir && interner && synchroniser && lireImage; }

    void* bibliotheque = nullptr;
    Display* (*ouvrir) (const char*) = nullptr;
    Atom (*interner) (Display*, const char*, Bool) = nullptr;
    int (*synchroniser) (Display*, Bool) = nullptr;
    XImage* (*lireImage) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
};

const Xlib& xlib()
{
    // A function-local static: the library is loaded once, on first use.
    static const Xlib x;
    return x;
}
} // namespace

void* preparerAffichage()
{
    const char* affichage = std::getenv ("DISPLAY");
    if (affichage == nullptr || *affichage == 0 || ! xlib().complete())
        return nullptr;

    // A null name makes XOpenDisplay use DISPLAY.
    auto* connexion = xlib().ouvrir (nullptr);
    if (connexion == nullptr)
        return nullptr;

    for (const char* nom : atomesGestionnaire)
        xlib().interner (connexion, nom, False);
    // The round trip makes sure every atom exists before JUCE opens its own display.
    xlib().synchroniser (connexion, False);
    return connexion;
}

std::vector<std::uint32_t> capturerFenetre (void* connexion, std::uintptr_t fenetre, int largeur, int hauteur)
{
    std::vector<std::uint32_t> pixels;
    if (connexion == nullptr || fenetre == 0 || largeur <= 0 || hauteur <= 0)
        return pixels;

    auto* d = static_cast<Display*> (connexion);
    // Sync first so earlier requests are processed before the window is read.
    xlib().synchroniser (d, False);
    XImage* image =
        xlib().lireImage (d, (Drawable) fenetre, 0, 0, (unsigned) largeur, (unsigned) hauteur, AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;

    pixels.reserve ((size_t) largeur * (size_t) hauteur);
    for (int y = 0; y < hauteur; ++y)
        for (int x = 0; x < largeur; ++x)
            pixels.push_back (0xff000000u | (std::uint32_t) (XGetPixel (image, x, y) & 0xffffffu));
    XDestroyImage (image);
    return pixels;
}
