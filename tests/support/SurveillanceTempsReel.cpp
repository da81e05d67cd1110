/*
 * Counts, per thread, the heap allocations and the lock or wait calls made while a
 * SurveillanceTempsReel guard is alive on that thread. Elsewhere than Windows, the program defines
 * the malloc family and pthread_mutex_lock itself, counting and then forwarding to glibc's
 * internal functions or to the next pthread_mutex_lock. On Windows, the program's import table
 * (and that of any module handed to surveillerModule) is rewritten at static initialisation so its
 * allocation, lock and wait imports reach counting wrappers, and pthread_mutex_lock is caught
 * through the linker's wrap. The global new and delete forms go through these malloc and free
 * paths, so C++ allocations are counted as well. Counting happens only while the thread's armed
 * flag is set, which the guard sets on construction and restores on destruction.
 */
#include "support/SurveillanceTempsReel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <signal.h>

#ifdef _WIN32
#include <cstring>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>

// glibc's own entry points, called directly so that the malloc defined below forwards without
// calling itself.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}
#endif

namespace
{
#ifdef _WIN32
// MinGW's thread_local goes through emutls, which locks and allocates on a thread's first
// access: counting from inside the lock and allocation functions would recurse. Windows' own
// thread slots do neither. Before they exist (static initialisation) nothing is armed.
DWORD emplacements[3] { TLS_OUT_OF_INDEXES, TLS_OUT_OF_INDEXES, TLS_OUT_OF_INDEXES };
// Runs during static initialisation; a slot whose TlsAlloc failed stays TLS_OUT_OF_INDEXES, and
// ValeurDuFil then reads it as 0 and drops writes to it.
const bool emplacementsPrets = [] {
    for (auto& e : emplacements)
        e = TlsAlloc();
    return true;
}();

// Makes one thread slot read and write like a thread_local long; a slot no thread has set reads as
// 0, so each new thread starts unarmed with zero counts.
template <int indice>
struct ValeurDuFil
{
    operator long() const noexcept
    {
        const DWORD e = emplacements[indice];
        if (e == TLS_OUT_OF_INDEXES)
            return 0;
        const DWORD erreur = GetLastError(); // TlsGetValue clears it; the caller's stays
        const auto v = (long) (std::intptr_t) TlsGetValue (e);
        SetLastError (erreur);
        return v;
    }

    ValeurDuFil& operator= (long v) noexcept
    {
        if (emplacements[indice] != TLS_OUT_OF_INDEXES)
            TlsSetValue (emplacements[indice], reinterpret_cast<void*> ((std::intptr_t) v));
        return *this;
    }

    // A read followed by a write, with no atomicity, which is enough because the slot belongs to
    // the calling thread alone.
    void operator++() noexcept { *this = *this + 1; }
};

ValeurDuFil<0> arme;
ValeurDuFil<1> nombreAllocations;
ValeurDuFil<2> nombreVerrous;
#else
// Per thread, so a guard on one thread never sees another thread's allocations or locks.
thread_local bool arme = false;
thread_local long nombreAllocations = 0;
thread_local long nombreVerrous = 0;
#endif

// KORVANE_PIEGE_ALLOCATION=1 stops under a debugger at the first counted allocation.
const bool piege = std::getenv ("KORVANE_PIEGE_ALLOCATION") != nullptr;

// The trap fires inside the counted call, so the debugger's stack shows the code that allocated.
inline void compterAllocation() noexcept
{
    if (arme)
    {
        ++nombreAllocations;
        if (piege)
        {
#ifdef _WIN32
            DebugBreak();
#else
            raise (SIGTRAP);
#endif
        }
    }
}

// Locks, waits and condition sleeps all add to this one tally.
inline void compterVerrou() noexcept
{
    if (arme)
        ++nombreVerrous;
}
} // namespace

#ifdef _WIN32
// Windows has no symbol interposition. The C runtime's allocation functions and the
// kernel's lock and wait functions are reached through each module's import table: the
// entries of this program (and of any module handed to surveillerModule) are pointed at
// counting forms of them. std::mutex (winpthreads, linked statically) never calls the
// kernel when it is free: the test programs are linked with --wrap=pthread_mutex_lock.
namespace
{
// Takes the function from the library's exports, not from this program's import table, so it stays
// the real function after the table is rewritten and the wrappers never call themselves.
template <typename Fonction>
Fonction originale (const char* bibliotheque, const char* nom) noexcept
{
    return reinterpret_cast<Fonction> (reinterpret_cast<void*> (GetProcAddress (GetModuleHandleA (bibliotheque), nom)));
}

using Malloc = void*(__cdecl*) (size_t);
using Calloc = void*(__cdecl*) (size_t, size_t);
using Realloc = void*(__cdecl*) (void*, size_t);
using MallocAligne = void*(__cdecl*) (size_t, size_t);
using Section = void (WINAPI*) (LPCRITICAL_SECTION);
using Srw = void (WINAPI*) (PSRWLOCK);
using Attente = DWORD (WINAPI*) (HANDLE, DWORD);
using AttenteEx = DWORD (WINAPI*) (HANDLE, DWORD, BOOL);
using AttentePlusieurs = DWORD (WINAPI*) (DWORD, const HANDLE*, BOOL, DWORD);
using ConditionSection = BOOL (WINAPI*) (PCONDITION_VARIABLE, PCRITICAL_SECTION, DWORD);
using ConditionSrw = BOOL (WINAPI*) (PCONDITION_VARIABLE, PSRWLOCK, DWORD, ULONG);

const auto mallocOriginal = originale<Malloc> ("msvcrt.dll", "malloc");
const auto callocOriginal = originale<Calloc> ("msvcrt.dll", "calloc");
const auto reallocOriginal = originale<Realloc> ("msvcrt.dll", "realloc");
const auto mallocAligneOriginal = originale<MallocAligne> ("msvcrt.dll", "_aligned_malloc");
const auto entrerOriginal = originale<Section> ("kernel32.dll", "EnterCriticalSection");
const auto srwExclusifOriginal = originale<Srw> ("kernel32.dll", "AcquireSRWLockExclusive");
const auto srwPartageOriginal = originale<Srw> ("kernel32.dll", "AcquireSRWLockShared");
const auto attendreOriginal = originale<Attente> ("kernel32.dll", "WaitForSingleObject");
const auto attendreExOriginal = originale<AttenteEx> ("kernel32.dll", "WaitForSingleObjectEx");
const auto attendrePlusieursOriginal = originale<AttentePlusieurs> ("kernel32.dll", "WaitForMultipleObjects");
const auto conditionSectionOriginal = originale<ConditionSection> ("kernel32.dll", "SleepConditionVariableCS");
const auto conditionSrwOriginal = originale<ConditionSrw> ("kernel32.dll", "SleepConditionVariableSRW");

// Each wrapper counts first and then forwards its arguments and result unchanged.
void* __cdecl mallocCompte (size_t n)
{
    compterAllocation();
    return mallocOriginal (n);
}
void* __cdecl callocCompte (size_t n, size_t t)
{
    compterAllocation();
    return callocOriginal (n, t);
}
void* __cdecl reallocCompte (void* p, size_t n)
{
    compterAllocation();
    return reallocOriginal (p, n);
}
void* __cdecl mallocAligneCompte (size_t n, size_t a)
{
    compterAllocation();
    return mallocAligneOriginal (n, a);
}
void WINAPI entrerCompte (LPCRITICAL_SECTION s)
{
    compterVerrou();
    entrerOriginal (s);
}
void WINAPI srwExclusifCompte (PSRWLOCK v)
{
    compterVerrou();
    srwExclusifOriginal (v);
}
void WINAPI srwPartageCompte (PSRWLOCK v)
{
    compterVerrou();
    srwPartageOriginal (v);
}
DWORD WINAPI attendreCompte (HANDLE h, DWORD d)
{
    compterVerrou();
    return attendreOriginal (h, d);
}
DWORD WINAPI attendreExCompte (HANDLE h, DWORD d, BOOL a)
{
    compterVerrou();
    return attendreExOriginal (h, d, a);
}
DWORD WINAPI attendrePlusieursCompte (DWORD n, const HANDLE* h, BOOL t, DWORD d)
{
    compterVerrou();
    return attendrePlusieursOriginal (n, h, t, d);
}
BOOL WINAPI conditionSectionCompte (PCONDITION_VARIABLE c, PCRITICAL_SECTION s, DWORD d)
{
    compterVerrou();
    return conditionSectionOriginal (c, s, d);
}
BOOL WINAPI conditionSrwCompte (PCONDITION_VARIABLE c, PSRWLOCK v, DWORD d, ULONG f)
{
    compterVerrou();
    return conditionSrwOriginal (c, v, d, f);
}

// One import to redirect: the library is matched without regard to case, the function by its exact
// name.
struct Remplacement
{
    const char* bibliotheque;
    const char* nom;
    void* compte;
};

const Remplacement remplacements[] = {
    { "msvcrt.dll", "malloc", reinterpret_cast<void*> (&mallocCompte) },
    { "msvcrt.dll", "calloc", reinterpret_cast<void*> (&callocCompte) },
    { "msvcrt.dll", "realloc", reinterpret_cast<void*> (&reallocCompte) },
    { "msvcrt.dll", "_aligned_malloc", reinterpret_cast<void*> (&mallocAligneCompte) },
    { "kernel32.dll", "EnterCriticalSection", reinterpret_cast<void*> (&entrerCompte) },
    { "kernel32.dll", "AcquireSRWLockExclusive", reinterpret_cast<void*> (&srwExclusifCompte) },
    { "kernel32.dll", "AcquireSRWLockShared", reinterpret_cast<void*> (&srwPartageCompte) },
    { "kernel32.dll", "WaitForSingleObject", reinterpret_cast<void*> (&attendreCompte) },
    { "kernel32.dll", "WaitForSingleObjectEx", reinterpret_cast<void*> (&attendreExCompte) },
    { "kernel32.dll", "WaitForMultipleObjects", reinterpret_cast<void*> (&attendrePlusieursCompte) },
    { "kernel32.dll", "SleepConditionVariableCS", reinterpret_cast<void*> (&conditionSectionCompte) },
    { "kernel32.dll", "SleepConditionVariableSRW", reinterpret_cast<void*> (&conditionSrwCompte) },
};

// Walks the import directory in parallel through each library's name table (OriginalFirstThunk)
// and its address table (FirstThunk), and overwrites the address of every import named in
// remplacements. Imports by ordinal, and descriptors without a name table, are skipped because
// they give no name to match.
void remplacerImports (HMODULE module) noexcept
{
    auto* base = reinterpret_cast<BYTE*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto& repertoire = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (repertoire.VirtualAddress == 0)
        return;
    for (auto* import = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + repertoire.VirtualAddress);
         import->Name != 0; ++import)
    {
        const char* bibliotheque = reinterpret_cast<const char*> (base + import->Name);
        if (import->OriginalFirstThunk == 0)
            continue;
        const auto* noms = reinterpret_cast<const IMAGE_THUNK_DATA*> (base + import->OriginalFirstThunk);
        auto* adresses = reinterpret_cast<IMAGE_THUNK_DATA*> (base + import->FirstThunk);
        for (; noms->u1.AddressOfData != 0; ++noms, ++adresses)
        {
            if (IMAGE_SNAP_BY_ORDINAL (noms->u1.Ordinal))
                continue;
            const auto* parNom = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + noms->u1.AddressOfData);
            for (const auto& r : remplacements)
            {
                if (_stricmp (bibliotheque, r.bibliotheque) != 0
                    || std::strcmp (reinterpret_cast<const char*> (parNom->Name), r.nom) != 0)
                    continue;
                DWORD protection = 0;
                // The address table may be read-only once loaded: write access is granted for this
                // one pointer and the old protection is put back after. If VirtualProtect fails,
                // the entry keeps the real function.
                if (VirtualProtect (&adresses->u1.Function, sizeof (void*), PAGE_READWRITE, &protection))
                {
                    adresses->u1.Function = reinterpret_cast<ULONG_PTR> (r.compte);
                    VirtualProtect (&adresses->u1.Function, sizeof (void*), protection, &protection);
                }
            }
        }
    }
}

// Rewrites the program's own imports during static initialisation, so later calls go through the
// counting wrappers.
const bool programmeSurveille = (remplacerImports (GetModuleHandleW (nullptr)), true);
} // namespace

extern "C"
{
    int __real_pthread_mutex_lock (pthread_mutex_t*);
    // With --wrap=pthread_mutex_lock, the linker sends every call in the linked program here, and
    // __real_pthread_mutex_lock is the original.
    int __wrap_pthread_mutex_lock (pthread_mutex_t* m)
    {
        compterVerrou();
        return __real_pthread_mutex_lock (m);
    }
}

#else
extern "C"
{
    // These definitions replace the C library's functions for the program; free only forwards,
    // because releasing memory is not counted.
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
        // Served by memalign with the same alignment and size, and counted once.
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
        // Resolved once, on the first call, as the next definition after this one in the search
        // order (RTLD_NEXT).
        static Fonction suivante = reinterpret_cast<Fonction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        compterVerrou();
        return suivante (m);
    }
}

#endif

// A zero size is raised to 1 so that each new returns a distinct block; the call goes through the
// malloc path, so it is counted while armed.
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
// The nothrow forms return null on failure instead of throwing.
void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    return malloc (n != 0 ? n : 1);
}
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept
{
    return malloc (n != 0 ? n : 1);
}
namespace
{
// Windows' _aligned_malloc takes the size before the alignment, and its blocks must go back
// through _aligned_free, hence the matching libererAligne.
void* allouerAligne (std::size_t a, std::size_t n) noexcept
{
#ifdef _WIN32
    return _aligned_malloc (n, a);
#else
    void* p = nullptr;
    return posix_memalign (&p, a, n) == 0 ? p : nullptr;
#endif
}

// Every aligned delete form must come here, so that each block returns to the allocator that gave
// it.
void libererAligne (void* p) noexcept
{
#ifdef _WIN32
    _aligned_free (p);
#else
    free (p);
#endif
}
} // namespace

void* operator new (std::size_t n, std::align_val_t a)
{
    if (auto* p = allouerAligne (static_cast<std::size_t> (a), n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (std::size_t n, std::align_val_t a)
{
    return operator new (n, a);
}
// The sized forms ignore the size and free the block like the plain ones.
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
    libererAligne (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    libererAligne (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    libererAligne (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    libererAligne (p);
}

namespace korvane::essais
{
// Only on Windows does this do anything: it redirects a further module's imports so that calls
// made from it are counted too; a null module is ignored.
void surveillerModule ([[maybe_unused]] void* module) noexcept
{
#ifdef _WIN32
    if (module != nullptr)
        remplacerImports (static_cast<HMODULE> (module));
#endif
}

// Records the thread's counts and its armed state before arming it. Because the destructor
// restores that state, an inner guard never disarms an outer one. The counts are per thread, so
// the guard must be built, read and destroyed on the same thread.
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

// The difference from the count at construction: with 40 counted before and 43 now, it returns 3,
// whether those came from malloc, calloc, realloc, the aligned forms or new.
long SurveillanceTempsReel::allocations() const
{
    return nombreAllocations - allocationsAuDebut;
}
long SurveillanceTempsReel::verrous() const
{
    return nombreVerrous - verrousAuDebut;
}
} // namespace korvane::essais
