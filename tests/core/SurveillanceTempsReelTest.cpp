// The counter behind every "no allocation, no lock" check: a zero means something only if
// the same counter sees one where there is one, on each platform's way of counting.
#include "support/SurveillanceTempsReel.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

using korvane::essais::SurveillanceTempsReel;

namespace
{
void* volatile garde = nullptr; // keeps the compiler from leaving an allocation out

struct Cas
{
    const char* nom;
    std::function<void()> faire;
    long allocations, verrous;
};
} // namespace

TEST (SurveillanceTempsReel, VoitLesAllocationsEtLesVerrousDuFilQuiLesFait)
{
    std::mutex mutex;
    juce::CriticalSection section;
    // A statically initialised mutex of winpthreads (MinGW's std::mutex) allocates its
    // state at its first lock: each lock here is a later one.
    mutex.lock();
    mutex.unlock();
    const Cas cas[] = {
        { "nothing", [] {}, 0, 0 },
        { "operator new", [] { garde = new int (1); delete static_cast<int*> (garde); }, 1, 0 },
        { "aligned operator new",
          [] {
              garde = ::operator new (64, std::align_val_t (64));
              ::operator delete (garde, std::align_val_t (64));
          },
          1, 0 },
        { "malloc", [] { garde = std::malloc (16); std::free (garde); }, 1, 0 },
        { "calloc", [] { garde = std::calloc (4, 4); std::free (garde); }, 1, 0 },
        { "std::mutex", [&] { const std::lock_guard<std::mutex> g (mutex); }, 0, 1 },
        { "juce::CriticalSection", [&] { const juce::ScopedLock g (section); }, 0, 1 },
    };
    for (const auto& c : cas)
    {
        long allocations = 0, verrous = 0;
        {
            SurveillanceTempsReel surveillance;
            c.faire();
            allocations = surveillance.allocations();
            verrous = surveillance.verrous();
        }
        EXPECT_EQ (allocations, c.allocations) << c.nom;
        EXPECT_EQ (verrous, c.verrous) << c.nom;
    }
}

TEST (SurveillanceTempsReel, NeCompteQueLeFilQuiLArme)
{
    constexpr long nombre = 100;
    std::atomic<int> etape { 0 };
    long surLAutre = -1;
    std::thread fil ([&] {
        while (etape.load() == 0)
            std::this_thread::yield();
        SurveillanceTempsReel surLeFil;
        for (long i = 0; i < nombre; ++i)
        {
            garde = new int (2);
            delete static_cast<int*> (garde);
        }
        surLAutre = surLeFil.allocations();
        etape.store (2);
    });
    long ici = -1;
    {
        SurveillanceTempsReel surveillance;
        etape.store (1);
        while (etape.load() != 2)
            std::this_thread::yield();
        ici = surveillance.allocations();
    }
    fil.join();
    EXPECT_EQ (surLAutre, nombre);
    EXPECT_EQ (ici, 0) << "the other thread's allocations";
}
