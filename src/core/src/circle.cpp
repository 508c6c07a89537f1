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
  // products are formed left to right, e.g. (2*x1)*y2.
  const Extended x1 = p1.X, y1 = p1.Y;
  const Extended x2 = p2.X, y2 = p2.Y;
  const Extended x3 = p3.X, y3 = p3.Y;
  const Extended two = 2;

  const auto d = Store(two * x1 * y2 - two * x1 * y3 + two * x2 * y3 - two * x2 * y1 +
                       two * x3 * y1 - two * x3 * y2);
  if (!d || std::fabs(*d) < kDegenerateThreshold) return std::nullopt;

  const Extended numerator = x3 * x1 * x1 + x3 * y1 * y1 - x2 * x1 * x1 - x2 * y1 * y1 +
                             x1 * x2 * x2 + x1 * y2 * y2 - x3 * x2 * x2 - x3 * y2 * y2 +
                             x2 * x3 * x3 + x2 * y3 * y3 - x1 * x3 * x3 - x1 * y3 * y3;
  const auto yc_stored = Store(numerator / Extended{*d});
  if (!yc_stored) return std::nullopt;
  const Extended yc = *yc_stored;

  // Centre X from the perpendicular bisector of points 1 and 2, or of points
  // 2 and 3 when the first two share their X.
  std::optional<double> xc_stored;
  if (const Extended dx12 = x2 - x1; dx12 != 0) {
    xc_stored =
        Store((x2 * x2 + y2 * y2 - x1 * x1 - y1 * y1 + two * yc * y1 - two * yc * y2) / two / dx12);
  } else {
    const Extended dx23 = x3 - x2;
    if (dx23 == 0) return std::nullopt;
    xc_stored =
        Store((x3 * x3 + y3 * y3 - x2 * x2 - y2 * y2 + two * yc * y2 - two * yc * y3) / two / dx23);
  }
  if (!xc_stored) return std::nullopt;
  const Extended xc = *xc_stored;

  // The radius is measured from the first point.
  const auto r = Store(std::sqrt((y1 - yc) * (y1 - yc) + (x1 - xc) * (x1 - xc)));
  if (!r) return std::nullopt;
  return Circle{*xc_stored, *yc_stored, *r};
}

}  // namespace bestcircle
