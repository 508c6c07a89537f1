#pragma once

#include <cstdint>

#include "bestcircle/circle.h"
#include "fast/positions.h"

namespace bestcircle::fast {

// The three corners of a triple: their points and their positions.
struct Corners {
  TRealPoint p1, p2, p3;
};

// Counts the points strictly inside a circle exactly as StrictlyInside does,
// skipping the three corner indices, but gives up as soon as the count can no
// longer reach `need`. Returns the count, or a value below `need` when it gave
// up; then *outside (if given) is a position found certainly outside, a good
// first witness against the next circles.
std::int32_t CountInsideAtLeast(const Positions& positions, std::int32_t point_count,
                                const Circle& circle, const Corners& corners, std::int32_t need,
                                std::int32_t* outside = nullptr);

// The squared distance from the centre beyond which the count takes a point
// for outside without the exact test; infinite where it takes none so.
double CertainlyOutsideBeyond(const Circle& circle);

}  // namespace bestcircle::fast
