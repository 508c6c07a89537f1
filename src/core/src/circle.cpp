#include "bestcircle/circle.h"

#include <cmath>

namespace bestcircle {
namespace {

// Storing an extended value into a named double: empty when it overflows.
std::optional<double> Store(Extended v) {
  const double d = static_cast<double>(v);
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

}  // namespace

std::optional<Circle> CircleThrough(const TRealPoint& p1, const TRealPoint& p2,
                                    const TRealPoint& p3) {
  // Every operation below is on Extended and evaluates strictly left to right;
  // products are formed left to right, e.g. (2*ax)*by. The circle is computed
  // relative to the first point, so its rounding errors scale with the
  // triangle's own size rather than with its distance from the origin.
  const Extended x1 = p1.X, y1 = p1.Y;
  const Extended ax = Extended{p2.X} - x1, ay = Extended{p2.Y} - y1;
  const Extended bx = Extended{p3.X} - x1, by = Extended{p3.Y} - y1;
  const Extended two = 2;

  const auto d = Store(two * ax * by - two * bx * ay);
  if (!d || std::fabs(*d) < kDegenerateThreshold) return std::nullopt;
  // A triangle whose angle at the first corner has |sin| below 2^-32 is too
  // thin for its circle to be computed: its radius would round by a good part
  // of its own sides, so which points it holds would be the rounding's choice.
  // D = 2 |a| |b| sin, so the test is D^2 < 4 * 2^-64 |a|^2 |b|^2.
  const Extended dd = *d;
  if (dd * dd < kThinSineSquaredTimesFour * ((ax * ax + ay * ay) * (bx * bx + by * by))) {
    return std::nullopt;
  }

  const Extended numerator = -(bx * ax * ax) - bx * ay * ay + ax * bx * bx + ax * by * by;
  const auto yc_stored = Store(y1 + numerator / Extended{*d});
  if (!yc_stored) return std::nullopt;
  const Extended v = Extended{*yc_stored} - y1;

  // Centre X from the perpendicular bisector of points 1 and 2, or of points
  // 2 and 3 when the first two share their X.
  std::optional<double> xc_stored;
  if (ax != 0) {
    xc_stored = Store(x1 + (ax * ax + ay * ay - two * v * ay) / two / ax);
  } else {
    const Extended dx23 = bx - ax;
    if (dx23 == 0) return std::nullopt;
    xc_stored = Store(x1 + (bx * bx + by * by - ax * ax - ay * ay + two * v * ay - two * v * by) /
                               two / dx23);
  }
  if (!xc_stored) return std::nullopt;
  const Extended yc = *yc_stored;
  const Extended xc = *xc_stored;

  // The radius is measured from the first point.
  const auto r = Store(std::sqrt((y1 - yc) * (y1 - yc) + (x1 - xc) * (x1 - xc)));
  if (!r) return std::nullopt;
  return Circle{*xc_stored, *yc_stored, *r};
}

}  // namespace bestcircle
