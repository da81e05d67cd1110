#pragma once

#include <juce_core/juce_core.h>

#include <utility>

/** Every function the host calls runs through one of these: an exception thrown inside
    (an allocation that fails, a host callback that throws) must not reach the host, which
    would end the process. What the function leaves behind on failure is its own business. */
namespace korvane::hote
{
template <typename Fonction>
void proteger (Fonction&& fonction) noexcept
{
    try
    {
        std::forward<Fonction> (fonction)();
    }
    catch (...)
    {
    }
}

/** The same for a function with a result: siEchec when it throws. */
template <typename Valeur, typename Fonction>
Valeur proteger (Fonction&& fonction, Valeur siEchec) noexcept
{
    try
    {
        return std::forward<Fonction> (fonction)();
    }
    catch (...)
    {
        return siEchec;
    }
}
} // namespace korvane::hote
