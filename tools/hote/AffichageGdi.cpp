/*
 * Windows side of the display helpers. preparerAffichage returns a token that only has to be
 * non-null; capturerFenetre copies the window's device context into a top-down 32-bit DIB and
 * returns its pixels with the alpha byte forced opaque; redessinerFenetre asks Windows to repaint
 * the window and its children at once.
 */
#include "Affichage.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

void* preparerAffichage()
{
    // A static keeps the returned pointer valid and non-null for the life of the program; its
    // value is never read.
    static int bureau = 0;
    return &bureau;
}

std::vector<std::uint32_t> capturerFenetre (void*, std::uintptr_t fenetre, int largeur, int hauteur)
{
    std::vector<std::uint32_t> pixels;
    const auto hwnd = reinterpret_cast<HWND> (fenetre);
    if (hwnd == nullptr || largeur <= 0 || hauteur <= 0)
        return pixels;

    HDC source = GetDC (hwnd);
    HDC memoire = CreateCompatibleDC (source);
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (format.bmiHeader);
    format.bmiHeader.biWidth = largeur;
    // A negative height makes the DIB top-down, matching the row order promised in Affichage.h.
    format.bmiHeader.biHeight = -hauteur; // rows top down
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP image = CreateDIBSection (memoire, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (image != nullptr && bits != nullptr)
    {
        auto ancienne = SelectObject (memoire, image);
        // Pending GDI drawing is flushed before the copy and again before the bits are read.
        GdiFlush();
        if (BitBlt (memoire, 0, 0, largeur, hauteur, source, 0, 0, SRCCOPY))
        {
            GdiFlush();
            const auto* lus = static_cast<const std::uint32_t*> (bits);
            pixels.reserve ((size_t) largeur * (size_t) hauteur);
            for (size_t i = 0; i < (size_t) largeur * (size_t) hauteur; ++i)
                pixels.push_back (0xff000000u | (lus[i] & 0xffffffu));
        }
        // The original bitmap is put back before the DIB is deleted, since a bitmap still selected
        // into a DC cannot be deleted.
        SelectObject (memoire, ancienne);
    }
    if (image != nullptr)
        DeleteObject (image);
    DeleteDC (memoire);
    ReleaseDC (hwnd, source);
    return pixels;
}

void redessinerFenetre (std::uintptr_t fenetre)
{
    RedrawWindow (reinterpret_cast<HWND> (fenetre), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
