/*
 * Chooses the bisector class behind a pair's third-corner margins, and prices a strip walk once so
 * that ForEach can weigh it against scanning a list.
 */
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
  // The third corner is still unknown, so this takes the smaller of two caps: span 100 and gap 0.5
  // give 200, rounded up.
  return {Bisector::kSecondPair, lambda,
          std::min(second_pair_amplification, RoundUp(set.span / set.min_x_gap))};
}

// Holds references, so the arguments must outlive it; walk_cost_ must stay declared before grids_,
// which is built from it.
TameThirds::TameThirds(const Positions& positions, const SetFacts& set, const Ladder& ladder,
                       const StripGrid& grid)
    : positions_(positions),
      set_(set),
      ladder_(ladder),
      grid_(grid),
      walk_cost_(WalkCost(positions)),
      grids_(positions, ladder, grid, walk_cost_) {}

}  // namespace bestcircle::fast
