/*
 * Keeps each chunk's input in a two-channel ring buffer and, after the engine runs, replaces or
 * crossfades its output with the input delayed by the reported latency. preparer sizes the ring
 * and sets the step, garder writes, and melanger reads and then advances the shared write
 * position.
 */
#include "core/Contournement.h"

#include <algorithm>
#include <cmath>

void Contournement::preparer (double frequence, int latenceHote, int tailleTranche)
{
    latence = std::max (0, latenceHote);
    // Room for the latency plus one chunk, so the chunk being read is never overwritten by the
    // chunk just kept.
    capacite = latence + std::max (1, tailleTranche);
    for (auto& canal : anneau)
        canal.assign ((size_t) capacite, 0.0f);
    ecriture = 0;
    // At 48 kHz, 0.005 s is 240 samples, so each sample moves the share by 1/240.
    pas = 1.0f / (float) std::max (1.0, std::round (frequence * dureeFondu));
    part = -1.0f;
}

void Contournement::garder (const float* const* canaux, int nombreCanaux, int n) noexcept
{
    if (capacite == 0)
        return;
    for (int c = 0; c < nombreCanaux; ++c)
    {
        float* ligne = anneau[c].data();
        const int avantFin = std::min (n, capacite - ecriture);
        std::copy (canaux[c], canaux[c] + avantFin, ligne + ecriture);
        std::copy (canaux[c] + avantFin, canaux[c] + n, ligne);
    }
}

void Contournement::melanger (float* const* canaux, int nombreCanaux, int n, bool contourne) noexcept
{
    if (capacite == 0)
        return;
    const float cible = contourne ? 1.0f : 0.0f;
    if (part < 0.0f)
        part = cible;

    // The read starts latence samples before the start of the chunk just kept. With latence 0,
    // that is the chunk itself.
    const int lecture = (ecriture + capacite - latence) % capacite;
    const float depart = part;
    if (depart == cible)
    {
        // Processed and staying so: the engine's samples, untouched. Bypassed: the input's.
        if (contourne)
            for (int c = 0; c < nombreCanaux; ++c)
            {
                const float* ligne = anneau[c].data();
                const int avantFin = std::min (n, capacite - lecture);
                std::copy (ligne + lecture, ligne + lecture + avantFin, canaux[c]);
                std::copy (ligne, ligne + (n - avantFin), canaux[c] + avantFin);
            }
    }
    else
        for (int c = 0; c < nombreCanaux; ++c)
        {
            const float* ligne = anneau[c].data();
            float* x = canaux[c];
            float p = depart;
            for (int i = 0, k = lecture; i < n; ++i, k = k + 1 == capacite ? 0 : k + 1)
            {
                // The share moves one step per sample toward the target and stops exactly on it.
                p = cible > p ? std::min (cible, p + pas) : std::max (cible, p - pas);
                // At either end, one side alone, whatever the other holds.
                if (p == 1.0f)
                    x[i] = ligne[k];
                else if (p != 0.0f)
                    x[i] = x[i] * (1.0f - p) + ligne[k] * p;
            }
            part = p;
        }
    // The write position advances only here, after reading, so garder and melanger must alternate.
    ecriture = (ecriture + n) % capacite;
}
