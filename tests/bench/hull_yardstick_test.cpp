// The yardstick's hull must be the real hull, or the yardstick would time too
// little work: every point on or inside it, its vertices input points in
// convex counter-clockwise order, and every vertex of a set in convex
// position kept, however the octagon pre-filter falls.

#include "hull_yardstick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "point_families.h"

namespace bestcircle::bench {
namespace {

using families::Family;

long double Cross(const TRealPoint& o, const TRealPoint& a, const TRealPoint& b) {
  return (static_cast<long double>(a.X) - o.X) * (static_cast<long double>(b.Y) - o.Y) -
         (static_cast<long double>(a.Y) - o.Y) * (static_cast<long double>(b.X) - o.X);
}

struct HullCase {
  Family family;
  std::size_t n;
};

class ConvexHullTest : public ::testing::TestWithParam<HullCase> {};

TEST_P(ConvexHullTest, EnclosesEveryPointWithConvexVertices) {
  std::mt19937_64 rng(5);
  const auto points = families::Generate(GetParam().family, GetParam().n, rng);
  const auto hull = ConvexHull(points);
  ASSERT_GE(hull.size(), 3u);
  std::set<std::pair<double, double>> input;
  for (const auto& p : points) input.insert({p.X, p.Y});
  for (std::size_t e = 0; e < hull.size(); ++e) {
    const TRealPoint& a = hull[e];
    const TRealPoint& b = hull[(e + 1) % hull.size()];
    const TRealPoint& c = hull[(e + 2) % hull.size()];
    EXPECT_TRUE(input.count({a.X, a.Y})) << "vertex " << e << " is not an input point";
    EXPECT_GT(Cross(a, b, c), 0) << "turn at vertex " << e + 1;
    const long double edge = std::hypot(b.X - a.X, b.Y - a.Y);
    for (const auto& p : points) {
      // Rounding in the chain's double cross products may keep a point a hair
      // outside; anything clearly outside is a lost vertex.
      const long double reach = edge * std::hypot(p.X - a.X, p.Y - a.Y);
      ASSERT_GE(Cross(a, b, p), -1e-12L * reach) << "point outside edge " << e;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, ConvexHullTest,
                         ::testing::Values(HullCase{Family::kUniform, 3000},
                                           HullCase{Family::kUtm, 3000},
                                           HullCase{Family::kClusterOutliers, 3000},
                                           HullCase{Family::kLattice, 500},
                                           HullCase{Family::kEllipse, 3000}),
                         [](const ::testing::TestParamInfo<HullCase>& param) {
                           return std::string(families::Name(param.param.family));
                         });

TEST(ConvexHullTest, KeepsEveryPointInConvexPosition) {
  std::mt19937_64 rng(6);
  const auto points = families::Generate(Family::kParabola, 2000, rng);
  EXPECT_EQ(ConvexHull(points).size(), 2000u);
}

TEST(ConvexHullTest, CollinearPointsHaveNoArea) {
  const std::vector<TRealPoint> points = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  EXPECT_LT(ConvexHull(points).size(), 3u);
}

TEST(CountInsideTest, CountsStrictlyInsideTheCircleThroughThreePoints) {
  // The circle through (0, 0), (4, 0), (0, 3) has centre (2, 1.5) and radius
  // 2.5: (1, 1) and (2, 1.5) lie inside, (4, 3) on it, (5, 5) outside.
  const std::vector<TRealPoint> points = {{1, 1}, {2, 1.5}, {4, 3}, {5, 5}};
  EXPECT_EQ(CountInsideCircleThrough(points, {0, 0}, {4, 0}, {0, 3}), 2);
}

}  // namespace
}  // namespace bestcircle::bench
