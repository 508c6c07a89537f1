#include "fast/tame_thirds.h"

#include <algorithm>
#include <cmath>

namespace bestcircle::fast {
namespace {

std::size_t WalkCost(const Positions& positions) {
  return static_cast<std::size_t>(StripWalkCost(positions.size()));
}

}  // namespace

TripleClass PairClass(const SetFacts& set, const TRealPoint& p1, const TRealPoint& p2,
                      double lambda, double second_pair_amplification) {
  if (p2.X - p1.X != 0) return {Bisector::kFirstPair, lambda, Amplification(p1, p2)};
  return {Bisector::kSecondPair, lambda,
          std::min(second_pair_amplification, RoundUp(set.span / set.min_x_gap))};
}

// The determinant in double is within 2^-49 |a| |b| + 2^-52 |d| of D*.
double LambdaBound(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3) {
  const double ax = p2.X - p1.X, ay = p2.Y - p1.Y, bx = p3.X - p1.X, by = p3.Y - p1.Y;
  const double d = 2 * (ax * by - bx * ay);
  const double ab = std::sqrt((ax * ax + ay * ay) * (bx * bx + by * by)) * (1 + 0x1p-50);
  const double low = std::fabs(d) * (1 - 0x1p-52) - 0x1p-49 * ab;
  if (!(low > 0x1p-30 * ab)) return kInfinity;
  return RoundUp(ab / low * (1 + 0x1p-40));
}

TameThirds::TameThirds(const Positions& positions, const SetFacts& set, const Ladder& ladder,
                       const StripGrid& grid)
    : positions_(positions),
      set_(set),
      ladder_(ladder),
      grid_(grid),
      walk_cost_(WalkCost(positions)),
      grids_(positions, ladder, grid, walk_cost_) {}

}  // namespace bestcircle::fast
