#include "core/SorvettaProcessor.h"

#include <cmath>

namespace
{
// A host can hand a parameter a NaN; read as 0 (like a NaN sample) it cannot poison the
// engines' filter states, nor make the index conversion undefined.
float lire (const std::atomic<float>* v) noexcept
{
    const float x = v->load();
    return std::isfinite (x) ? x : 0.0f;
}

int32_t indexChoix (const std::atomic<float>* v) noexcept
{
    return (int32_t) std::round (lire (v));
}
bool interrupteur (const std::atomic<float>* v) noexcept
{
    return lire (v) > 0.5f;
}
float auDixiemeDeDb (const std::atomic<float>* v) noexcept
{
    return std::round (lire (v) * 10.0f) / 10.0f;
}
} // namespace

Magnetophone::Reglages SorvettaProcessor::lireReglages() const noexcept
{
    const auto& v = valeursBrutes;
    Magnetophone::Reglages r;
    r.drive = lire (v.drive);
    r.output = auDixiemeDeDb (v.output);
    r.bande = indexChoix (v.bande);
    r.cal = indexChoix (v.cal);
    r.ips = indexChoix (v.ips);
    r.ecoute = indexChoix (v.ecoute);
    r.grain = lire (v.grain);
    r.pleurage = lire (v.pleurage);
    r.lien = interrupteur (v.lien);
    r.bruit = interrupteur (v.bruit);
    return r;
}

Magnetophone11::Reglages SorvettaProcessor::lireReglages11() const noexcept
{
    const auto& v = valeursBrutes;
    Magnetophone11::Reglages r;
    r.drive = lire (v.drive);
    r.grain = lire (v.grain);
    r.vitesse30 = interrupteur (v.vitesse);
    r.pleurage = lire (v.pleurage);
    r.sortie = auDixiemeDeDb (v.sortie);
    return r;
}
