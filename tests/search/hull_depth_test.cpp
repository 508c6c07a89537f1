// The depth of a position inside the hull of the others, whichever one is
// left out, against the hulls themselves in extended precision: never more
// than the depth in any of them, and close to the least one, so that the
// chains that replace a left-out vertex are really there.

#include "fast/hull_depth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "fast/error_model.h"
#include "fast/hull_chain.h"
#include "fast/positions.h"
#include "near_line.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Unit;
using testing_support::ExtendedCross;
using L = long double;

// The signed depth of p inside the hull of the positions but `left_out`:
// its least distance from the hull's edge lines, negative outside.
L DepthWithout(const Positions& positions, std::size_t left_out, const TRealPoint& p) {
  std::vector<TRealPoint> rest;
  for (std::size_t q = 0; q < positions.size(); ++q) {
    if (q != left_out) rest.push_back(positions.xy[q]);
  }
  std::sort(rest.begin(), rest.end(), [](const TRealPoint& a, const TRealPoint& b) {
    return a.X != b.X ? a.X < b.X : a.Y < b.Y;
  });
  std::vector<TRealPoint> chain;
  const auto push = [&](const TRealPoint& w, std::size_t floor) {
    while (chain.size() >= floor + 2 &&
           ExtendedCross(chain[chain.size() - 2], chain.back(), w) <= 0) {
      chain.pop_back();
    }
    chain.push_back(w);
  };
  for (const TRealPoint& w : rest) push(w, 0);
  const std::size_t lower = chain.size() - 1;
  for (std::size_t t = rest.size() - 1; t-- > 0;) push(rest[t], lower);
  chain.pop_back();
  L least = std::numeric_limits<L>::infinity();
  for (std::size_t e = 0; e < chain.size(); ++e) {
    const TRealPoint &u = chain[e], &w = chain[(e + 1) % chain.size()];
    least = std::min(least, ExtendedCross(u, w, p) / std::hypot(L{w.X} - u.X, L{w.Y} - u.Y));
  }
  return least;
}

enum class Shape {
  kSquare,
  kClusterAndOutliers,
  kTriangleWithSideRow,
  kFarOff,
  kJitteredCircle,
  kColumns
};

std::vector<TRealPoint> Draw(Shape shape, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  const std::size_t n = 20 + rng() % 40;
  switch (shape) {
    case Shape::kSquare:
      for (std::size_t t = 0; t < n; ++t) points.push_back({Unit(rng), Unit(rng)});
      break;
    case Shape::kClusterAndOutliers:
      // Leaving out an outlier lays the cluster's side open.
      points = families::Generate(families::Family::kClusterOutliers, n, rng);
      break;
    case Shape::kTriangleWithSideRow:
      // A row of positions just inside one side: each ear of its two ends
      // holds some of them.
      points = {{0, 0}, {10, 0}, {5, 8}};
      for (std::size_t t = 3; t < n; ++t) points.push_back({10 * Unit(rng), 1e-3 * Unit(rng)});
      break;
    case Shape::kJitteredCircle:
      // Dozens of vertices, with ears that hold a few positions each, and a
      // few positions deep inside.
      for (std::size_t t = 0; t < 2 * n; ++t) {
        const double angle = 2 * std::numbers::pi * Unit(rng);
        const double radius = t % 50 == 0 ? 0.5 * Unit(rng) : 1 + 1e-3 * Unit(rng);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
      }
      break;
    case Shape::kColumns:
      // Columns in pairs a rounding apart, one pair at X = 0: the hull's
      // turns there underflow, and it misses vertices.
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back(
            {std::nextafter(0.25 * static_cast<double>(rng() % 5), t % 2 == 0 ? 0.0 : 1.0),
             Unit(rng)});
      }
      break;
    case Shape::kFarOff:
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back({1e7 + 100 * Unit(rng), -3e6 + 40 * Unit(rng)});
      }
      break;
  }
  return points;
}

class HullDepthTest : public ::testing::TestWithParam<Shape> {};

TEST_P(HullDepthTest, IsAtMostTheDepthWithAnyPositionLeftOutAndNearTheLeast) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(GetParam()) + 31);
  for (int set = 0; set < 12; ++set) {
    const std::vector<TRealPoint> points = Draw(GetParam(), rng);
    const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
    const SetFacts facts = StudySet(positions);
    const HullDepth depth(positions, PositionsHull(positions), facts.span);
    ASSERT_TRUE(depth.Found());
    for (std::size_t q = 0; q < positions.size(); ++q) {
      const TRealPoint& p = positions.xy[q];
      L least = std::numeric_limits<L>::infinity();
      // A hull vertex left out itself lies outside: the bound holds for
      // every position left out.
      for (std::size_t v = 0; v < positions.size(); ++v) {
        least = std::min(least, DepthWithout(positions, v, p));
      }
      // Depths beyond `enough` may stop there.
      for (const double enough : {std::numeric_limits<double>::infinity(), 0.05 * facts.span}) {
        const double found = depth.AtLeast(p, enough);
        // No disc at all: anything at most zero.
        EXPECT_LE(L{found}, std::max(least, L{0})) << "set " << set << ", position " << q;
        // Where the hull misses a vertex, a position may only be known to
        // lie near it.
        if (GetParam() == Shape::kColumns) continue;
        EXPECT_GE(L{found}, std::min(least, L{enough}) - L{0x1p-40} * facts.span)
            << "set " << set << ", position " << q << ", enough " << enough;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HullDepthTest,
                         ::testing::Values(Shape::kSquare, Shape::kClusterAndOutliers,
                                           Shape::kTriangleWithSideRow, Shape::kFarOff,
                                           Shape::kJitteredCircle, Shape::kColumns));

TEST(HullDepthTest, NeedsThreeVertices) {
  const std::vector<TRealPoint> points{{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  const HullDepth depth(positions, PositionsHull(positions), 4.3);
  EXPECT_FALSE(depth.Found());
  EXPECT_LT(depth.AtLeast({1, 1}), 0);
}

}  // namespace
}  // namespace bestcircle::fast
