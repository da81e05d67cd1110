// The sanitizer builds keep their runtime's allocator: the counting allocator of the normal
// test build would bypass it. Real-time behaviour is proved by the normal build; here the
// monitor counts nothing.
#include "support/SurveillanceTempsReel.h"

namespace korvane::essais
{
SurveillanceTempsReel::SurveillanceTempsReel()
    : allocationsAuDebut (0),
      verrousAuDebut (0),
      dejaArme (false)
{
}
SurveillanceTempsReel::~SurveillanceTempsReel() = default;
long SurveillanceTempsReel::allocations() const
{
    return 0;
}
long SurveillanceTempsReel::verrous() const
{
    return 0;
}
} // namespace korvane::essais
