#include "fast/flat_set.h"

#include <algorithm>
#include <cmath>

#include "fast/error_model.h"

namespace bestcircle::fast {
namespace {

// Whether every coordinate is an integer multiple of 2^e and the set spans
// less than 2^31 such units: then each difference (< 2^31 units) and each
// product of two (< 2^62 units) is exact in extended precision.
bool ExactDeterminants(std::span<const TRealPoint> points) {
  double lox = points[0].X, hix = lox, loy = points[0].Y, hiy = loy;
  int grain = 1 << 30;
  for (const TRealPoint& p : points) {
    lox = std::min(lox, p.X);
    hix = std::max(hix, p.X);
    loy = std::min(loy, p.Y);
    hiy = std::max(hiy, p.Y);
    if (p.X != 0) grain = std::min(grain, LowestBitExponent(p.X));
    if (p.Y != 0) grain = std::min(grain, LowestBitExponent(p.Y));
  }
  // A span of fewer than 2^31 units is exact in double; a wider one rounds
  // to at least 2^31 units.
  const double wide = std::max(hix - lox, hiy - loy);
  return grain < (1 << 30) && std::ldexp(wide, -grain) < 0x1p31;
}

}  // namespace

bool NoTripleHasACircle(std::span<const TRealPoint> points) {
  if (points.size() < 3) return false;
  // The line through the first point and the first one apart from it (if
  // there is none, every difference is zero and so is every D).
  const TRealPoint& a = points[0];
  const auto apart = std::find_if(points.begin(), points.end(),
                                  [&](const TRealPoint& p) { return p.X != a.X || p.Y != a.Y; });
  const TRealPoint& b = apart == points.end() ? a : *apart;
  const long double dx = static_cast<long double>(b.X) - a.X;
  const long double dy = static_cast<long double>(b.Y) - a.Y;
  for (const TRealPoint& p : points) {
    const long double px = static_cast<long double>(p.X) - a.X;
    const long double py = static_cast<long double>(p.Y) - a.Y;
    if (2 * dx * py - 2 * px * dy != 0) return false;
  }
  // Only with exact arithmetic does a zero above mean that p is on the line;
  // and then D of any triple, in any order, is exactly zero as well.
  return ExactDeterminants(points);
}

}  // namespace bestcircle::fast
