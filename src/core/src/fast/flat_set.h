#pragma once

#include <span>

#include "bestcircle/point.h"

namespace bestcircle::fast {

// Whether the points lie exactly on one line, with coordinates on a binary
// grid coarse enough for every difference and every product of D to be
// exact. Then every triple's D is exactly zero, below the degeneracy
// threshold, and no triple has a circle: there is nothing to search. One pass
// over the points, which ends at the first one off the line.
bool NoTripleHasACircle(std::span<const TRealPoint> points);

}  // namespace bestcircle::fast
