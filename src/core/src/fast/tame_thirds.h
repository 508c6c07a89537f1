#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fast/error_model.h"
#include "fast/ladder.h"
#include "fast/positions.h"
#include "fast/strip_grid.h"

namespace bestcircle::fast {

// The bisector class of the triples of one pair, for triples of up to this
// lambda; with x1 = x2, the amplification of the second pair is at most
// `second_pair_amplification`.
TripleClass PairClass(const SetFacts& set, const TRealPoint& p1, const TRealPoint& p2,
                      double lambda, double second_pair_amplification);

// An upper bound on lambda = |a| |b| / |D| for the exact and the routine's D,
// from the determinant in double.
inline double LambdaBound(const TRealPoint& p1, const TRealPoint& p2, const TRealPoint& p3) {
  return EstimateTriple(p1, p2, p3).LambdaBound();
}

// Tame triples come in two tiers by lambda: the well shaped ones have much
// smaller third-corner margins, and the others have their third corner within
// 2^-9 S of the pair's line (lambda* > 2^8 means |D*| < 2^-8 |a| S).
inline constexpr double kShapely = 0x1p8;

// The third corners of the tame triples of a pair, at the pair's own margins:
// every position the shapely margin allows, and those the margin of every
// tame triple allows that make an unshapely triple.
class TameThirds {
 public:
  TameThirds(const Positions& positions, const SetFacts& set, const Ladder& ladder,
             const StripGrid& grid);

  // Calls visit(k, q, p3) for each third corner of the pair (i, j), i < j at
  // distinct positions: k the first index after j of a position q other than
  // theirs, at p3. Some calls may be for triples no margin needs.
  template <class Visit>
  void ForEach(std::int32_t i, std::int32_t j, Visit&& visit) const;

 private:
  const Positions& positions_;
  const SetFacts& set_;
  const Ladder& ladder_;
  const StripGrid& grid_;
  // Scanning a list costs one step an index; walking the strip, StripWalkCost.
  std::size_t walk_cost_;
  LevelGrids grids_;
};

template <class Visit>
void TameThirds::ForEach(std::int32_t i, std::int32_t j, Visit&& visit) const {
  const double lambda = TameLambda();
  const TRealPoint &p1 = positions_.PointOf(i), &p2 = positions_.PointOf(j);
  // With x1 = x2 the centre's X comes from the second and third corners.
  const TripleClass all_tame = PairClass(set_, p1, p2, lambda, kTameSecondPairAmplification);
  const TripleClass shapely =
      PairClass(set_, p1, p2, kShapely * (1 + 0x1p-30), kTameSecondPairAmplification);
  const std::int32_t q1 = positions_.PositionOf(i), q2 = positions_.PositionOf(j);
  // The third corners a level allows, each position's first index after j,
  // with the level's own copy of their coordinates where it keeps one: read
  // in sequence, not all over the points.
  const auto each_third = [&](int level, auto&& third) {
    const auto& list = ladder_.PositionsAt(level);
    const TRealPoint* copy = ladder_.PointsAt(level).data();
    for (std::size_t t = 0; t < list.size(); ++t) {
      const std::int32_t q = list[t];
      if (q == q1 || q == q2) continue;
      const std::int32_t k = positions_.FirstIndexAfter(q, j);
      if (k >= 0) third(k, q, copy ? copy[t] : positions_.xy[static_cast<std::size_t>(q)]);
    }
  };
  const int near_level = ladder_.Level(BoundsFor(set_, shapely).third);
  if (ladder_.Restricts(near_level)) {
    each_third(near_level, visit);
  } else if (positions_.Distinct() &&
             2 * (positions_.size() - 1 - static_cast<std::size_t>(j)) > positions_.size()) {
    // Most positions have their index after j: read them all in sequence.
    for (std::size_t uq = 0; uq < positions_.size(); ++uq) {
      const auto q = static_cast<std::int32_t>(uq);
      const std::int32_t k = positions_.index_list[uq];
      if (k > j && q != q1 && q != q2) visit(k, q, positions_.xy[uq]);
    }
  } else {
    positions_.ForEachFirstAfter(
        j, [&](std::int32_t k) { visit(k, positions_.PositionOf(k), positions_.PointOf(k)); });
  }
  const double margin = BoundsFor(set_, all_tame).third;
  const int level = ladder_.Level(margin);
  // The same list as the near one: nothing more to try.
  if (level == near_level || !ladder_.Restricts(near_level)) return;
  // The indices after j the level allows: every one where it allows every
  // position.
  std::size_t after = positions_.point_count() - 1 - static_cast<std::size_t>(j);
  if (ladder_.Restricts(level)) {
    const auto& wide = ladder_.Indices(margin);
    after = static_cast<std::size_t>(wide.end() - std::upper_bound(wide.begin(), wide.end(), j));
  }
  if (after <= walk_cost_) {
    // The shapely triples were the near list's.
    const auto unshapely = [&](std::int32_t k, std::int32_t q, const TRealPoint& p3) {
      if (LambdaBound(p1, p2, p3) > kShapely) visit(k, q, p3);
    };
    if (ladder_.Restricts(level)) {
      each_third(level, unshapely);
    } else {
      positions_.ForEachFirstAfter(j, [&](std::int32_t k) {
        unshapely(k, positions_.PositionOf(k), positions_.PointOf(k));
      });
    }
    return;
  }
  const StripGrid& walked = grids_.For(margin);
  // A level's own grid holds only what it allows.
  const bool check = ladder_.Restricts(level) && &walked == &grid_;
  // As in the scan above, the shapely triples were the near list's.
  const auto third = [&](std::int32_t q, double x, double y) {
    if (q == q1 || q == q2 || (check && !ladder_.AllowedAt(level, q))) return;
    if (!(LambdaBound(p1, p2, {x, y}) > kShapely)) return;
    const std::int32_t k = positions_.FirstIndexAfter(q, j);
    if (k >= 0) visit(k, q, TRealPoint{x, y});
  };
  walked.ForEachNearLine(p1, p2, RoundUp(set_.span * (0x1p-9 + 0x1p-47)), third);
}

}  // namespace bestcircle::fast
