// The tame pass tries, for each pair, every third corner that the shapely
// margin allows and every unshapely one that the margin of all tame triples
// allows, from lists, scans or walks along the pair's line as is cheapest:
// checked against a scan of every position, for pairs whose wide margin rules
// positions out and for pairs whose wide margin allows them all.

#include "fast/tame_thirds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "fast/error_model.h"
#include "fast/ladder.h"
#include "fast/positions.h"
#include "fast/strip_grid.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

struct TameSet {
  explicit TameSet(const std::vector<TRealPoint>& points)
      : positions(GroupPositions(points)),
        set(StudySet(positions)),
        ladder(positions, BoundsFor(set, {Bisector::kFirstPair, TameLambda(), 1}).first, 2),
        grid(positions),
        thirds(positions, set, ladder, grid) {}

  Positions positions;
  SetFacts set;
  Ladder ladder;
  StripGrid grid;
  TameThirds thirds;
};

// What one pair's third corners must include.
struct Needed {
  std::vector<std::int32_t> indices;  // increasing
  std::size_t unshapely_only = 0;     // allowed only by the margin of every tame triple
  bool wide_allows_all = false;       // that margin allows every position
  bool near_allows_all = false;       // so does the shapely margin
};

Needed NeededThirds(const TameSet& s, std::int32_t i, std::int32_t j) {
  const TRealPoint& p1 = s.positions.xy[static_cast<std::size_t>(s.positions.PositionOf(i))];
  const TRealPoint& p2 = s.positions.xy[static_cast<std::size_t>(s.positions.PositionOf(j))];
  const double near =
      BoundsFor(s.set, PairClass(s.set, p1, p2, kShapely * (1 + 0x1p-30), 0x1p22)).third;
  const double wide = BoundsFor(s.set, PairClass(s.set, p1, p2, TameLambda(), 0x1p22)).third;
  Needed out;
  out.wide_allows_all = !s.ladder.Restricts(s.ladder.Level(wide));
  out.near_allows_all = !s.ladder.Restricts(s.ladder.Level(near));
  for (std::size_t uq = 0; uq < s.positions.size(); ++uq) {
    const auto q = static_cast<std::int32_t>(uq);
    if (q == s.positions.PositionOf(i) || q == s.positions.PositionOf(j)) continue;
    const std::int32_t k = s.positions.FirstIndexAfter(q, j);
    if (k < 0) continue;
    if (s.ladder.Allowed(near, q)) {
      out.indices.push_back(k);
    } else if (s.ladder.Allowed(wide, q) && LambdaBound(p1, p2, s.positions.xy[uq]) > kShapely) {
      out.indices.push_back(k);
      ++out.unshapely_only;
    }
  }
  std::sort(out.indices.begin(), out.indices.end());
  return out;
}

std::vector<std::int32_t> Tried(const TameSet& s, std::int32_t i, std::int32_t j) {
  std::vector<std::int32_t> out;
  s.thirds.ForEach(i, j, [&](std::int32_t k, std::int32_t q, const TRealPoint& p3) {
    const TRealPoint& at = s.positions.xy[static_cast<std::size_t>(q)];
    EXPECT_EQ(s.positions.PositionOf(k), q);
    EXPECT_TRUE(p3.X == at.X && p3.Y == at.Y);
    out.push_back(k);
  });
  // An unshapely corner the shapely margin allows too is tried twice.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Random points in the unit square, or in a ring just inside its inscribed
// circle, where the margins of the outer levels allow many positions and walks
// along a pair's line go through a grid of those alone. The square has pairs
// so steep, near its left-hand side, that even their shapely margin allows
// every position; in the ring a few points repeat, so that a position's first
// index after j is not always its first.
std::vector<TRealPoint> SquareOrRing(bool ring) {
  std::mt19937_64 rng(31);
  std::vector<TRealPoint> points;
  if (!ring) {
    for (int pair = 1; pair <= 20; ++pair) {
      const double x = 0.0005 * pair, y = 0.4 * families::Unit(rng);
      points.push_back({x, y});
      points.push_back({x + std::ldexp(x, -40), y + 0.5});
    }
  }
  while (points.size() < 8000) {
    const double u = families::Unit(rng), v = families::Unit(rng);
    if (!ring) {
      points.push_back({u, v});
      continue;
    }
    const double angle = 2 * M_PI * u, radius = 0.5 - 0.004 * v;
    points.push_back({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)});
  }
  if (ring) {
    for (int t = 0; t < 200; ++t) points.push_back(points[rng() % points.size()]);
  }
  return points;
}

class TameThirdsTest : public ::testing::TestWithParam<bool> {};

// Pairs of positions near the hull, from across the set and from its
// left-hand side, where pairs run nearly upright: their wide margins, with
// the bisector's amplification in them, then allow every position.
TEST_P(TameThirdsTest, EveryNeededThirdCornerIsTried) {
  std::mt19937_64 rng(32);
  const std::vector<TRealPoint> points = SquareOrRing(GetParam());
  const TameSet s(points);
  ASSERT_TRUE(s.ladder.Useful());
  std::vector<std::int32_t> outer, left;
  for (std::size_t uq = 0; uq < s.positions.size(); ++uq) {
    const auto q = static_cast<std::int32_t>(uq);
    if (!s.ladder.AllowedAt(3, q)) continue;
    outer.push_back(q);
    if (s.positions.xy[uq].X < 0.02) left.push_back(q);
  }
  ASSERT_GT(left.size(), 4u);
  std::size_t restricted = 0, unrestricted = 0, scanned_all = 0;
  for (int t = 0; t < 440; ++t) {
    const auto& from = t % 2 == 0 ? outer : left;
    std::int32_t i = s.positions.FirstIndex(from[rng() % from.size()]);
    std::int32_t j = s.positions.FirstIndex(from[rng() % from.size()]);
    if (t >= 400) {  // the steep pairs, where the points have them
      const auto first = static_cast<std::size_t>(2 * (t - 400));
      if (!s.positions.Distinct() || first + 1 >= points.size()) break;
      i = static_cast<std::int32_t>(first);
      j = static_cast<std::int32_t>(first + 1);
    }
    if (i == j) continue;
    if (i > j) std::swap(i, j);
    const Needed needed = NeededThirds(s, i, j);
    const std::vector<std::int32_t> tried = Tried(s, i, j);
    EXPECT_TRUE(
        std::includes(tried.begin(), tried.end(), needed.indices.begin(), needed.indices.end()))
        << "pair " << i << ", " << j;
    if (needed.unshapely_only > 0) ++(needed.wide_allows_all ? unrestricted : restricted);
    if (needed.near_allows_all) ++scanned_all;
  }
  // Both kinds of pairs needed corners beyond the shapely margin.
  EXPECT_GT(restricted, 0u);
  EXPECT_GT(unrestricted, 0u);
  if (s.positions.Distinct()) {
    EXPECT_GT(scanned_all, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, TameThirdsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "Ring" : "Square";
                         });

// A pair leaning 2^-16 from upright, just right of a boundary between the
// strip grid's columns: every position is allowed at its wide margin, and few
// at its shapely one, so the unshapely third corners come from a walk along
// its line. One of them lies 0.0014 left of that line, beyond the boundary,
// in cells only the walk's full width reaches (its lambda is about 340).
TEST(TameThirdsWalkTest, ReachesTheCellsBesideAPairsLineAcrossAColumnBoundary) {
  std::mt19937_64 rng(33);
  std::vector<TRealPoint> points{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  const double edge = 1.0 / 15;
  points.push_back({edge + 0.0012, 0.02});
  points.push_back({edge + 0.0012 + std::ldexp(0.5, -16), 0.52});
  while (points.size() < 8000) points.push_back({families::Unit(rng), families::Unit(rng)});
  points.push_back({edge - 0.0002, 0.97});
  const TameSet s(points);
  ASSERT_EQ(s.grid.Columns(), 15u);  // the fixture still shows what it is for
  const Needed needed = NeededThirds(s, 4, 5);
  ASSERT_TRUE(needed.wide_allows_all);
  ASSERT_FALSE(needed.near_allows_all);
  ASSERT_TRUE(std::binary_search(needed.indices.begin(), needed.indices.end(), 8000));
  const std::vector<std::int32_t> tried = Tried(s, 4, 5);
  EXPECT_TRUE(
      std::includes(tried.begin(), tried.end(), needed.indices.begin(), needed.indices.end()));
}

}  // namespace
}  // namespace bestcircle::fast
