#pragma once

#include <cmath>

#include "bestcircle/point.h"

namespace bestcircle::testing_support {

// Whether (x, y) lies within `width` of the line through p and r, `length`
// apart, with the cross product taken in extended precision: the scan that
// grid walks are checked against.
inline bool NearLine(const TRealPoint& p, const TRealPoint& r, double length, double width,
                     double x, double y) {
  const long double cross =
      (static_cast<long double>(r.X) - p.X) * (static_cast<long double>(y) - p.Y) -
      (static_cast<long double>(r.Y) - p.Y) * (static_cast<long double>(x) - p.X);
  return std::fabs(cross) <= width * length;
}

}  // namespace bestcircle::testing_support
