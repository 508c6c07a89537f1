#pragma once

#include <cmath>

#include "bestcircle/point.h"

namespace bestcircle::testing_support {

// cross(b - a, c - a) in extended precision: exact enough for the tests'
// own hulls and sides of lines.
inline long double ExtendedCross(const TRealPoint& a, const TRealPoint& b, const TRealPoint& c) {
  return (static_cast<long double>(b.X) - a.X) * (static_cast<long double>(c.Y) - a.Y) -
         (static_cast<long double>(b.Y) - a.Y) * (static_cast<long double>(c.X) - a.X);
}

// Whether (x, y) lies within `width` of the line through p and r, `length`
// apart, with the cross product taken in extended precision: the scan that
// grid walks are checked against.
inline bool NearLine(const TRealPoint& p, const TRealPoint& r, double length, double width,
                     double x, double y) {
  return std::fabs(ExtendedCross(p, r, {x, y})) <= width * length;
}

}  // namespace bestcircle::testing_support
