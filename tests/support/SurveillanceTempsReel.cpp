#include "support/SurveillanceTempsReel.h"

#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <signal.h>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
thread_local bool arme = false;
thread_local long nombreAllocations = 0;
thread_local long nombreVerrous = 0;

// KORVANE_PIEGE_ALLOCATION=1 stops under a debugger at the first counted allocation.
const bool piege = std::getenv ("KORVANE_PIEGE_ALLOCATION") != nullptr;

inline void compterAllocation() noexcept
{
    if (arme)
    {
        ++nombreAllocations;
        if (piege)
            raise (SIGTRAP);
    }
}
} // namespace

extern "C"
{
    void* malloc (size_t n)
    {
        compterAllocation();
        return __libc_malloc (n);
    }
    void* calloc (size_t n, size_t t)
    {
        compterAllocation();
        return __libc_calloc (n, t);
    }
    void* realloc (void* p, size_t n)
    {
        compterAllocation();
        return __libc_realloc (p, n);
    }
    void free (void* p)
    {
        __libc_free (p);
    }
    void* memalign (size_t a, size_t n)
    {
        compterAllocation();
        return __libc_memalign (a, n);
    }
    void* aligned_alloc (size_t a, size_t n)
    {
        compterAllocation();
        return __libc_memalign (a, n);
    }
    int posix_memalign (void** p, size_t a, size_t n)
    {
        compterAllocation();
        *p = __libc_memalign (a, n);
        return *p != nullptr ? 0 : 12;
    }

    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        using Fonction = int (*) (pthread_mutex_t*);
        static Fonction suivante = reinterpret_cast<Fonction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        if (arme)
            ++nombreVerrous;
        return suivante (m);
    }
}

void* operator new (std::size_t n)
{
    if (auto* p = malloc (n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n)
{
    return operator new (n);
}
void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    return malloc (n != 0 ? n : 1);
}
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept
{
    return malloc (n != 0 ? n : 1);
}
void* operator new (std::size_t n, std::align_val_t a)
{
    void* p = nullptr;
    if (posix_memalign (&p, static_cast<std::size_t> (a), n != 0 ? n : 1) == 0)
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n, std::align_val_t a)
{
    return operator new (n, a);
}
void operator delete (void* p) noexcept
{
    free (p);
}
void operator delete[] (void* p) noexcept
{
    free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    free (p);
}

namespace korvane::essais
{
SurveillanceTempsReel::SurveillanceTempsReel()
    : allocationsAuDebut (nombreAllocations),
      verrousAuDebut (nombreVerrous),
      dejaArme (arme)
{
    arme = true;
}

SurveillanceTempsReel::~SurveillanceTempsReel()
{
    arme = dejaArme;
}

long SurveillanceTempsReel::allocations() const
{
    return nombreAllocations - allocationsAuDebut;
}
long SurveillanceTempsReel::verrous() const
{
    return nombreVerrous - verrousAuDebut;
}
} // namespace korvane::essais
