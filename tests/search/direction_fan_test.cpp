// The fan must hand out every line through its origin that passes near a
// point, or a thin triple's third corner would go unevaluated: checked
// against a scan of all lines, for points of every family, at distances from
// most of the set's width down to nearly nothing, and across the direction
// where the pseudo-angle wraps around.

#include "fast/direction_fan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "point_families.h"

namespace bestcircle::fast {
namespace {

struct Line {
  double x, y;  // from the origin
};

// Whether the exact point (x, y) lies within `distance` of the exact line,
// with the differences in extended precision.
bool Within(const Line& line, long double x, long double y, double distance) {
  const long double cross =
      static_cast<long double>(line.x) * y - static_cast<long double>(line.y) * x;
  return std::fabs(cross) <= distance * std::hypot(static_cast<long double>(line.x), line.y);
}

// Checks every point against every line of a fan built from `lines`.
void ExpectEveryNearLine(const std::vector<Line>& lines, const std::vector<Line>& points,
                         double distance, std::size_t* near_total) {
  std::vector<double> xs, ys;
  std::vector<std::int32_t> tags;
  for (std::size_t e = 0; e < lines.size(); ++e) {
    xs.push_back(lines[e].x);
    ys.push_back(lines[e].y);
    tags.push_back(static_cast<std::int32_t>(e));
  }
  const DirectionFan fan(xs, ys, tags);
  ASSERT_EQ(fan.size(), lines.size());
  for (const Line& point : points) {
    std::vector<char> seen(lines.size(), 0);
    fan.ForEachNear(point.x, point.y, distance,
                    [&](std::int32_t tag) { seen[static_cast<std::size_t>(tag)] = 1; });
    for (std::size_t e = 0; e < lines.size(); ++e) {
      if (Within(lines[e], point.x, point.y, distance)) {
        ++*near_total;
        ASSERT_TRUE(seen[e]) << "line (" << lines[e].x << ", " << lines[e].y << "), point ("
                             << point.x << ", " << point.y << "), distance " << distance;
      }
    }
  }
}

class DirectionFanTest : public ::testing::TestWithParam<families::Family> {};

TEST_P(DirectionFanTest, HandsOutEveryLineNearAPoint) {
  std::mt19937_64 rng(4242 + static_cast<unsigned>(GetParam()));
  const auto set = families::Generate(GetParam(), 1500, rng);
  std::size_t near_total = 0;
  for (int round = 0; round < 12; ++round) {
    // Differences from one point of the set, as the search takes them.
    const TRealPoint origin = set[rng() % set.size()];
    std::vector<Line> lines, points;
    for (const TRealPoint& p : set) {
      if (p.X == origin.X && p.Y == origin.Y) continue;
      (rng() % 2 == 0 ? lines : points).push_back({p.X - origin.X, p.Y - origin.Y});
    }
    double width = 0;
    for (const Line& p : points) width = std::fmax(width, std::hypot(p.x, p.y));
    // From a quarter of the set's width down to 2^-50 of it.
    const double distance = width * std::ldexp(1.0, -2 - static_cast<int>(rng() % 49));
    ExpectEveryNearLine(lines, points, distance, &near_total);
  }
  EXPECT_GT(near_total, 0u);
}

INSTANTIATE_TEST_SUITE_P(Families, DirectionFanTest,
                         ::testing::Values(families::Family::kUniform, families::Family::kPixels,
                                           families::Family::kUtm, families::Family::kShifted,
                                           families::Family::kLattice,
                                           families::Family::kNearCollinear,
                                           families::Family::kClusterOutliers,
                                           families::Family::kTwoLines),
                         [](const ::testing::TestParamInfo<families::Family>& param) {
                           return std::string(families::Name(param.param));
                         });

// Lines and points within a hair of the X axis, on both sides of it and both
// ways along it: their directions have pseudo-angles near 0 and near 2.
TEST(DirectionFanWrapTest, FindsLinesAcrossTheXAxis) {
  std::vector<Line> lines, points;
  for (const double x : {1.0, -1.0, 3.0, -0.25}) {
    for (const double y : {0.0, 1e-12, -1e-12, 4e-9, -4e-9}) {
      lines.push_back({x, y});
      points.push_back({2 * x, y});
      points.push_back({-x, 3 * y});
    }
  }
  std::size_t near_total = 0;
  for (const double distance : {1e-13, 1e-10, 1e-8}) {
    ExpectEveryNearLine(lines, points, distance, &near_total);
  }
  EXPECT_GT(near_total, 100u);
}

}  // namespace
}  // namespace bestcircle::fast
