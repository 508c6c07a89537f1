#include "fast/amplification_levels.h"

namespace bestcircle::fast {

double AmplificationLevels::UpTo(const SetFacts& set, double lambda, double margin,
                                 double CornerBounds::*corner) {
  const auto within = [&](double a) {
    return BoundsFor(set, {Bisector::kFirstPair, lambda, a}).*corner <= margin;
  };
  // Beyond 2^64 the bounds give up (infinite margins), whatever the set.
  double lo = kSteepAmplification, hi = 0x1p64;
  if (!within(lo)) return 0;
  if (within(hi)) return kInfinity;
  // within(lo) and not within(hi), until they are neighbours.
  while (true) {
    const double mid = lo / 2 + hi / 2;
    if (mid <= lo || mid >= hi) return lo;
    (within(mid) ? lo : hi) = mid;
  }
}

}  // namespace bestcircle::fast
