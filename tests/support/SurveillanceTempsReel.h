#pragma once

/** Counts heap allocations and mutex locks made by the current thread while an
    instance is alive. The test program replaces malloc, operator new and
    pthread_mutex_lock, so allocations inside JUCE and the standard library count too. */
namespace korvane::essais
{
class SurveillanceTempsReel
{
public:
    SurveillanceTempsReel();
    ~SurveillanceTempsReel();

    long allocations() const;
    long verrous() const;

    SurveillanceTempsReel (const SurveillanceTempsReel&) = delete;
    SurveillanceTempsReel& operator= (const SurveillanceTempsReel&) = delete;

private:
    long allocationsAuDebut, verrousAuDebut;
    bool dejaArme;
};
} // namespace korvane::essais
