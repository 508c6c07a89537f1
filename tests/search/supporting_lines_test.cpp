// Which lines through a point nearly support a hull: a line is held back only
// where two vertices lie more than the reach beyond it on each side, and the
// lines along the hull's edges, or past one vertex, are held.

#include "fast/supporting_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fast/hull_chain.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Unit;

// How many vertices lie more than `reach` beyond the line through p and q,
// on its left and on its right, in extended precision.
std::array<int, 2> Beyond(std::span<const TRealPoint> vertices, const TRealPoint& p,
                          const TRealPoint& q, double reach) {
  const long double gx = q.X - p.X, gy = q.Y - p.Y;
  const long double length = std::sqrt(gx * gx + gy * gy);
  std::array<int, 2> beyond{};
  for (const TRealPoint& v : vertices) {
    const long double d = (gx * (v.Y - p.Y) - gy * (v.X - p.X)) / length;
    if (d > reach) ++beyond[0];
    if (-d > reach) ++beyond[1];
  }
  return beyond;
}

struct Shape {
  const char* name;
  std::size_t points;
  double jitter;  // inward, relative to the radius
  double reach;
};

class SupportingLinesTest : public ::testing::TestWithParam<Shape> {};

TEST_P(SupportingLinesTest, HoldsBackOnlyLinesWithTwoVerticesBeyondEachSide) {
  const Shape& shape = GetParam();
  std::mt19937_64 rng(shape.points);
  std::vector<TRealPoint> points;
  for (std::size_t t = 0; t < shape.points; ++t) {
    const double angle = 2 * std::numbers::pi * Unit(rng);
    const double r = 0.5 * (1 - shape.jitter * Unit(rng));
    points.push_back({0.5 + r * std::cos(angle), 0.5 + r * std::sin(angle)});
  }
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  std::vector<TRealPoint> hull;
  for (const std::int32_t q : PositionsHull(positions)) {
    hull.push_back(positions.xy[static_cast<std::size_t>(q)]);
  }
  int held = 0, held_back = 0;
  for (int trial = 0; trial < 24; ++trial) {
    // Hull vertices and positions inside, near the hull or deep.
    const TRealPoint p = trial % 3 == 0   ? hull[rng() % hull.size()]
                         : trial % 3 == 1 ? positions.xy[rng() % positions.size()]
                                          : TRealPoint{0.5 + 0.1 * Unit(rng), 0.5};
    const SupportingLines lines(hull, p, shape.reach);
    for (int t = 0; t < 150; ++t) {
      const TRealPoint& q = positions.xy[rng() % positions.size()];
      if (q.X == p.X && q.Y == p.Y) continue;
      const bool may = lines.MayHold(q);
      held += may;
      held_back += !may;
      if (!may) {
        const std::array<int, 2> beyond = Beyond(hull, p, q, shape.reach);
        EXPECT_GE(beyond[0], 2) << shape.name << ": trial " << trial;
        EXPECT_GE(beyond[1], 2) << shape.name << ": trial " << trial;
      }
    }
  }
  EXPECT_GT(held, 0);
  EXPECT_GT(held_back, 0);
}

TEST_P(SupportingLinesTest, HoldsTheLinesAlongAnEdgeAndPastOneVertex) {
  const Shape& shape = GetParam();
  std::mt19937_64 rng(shape.points + 1);
  std::vector<TRealPoint> points;
  for (std::size_t t = 0; t < shape.points; ++t) {
    const double angle = 2 * std::numbers::pi * Unit(rng);
    points.push_back({0.5 + 0.5 * std::cos(angle), 0.5 + 0.5 * std::sin(angle)});
  }
  const Positions positions = GroupPositions(std::span<const TRealPoint>(points));
  std::vector<TRealPoint> hull;
  for (const std::int32_t q : PositionsHull(positions)) {
    hull.push_back(positions.xy[static_cast<std::size_t>(q)]);
  }
  // Far below the bulge of the chord past a vertex, so that one vertex
  // lies beyond that line.
  const double reach = 1e-15;
  for (std::size_t t = 0; t < hull.size(); t += 1 + hull.size() / 50) {
    const TRealPoint& p = hull[t];
    const SupportingLines lines(hull, p, reach);
    const TRealPoint& next = hull[(t + 1) % hull.size()];
    const TRealPoint& past = hull[(t + 2) % hull.size()];
    EXPECT_TRUE(lines.MayHold(next)) << "vertex " << t;
    EXPECT_EQ(Beyond(hull, p, past, reach)[1], 1) << "vertex " << t;
    EXPECT_TRUE(lines.MayHold(past)) << "vertex " << t;
    // The far side of the circle has every other vertex beyond the chord.
    EXPECT_FALSE(lines.MayHold(hull[(t + hull.size() / 2) % hull.size()])) << "vertex " << t;
  }
}

TEST(SupportingLinesTest, CountsOnlyVerticesMoreThanTheReachBeyond) {
  // Through a square's centre, the lines across its sides pass 0.5 from
  // every corner, two on each side.
  const std::vector<TRealPoint> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const SupportingLines wide(square, {0.5, 0.5}, 0.6);
  EXPECT_TRUE(wide.MayHold({1, 0.5}));
  EXPECT_TRUE(wide.MayHold({0.5, 1}));
  const SupportingLines narrow(square, {0.5, 0.5}, 0.3);
  EXPECT_FALSE(narrow.MayHold({1, 0.5}));
  EXPECT_FALSE(narrow.MayHold({0.5, 1}));
  // The diagonal has one corner beyond it on each side.
  EXPECT_TRUE(narrow.MayHold({1, 1}));
}

// A few vertices, every vertex, and more than are all looked at.
INSTANTIATE_TEST_SUITE_P(Shapes, SupportingLinesTest,
                         ::testing::Values(Shape{"Few", 8, 0.3, 1e-3},
                                           Shape{"Ring", 300, 1e-3, 1e-5},
                                           Shape{"LargeRing", 9000, 1e-9, 1e-9}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                           return std::string(shape.param.name);
                         });

}  // namespace
}  // namespace bestcircle::fast
