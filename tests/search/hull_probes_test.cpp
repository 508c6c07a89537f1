// The hull vertices tried before a count that may leave no point out: a
// vertex given as outside is never a corner's own position, and the count
// then falls short; one outside by less than the count's rounding room is
// not given.

#include "fast/hull_probes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/count.h"
#include "fast/hull_chain.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

using families::Family;

struct ProbeCase {
  const char* name;
  Family family;
  // Whether some circle through three positions holds every other point: on
  // an exactly cocircular hull none does.
  bool some_hold = true;
};

class HullProbesTest : public ::testing::TestWithParam<ProbeCase> {};

// Triples of hull vertices and of any positions, thin ones among them where
// the family has them: wherever a vertex is given, the count of the circle
// with no point left out falls short.
TEST_P(HullProbesTest, AGivenVertexDecidesTheCount) {
  std::mt19937_64 rng(17);
  int given = 0, held = 0;
  for (int set = 0; set < 8; ++set) {
    const std::vector<TRealPoint> points = families::Generate(GetParam().family, 160, rng);
    const Positions positions = GroupPositions(points);
    const std::vector<std::int32_t> hull = PositionsHull(positions);
    const HullProbes probes(positions, hull);
    const auto n = static_cast<std::int32_t>(positions.point_count());
    const auto m = positions.size();
    for (int t = 0; t < 400; ++t) {
      // Mostly hull vertices, whose circles hold nearly every point.
      const auto pick = [&] {
        return rng() % 4 != 0 ? hull[rng() % hull.size()] : static_cast<std::int32_t>(rng() % m);
      };
      const std::int32_t q1 = pick(), q2 = pick(), q3 = pick();
      const TRealPoint &p1 = positions.xy[static_cast<std::size_t>(q1)],
                       &p2 = positions.xy[static_cast<std::size_t>(q2)],
                       &p3 = positions.xy[static_cast<std::size_t>(q3)];
      const std::optional<Circle> circle = CircleThrough(p1, p2, p3);
      if (!circle) continue;
      const std::int32_t q = probes.Outside(*circle, {p1, p2, p3});
      const std::int32_t count = CountInsideAtLeast(positions, n, *circle, {p1, p2, p3}, n - 3);
      if (q < 0) {
        held += count >= n - 3;
        continue;
      }
      ++given;
      EXPECT_NE(q, q1);
      EXPECT_NE(q, q2);
      EXPECT_NE(q, q3);
      EXPECT_LT(count, n - 3) << "a circle that holds every other point";
    }
  }
  // The cases must show something: vertices given, and circles that hold
  // every point with none given.
  EXPECT_GT(given, 100);
  if (GetParam().some_hold) {
    EXPECT_GT(held, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Families, HullProbesTest,
                         ::testing::Values(ProbeCase{"jittered_circle", Family::kJitteredCircle},
                                           ProbeCase{"cocircular_hull", Family::kCocircularHull,
                                                     false},
                                           ProbeCase{"sloped_hair", Family::kSlopedHair},
                                           ProbeCase{"kerb_and_arc", Family::kKerbAndArc}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The corners of a square around a circle through none of them, each outside
// it by less than, or by more than, the count's rounding room.
std::int32_t OutsideOfSquare(double radius, const Corners& corners) {
  const std::vector<TRealPoint> points{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  const Positions positions = GroupPositions(points);
  const HullProbes probes(positions, PositionsHull(positions));
  return probes.Outside({0, 0, radius}, corners);
}

TEST(HullProbesEdgeTest, AVertexWithinRoundingOfTheCircleIsNotGiven) {
  const Corners far{{5, 0}, {0, 5}, {-5, 0}};
  // sqrt(2) (1 - 2^-48): the vertices lie outside by about 2^-48 of the
  // radius, within the room the count leaves to its exact test.
  EXPECT_EQ(OutsideOfSquare(std::sqrt(2.0) * (1 - 0x1p-48), far), -1);
  EXPECT_GE(OutsideOfSquare(std::sqrt(2.0) * (1 - 0x1p-40), far), 0);
}

TEST(HullProbesEdgeTest, ACornerOutsideItsOwnCircleIsNotGiven) {
  // Any three of the square's vertices as corners, all four outside the
  // unit circle by far: only the fourth is given.
  const std::vector<TRealPoint> points{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  const Positions positions = GroupPositions(points);
  const HullProbes probes(positions, PositionsHull(positions));
  for (std::size_t left_out = 0; left_out < 4; ++left_out) {
    std::vector<TRealPoint> corners;
    for (std::size_t t = 0; t < 4; ++t) {
      if (t != left_out) corners.push_back(points[t]);
    }
    const std::int32_t q = probes.Outside({0, 0, 1}, {corners[0], corners[1], corners[2]});
    ASSERT_GE(q, 0);
    const TRealPoint& p = positions.xy[static_cast<std::size_t>(q)];
    EXPECT_EQ(p.X, points[left_out].X);
    EXPECT_EQ(p.Y, points[left_out].Y);
  }
}

}  // namespace
}  // namespace bestcircle::fast
