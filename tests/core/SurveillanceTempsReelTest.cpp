// The counter behind every "no allocation, no lock" check: a zero means something only if
// the same counter sees one where there is one, on each platform's way of counting.
#include "support/SurveillanceTempsReel.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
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
    SurveillanceTempsReel surveillance;
    long ailleurs = -1;
    std::mutex mutex;
    // The thread is started (and allocates) before the counted work on it, which is counted
    // by a counter of its own.
    auto fil = std::make_unique<std::thread>();
    *fil = std::thread ([&] {
        SurveillanceTempsReel surLeFil;
        garde = new int (2);
        delete static_cast<int*> (garde);
        const std::lock_guard<std::mutex> g (mutex);
        ailleurs = surLeFil.allocations() * 10 + surLeFil.verrous();
    });
    const long avant = surveillance.allocations();
    fil->join();
    EXPECT_EQ (ailleurs, 11);
    EXPECT_EQ (surveillance.allocations(), avant) << "the other thread's allocation";
}
