#include "fast/engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fast/hull_chain.h"
#include "fast/hull_runs.h"
#include "fast/passes.h"

// What makes skipping a triple safe. The search must return exactly what the
// reference returns: the largest count, then the lexicographically first
// index triple. So every triple that could still win is evaluated with the
// circle routine and counted exactly; a triple is skipped only when
//  (I1) an index triple realising the same ordered positions with smaller
//       indices exists: it has the same circle and the same count and wins
//       the tie (first occurrences only, in the pair loop and the third
//       corners alike);
//  (I2) its count cannot reach the bar: the incumbent's count for triples
//       that come before it, one more for those after, and nothing above
//       n - 3 (the incumbent only ever improves, so a bar once missed stays
//       missed);
//  (I3) one of its corners lies deeper than that corner's margin inside
//       enough convex layers: then more than n - 1 - c0 points lie beyond the
//       circle through that corner by more than the margin, and the error
//       model says such points are never counted inside, so at most c0 - 1
//       of the others are;
//  (I4) the margins of (I3) are those of the triple's class: a tame triple
//       (|D*| >= kTameShare |a| S) is bounded with its pair's own bisector
//       amplification; a thin one has its third corner in the pair's strip,
//       which the grid walk or the fan of the first corner's lines covers,
//       and its first two corners are bounded as for any triple with a
//       circle, separately for steep pairs.
//  (I5) where the layers rule nothing out, two of its corners lie on one
//       row or column, or one straight run of the hull, and more than
//       n - 3 - c0 points of that line lie beyond them by more than the
//       rounding reaches (axis_lines.cpp).
//  (I6) where the layers rule nothing out at the seed, a triple that holds
//       every other point has, for its first two corners, a pencil of
//       circles that no witness rules out at its own circle's t; the first
//       corners' pass tries every such triple of each first corner in turn,
//       and is done once the incumbent holds every other point and no
//       earlier first corner is left (hull_corner_pass.cpp).
// Where the layers rule nothing out (small or degenerate sets), every other
// triple is evaluated: that pass is exact by (I1), (I2) and (I5).
namespace bestcircle::fast {
namespace {

// Below this many positions every triple is cheaper than the layers.
constexpr std::size_t kRestrictFrom = 48;

// Beyond this many first corners the tame and thin passes cost more than the
// depths.
constexpr std::size_t kManyFirstCorners = 512;

// A seed that leaves out more than this share of the points is climbed
// before the layers are found.
constexpr std::int64_t kPoorSeedShare = 4;

// Lines are ruled before the first corners' pencils, and the first corners'
// pass follows a seed inside the layers, where at most this many points lie
// beyond a corner of the incumbent (n - 1 - c0: two where it holds every
// other point).
constexpr std::int64_t kFewBeyond = 8;

// An inexact set's hull is looked at for straight runs where the positions
// outnumber its vertices by more than this.
constexpr std::size_t kManyOffHull = 4;

}  // namespace

std::optional<BestCircle> SearchTriples(const Positions& positions) {
  const std::size_t n = positions.point_count();
  if (n < 3) return std::nullopt;
  Incumbent incumbent(static_cast<std::int32_t>(n));
  const SetFacts set = StudySet(positions);
  const Screen screen(positions, set, static_cast<std::int32_t>(n));
  const Search search{positions, screen, incumbent};
  SeedIncumbent(search);

  if (positions.size() < kRestrictFrom) {
    std::vector<std::int32_t> all(n);
    for (std::size_t t = 0; t < n; ++t) all[t] = static_cast<std::int32_t>(t);
    ExhaustivePass(search, all);
    return incumbent.Result();
  }

  // With the incumbent's count c0, a corner of a triple that can still win
  // has at most n - 1 - c0 points beyond it at its margin (I3).
  const auto beyond = [&] {
    return std::int64_t{static_cast<std::int32_t>(n)} - 1 - std::max(0, incumbent.Need(0));
  };
  // A seed that leaves out a large share of the points asks the layers for
  // a depth that rules out nothing, at a cost that grows with it (two long
  // lines at a slope, where the seed holds half of the points): a climb
  // costs a few counts a position, and comes first there.
  bool climbed = false;
  const auto climb = [&] {
    const std::int32_t seeded = incumbent.Need(0);
    ClimbIncumbent(search);
    climbed = true;
    return incumbent.Need(0) != seeded;
  };
  if (kPoorSeedShare * beyond() > static_cast<std::int64_t>(n)) climb();
  const CornerBounds smallest = BoundsFor(set, {Bisector::kFirstPair, TameLambda(), 1});
  std::optional<Ladder> ladder_at_seed;
  ladder_at_seed.emplace(positions, smallest.first, beyond(), &set);
  const auto relayer = [&] {
    ladder_at_seed.reset();
    ladder_at_seed.emplace(positions, smallest.first, beyond(), &set);
  };
  // Built when a pass first asks for it.
  LazyStripGrid grid(positions);
  const std::optional<BestCircle> seed = incumbent.Result();
  if (ladder_at_seed->Useful() && seed && beyond() <= kFewBeyond && !set.exact &&
      ThinFirstCornerCount(set, *ladder_at_seed) > kManyFirstCorners) {
    // The seed holds every other point, or all but a few (where points
    // repeat, as along a kerb measured to the centimetre, copies of its
    // corners are left out), and the layers leave the tame and thin passes
    // many first corners, as in a cluster with a few far
    // outliers, where the margins grow with the outliers' span, or around a
    // thick outline: the depth inside the hull rules out nearly every first
    // corner that comes before the seed's. Where every difference and
    // product is exact, the margins stay small and those passes are quick.
    if (HullCornerPass(search, set, &grid, true)) return incumbent.Result();
  }
  // A triple with more than n - 3 - c0 of its other points outside has fewer
  // than c0 inside (I5).
  std::optional<AxisLines> lines;
  if (!ladder_at_seed->Useful()) {
    // Nearly every position on the hull: the winner most likely holds every
    // other point, which the first corners' pencils find at once, unless
    // ruled lines leave most positions no corner (two long rows, or lines
    // at a slope), where the exhaustive pass is quicker. Lines ruled for an
    // incumbent that leaves many points out have long ends, and cost more
    // than that; so do rows and columns in inexact sets whose hull has no
    // long straight run (an ellipse).
    std::optional<std::vector<std::int32_t>> hull;
    std::size_t no_corner = 0;
    if (beyond() <= kFewBeyond) {
      // A long straight run of the hull holds many positions that are no
      // vertex of it; along a curve nearly every position is one.
      std::optional<HullRuns> runs;
      if (!set.exact) {
        hull.emplace(PositionsHull(positions));
        if (kManyOffHull * hull->size() < positions.size())
          runs.emplace(positions, *hull, set.span);
      }
      if (set.exact || (runs && !runs->runs.empty())) {
        lines.emplace(positions, set, beyond() - 2, runs ? &*runs : nullptr);
        for (std::size_t q = 0; q < positions.size(); ++q) {
          no_corner += lines->NoTriple(static_cast<std::int32_t>(q)) ? 1u : 0u;
        }
      }
    }
    if (2 * no_corner <= positions.size() &&
        HullCornerPass(search, set, nullptr, false, hull ? &*hull : nullptr)) {
      return incumbent.Result();
    }
    if (!climbed && climb()) {
      lines.reset();
      relayer();
    }
  }
  if (!climbed && ladder_at_seed->Useful() &&
      incumbent.Need(0) < static_cast<std::int32_t>(n) - 3 &&
      4 * ladder_at_seed->PositionCount(0) > positions.size()) {
    // The seed leaves points out and the layers keep most positions as
    // corners (points inside a circle of many exact points): a climb first
    // costs a few counts a position and may leave the passes far fewer.
    if (climb()) relayer();
  }
  const Ladder& ladder = *ladder_at_seed;
  if (!ladder.Useful()) {
    if (!lines) lines.emplace(positions, set, beyond() - 2);
    ExhaustivePass(search, ladder.All(), &*lines);
    return incumbent.Result();
  }
  TamePass(search, set, ladder, grid.Get());
  ThinPass(search, set, ladder, grid.Get());
  return incumbent.Result();
}

}  // namespace bestcircle::fast
