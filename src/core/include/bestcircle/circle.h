#pragma once

#include <optional>

#include "bestcircle/extended.h"
#include "bestcircle/point.h"

namespace bestcircle {

struct Circle {
  double Xc;
  double Yc;
  double R;
};

// The degenerate-determinant threshold: triples with |D| below it have no circle.
inline constexpr double kDegenerateThreshold = 1e-10;

// The circle through three points, computed in the fixed operation order the
// results are defined by. Empty when the triple has no circle: the stored
// determinant is below the threshold, or a stored value would overflow, or the
// second bisector formula would divide by zero. Pure and thread-safe.
std::optional<Circle> CircleThrough(const TRealPoint& p1, const TRealPoint& p2,
                                    const TRealPoint& p3);

// Whether p lies strictly inside c: squared distance against the square of the
// stored radius, both in extended precision.
inline bool StrictlyInside(const Circle& c, const TRealPoint& p) {
  const Extended dx = Extended{p.X} - Extended{c.Xc};
  const Extended dy = Extended{p.Y} - Extended{c.Yc};
  const Extended r = c.R;
  return dx * dx + dy * dy < r * r;
}

}  // namespace bestcircle
