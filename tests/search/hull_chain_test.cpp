// The octagon filter before a hull chain: the chain round what it keeps is
// the chain round every position, it drops the inside of sets that a few far
// points dominate, and it keeps a vertex just outside its polygon. And the
// chain's vertex farthest in a direction.

#include "fast/hull_chain.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Family;

std::vector<Placed> PlacedOf(const std::vector<TRealPoint>& points) {
  std::vector<Placed> placed;
  for (std::size_t t = 0; t < points.size(); ++t) {
    placed.push_back({points[t].X, points[t].Y, static_cast<std::int32_t>(t)});
  }
  return placed;
}

std::vector<std::int32_t> ChainOf(std::vector<Placed> placed) {
  SortPlaced(placed);
  return HullChain(placed);
}

struct FilterCase {
  Family family;
  // The most the filter may keep, as a share of the positions: it has to
  // drop the inside where the points fill an area.
  double kept_at_most;
};

class OctagonFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(OctagonFilterTest, KeepsTheChainAndDropsTheInside) {
  const FilterCase c = GetParam();
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    std::mt19937_64 rng(seed);
    const std::vector<Placed> placed = PlacedOf(families::Generate(c.family, 20000, rng));
    std::vector<Placed> kept = placed;
    DropInsideOctagon(kept);
    EXPECT_EQ(ChainOf(kept), ChainOf(placed)) << families::Name(c.family) << " seed " << seed;
    EXPECT_LE(static_cast<double>(kept.size()), c.kept_at_most * static_cast<double>(placed.size()))
        << families::Name(c.family) << " seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, OctagonFilterTest,
    ::testing::Values(FilterCase{Family::kUniform, 0.1}, FilterCase{Family::kShifted, 0.1},
                      FilterCase{Family::kUtm, 0.1},
                      // Five far points take every direction: the cluster's
                      // own extremes come in a later round.
                      FilterCase{Family::kClusterOutliers, 0.01},
                      // A round cluster: an octagon inside a disc leaves
                      // a tenth of it out.
                      FilterCase{Family::kUtmCluster, 0.2}, FilterCase{Family::kPixels, 0.1},
                      // Nearly every point near the hull: little to drop.
                      FilterCase{Family::kEllipse, 1}, FilterCase{Family::kJitteredCircle, 1},
                      FilterCase{Family::kConcentric, 1}, FilterCase{Family::kTwoLines, 1}));

// A regular octagon's corners, points well inside, and one point just
// outside the middle of an edge: no direction of the eight has it as its
// extreme, but it is a vertex of the hull.
TEST(OctagonFilterTest, KeepsAVertexJustOutsideTheOctagon) {
  std::vector<TRealPoint> points;
  for (int k = 0; k < 8; ++k) {
    const double angle = k * std::numbers::pi / 4;
    points.push_back({std::cos(angle), std::sin(angle)});
  }
  std::mt19937_64 rng(7);
  for (int t = 0; t < 5000; ++t) {
    points.push_back({families::Unit(rng) - 0.5, families::Unit(rng) - 0.5});
  }
  const double normal = std::numbers::pi / 8, middle = std::cos(normal);
  for (const double out : {1e-13, 1e-12}) {
    std::vector<TRealPoint> with = points;
    with.push_back({(middle + out) * std::cos(normal), (middle + out) * std::sin(normal)});
    const std::vector<Placed> placed = PlacedOf(with);
    const std::vector<std::int32_t> chain = ChainOf(placed);
    ASSERT_EQ(chain.size(), 9u) << out;
    std::vector<Placed> kept = placed;
    DropInsideOctagon(kept);
    EXPECT_EQ(ChainOf(kept), chain) << out;
    EXPECT_LT(kept.size(), 100u);
  }
}

// The corners given beside the positions bound the polygon too: positions
// of an ear between them and its own extremes are dropped, the corners are
// not added.
TEST(OctagonFilterTest, TakesTheGivenCornersIntoThePolygon) {
  std::mt19937_64 rng(11);
  std::vector<Placed> placed;
  for (int t = 0; t < 10000; ++t) {
    placed.push_back({families::Unit(rng), families::Unit(rng), t});
  }
  const std::array<Placed, 2> ends{Placed{-100, 50, -1}, Placed{100, 50, -2}};
  std::vector<Placed> all = placed;
  all.insert(all.end(), ends.begin(), ends.end());
  const std::vector<std::int32_t> chain = ChainOf(all);
  DropInsideOctagon(placed, ends);
  EXPECT_LT(placed.size(), 1000u);
  for (const Placed& p : placed) EXPECT_GE(p.q, 0);
  placed.insert(placed.end(), ends.begin(), ends.end());
  EXPECT_EQ(ChainOf(placed), chain);
}

// In every direction, the vertex found reaches as far as any of the chain's,
// on outlines with long straight runs, with one vertex, and on a circle
// traced by a million points' worth of tiny turns.
TEST(ChainExtremesTest, FindsTheFarthestVertexInEveryDirection) {
  std::mt19937_64 rng(5);
  const std::vector<std::vector<TRealPoint>> sets{
      families::Generate(Family::kJitteredCircle, 3000, rng),
      families::Generate(Family::kKerbAndArc, 500, rng),
      families::Generate(Family::kEllipse, 200, rng),
      families::Generate(Family::kGrid, 400, rng),
      {{2, 3}},
      {{0, 0}, {1, 1}},
  };
  for (const auto& points : sets) {
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const std::vector<std::int32_t> hull = PositionsHull(positions);
    const ChainExtremes extremes(positions, hull);
    const auto reach = [&](std::int32_t q, double dx, double dy) {
      const TRealPoint& p = positions.xy[static_cast<std::size_t>(q)];
      return p.X * dx + p.Y * dy;
    };
    for (int t = 0; t < 2000; ++t) {
      const double angle = 2 * std::numbers::pi * families::Unit(rng);
      const double dx = std::cos(angle), dy = std::sin(angle);
      const std::int32_t found = extremes.Farthest(dx, dy);
      ASSERT_GE(found, 0);
      double most = -std::numeric_limits<double>::infinity();
      for (const std::int32_t q : hull) most = std::max(most, reach(q, dx, dy));
      EXPECT_EQ(reach(found, dx, dy), most) << "direction " << angle;
    }
  }
}

TEST(ChainExtremesTest, AnEmptyChainHasNone) {
  const Positions positions = GroupPositions(std::span<const TRealPoint>());
  EXPECT_EQ(ChainExtremes(positions, {}).Farthest(1, 0), -1);
}

}  // namespace
}  // namespace bestcircle::fast
