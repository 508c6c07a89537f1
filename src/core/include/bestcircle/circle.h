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

// Triples too thin for their circle: D^2 below this times |a|^2 |b|^2, a and b
// the sides from the first corner, that is |sin| of the angle there below 2^-32.
inline constexpr Extended kThinSineSquaredTimesFour = 0x1p-62L;

// The circle through three points, computed in the fixed operation order the
// results are defined by. Empty when the triple has no circle: the stored
// determinant is below the threshold, or the triangle is too thin (its angle at
// the first corner within 2^-32 of 0 or pi), or a stored value would overflow, or the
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
