#include "fast/flat_set.h"

#include <algorithm>

#include "fast/error_model.h"

namespace bestcircle::fast {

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
  // and then D of any triple, in any order, is exactly zero as well. Below
  // 2^31 grains of extent each difference (< 2^31 grains) and each product of
  // two (< 2^62 square grains) is exact in extended precision.
  BinaryGrid grid;
  for (const TRealPoint& p : points) grid.Add(p.X, p.Y);
  return grid.NarrowerThan(0x1p31);
}

}  // namespace bestcircle::fast
