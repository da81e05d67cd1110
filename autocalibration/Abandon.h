#pragma once

#include <atomic>

namespace korvane::autoreglage
{
/** Raised once the result of a computation can no longer be used. The computation reads it
    between chunks of its work and stops at the first it sees raised; whatever it returns
    then is worth nothing. */
class Abandon
{
public:
    Abandon() = default;
    /** Raised as well whenever `englobant` is: one run inside a larger computation. */
    explicit Abandon (const Abandon* englobant) noexcept
        : parent (englobant)
    {
    }
    Abandon (const Abandon&) = delete;
    Abandon& operator= (const Abandon&) = delete;

    void lever() noexcept { drapeau.store (true); }
    bool leve() const noexcept { return drapeau.load() || (parent != nullptr && parent->leve()); }

    /** For computations nobody abandons. */
    static const Abandon& jamais() noexcept
    {
        static const Abandon aucun;
        return aucun;
    }

private:
    std::atomic<bool> drapeau { false };
    const Abandon* parent = nullptr;
};
} // namespace korvane::autoreglage
