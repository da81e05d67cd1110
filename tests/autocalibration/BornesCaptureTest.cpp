// The capture's bounds: the size a preparation gives it at the edges of the rate and channel
// count, and the wait that keeps a preparation from reallocating it while a capture is in it.
#include "autocalibration/Auto.h"
#include "support/AccesEssaisAuto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

using korvane::autoreglage::Auto;

namespace
{
TEST (BornesCapture, UnePreparationAttendQueLaCaptureEnCoursEnSorte)
{
    Auto reglage;
    reglage.preparer (48000.0, 2);
    ASSERT_EQ (reglage.lireCapacite(), 288000);

    // As the audio thread inside capturer: the preparation of another size must wait.
    AccesEssaisAuto::dansCapture (reglage).store (true);
    std::atomic<bool> fini { false };
    std::thread hote ([&] {
        reglage.preparer (96000.0, 2);
        fini.store (true);
    });
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_FALSE (fini.load());
    EXPECT_FALSE (AccesEssaisAuto::enCapture (reglage));
    EXPECT_EQ (reglage.lireCapacite(), 288000);
    EXPECT_EQ (AccesEssaisAuto::capture (reglage).getNumSamples(), 288000);

    AccesEssaisAuto::dansCapture (reglage).store (false);
    hote.join();
    EXPECT_EQ (reglage.lireCapacite(), 576000);
    EXPECT_EQ (AccesEssaisAuto::capture (reglage).getNumSamples(), 576000);
}

TEST (BornesCapture, TailleAuxBornesDeLaFrequenceEtDesCanaux)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double frequence;
        int canaux, capacite, canauxCapture;
    } cas[] = {
        { 48000.0, 2, 288000, 2 }, { 48000.0, 1, 288000, 1 }, { 48000.0, 0, 288000, 1 }, { 48000.0, -3, 288000, 1 },
        { 48000.0, 3, 288000, 2 }, { 44100.5, 2, 264603, 2 }, { 1.0 / 6.0, 1, 1, 1 },    { 1.0e-9, 1, 1, 1 },
        { 0.0, 2, 0, 2 },          { -48000.0, 2, 0, 2 },     { nan, 2, 0, 2 },          { inf, 2, 0, 2 },
        { 4.0e8, 2, 0, 2 },
    };
    for (const auto& c : cas)
    {
        Auto reglage;
        reglage.preparer (c.frequence, c.canaux);
        EXPECT_EQ (reglage.lireCapacite(), c.capacite) << c.frequence << " Hz, " << c.canaux << " channels";
        EXPECT_EQ (AccesEssaisAuto::capture (reglage).getNumSamples(), c.capacite) << c.frequence;
        EXPECT_EQ (AccesEssaisAuto::capture (reglage).getNumChannels(),
                   c.capacite > 0 ? c.canauxCapture : AccesEssaisAuto::capture (reglage).getNumChannels())
            << c.canaux;
    }
}
} // namespace
