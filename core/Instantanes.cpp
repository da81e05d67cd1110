#include "core/SorvettaProcessor.h"

#include <cmath>

namespace
{
int32_t indexChoix (const std::atomic<float>* v) noexcept { return (int32_t) std::round (v->load()); }
bool interrupteur (const std::atomic<float>* v) noexcept { return v->load() > 0.5f; }
float auDixiemeDeDb (const std::atomic<float>* v) noexcept { return std::round (v->load() * 10.0f) / 10.0f; }
} // namespace

Magnetophone::Reglages SorvettaProcessor::lireReglages() const noexcept
{
    const auto& v = valeursBrutes;
    Magnetophone::Reglages r;
    r.drive = v.drive->load();
    r.output = auDixiemeDeDb (v.output);
    r.bande = indexChoix (v.bande);
    r.cal = indexChoix (v.cal);
    r.ips = indexChoix (v.ips);
    r.ecoute = indexChoix (v.ecoute);
    r.grain = v.grain->load();
    r.pleurage = v.pleurage->load();
    r.lien = interrupteur (v.lien);
    r.bruit = interrupteur (v.bruit);
    return r;
}

Magnetophone11::Reglages SorvettaProcessor::lireReglages11() const noexcept
{
    const auto& v = valeursBrutes;
    Magnetophone11::Reglages r;
    r.drive = v.drive->load();
    r.grain = v.grain->load();
    r.vitesse30 = interrupteur (v.vitesse);
    r.pleurage = v.pleurage->load();
    r.sortie = auDixiemeDeDb (v.sortie);
    return r;
}
