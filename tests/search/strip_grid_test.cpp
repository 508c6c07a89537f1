// The grid walk must see every position near a line, or a thin triple's third
// corner would go unevaluated: checked against a scan of all positions, for
// lines of every slope, through sets of every spread.

#include "fast/strip_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fast/positions.h"
#include "near_line.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

class StripGridTest : public ::testing::TestWithParam<families::Family> {};

TEST_P(StripGridTest, VisitsEveryPositionNearTheLine) {
  std::mt19937_64 rng(31337 + static_cast<unsigned>(GetParam()));
  const auto points = families::Generate(GetParam(), 3000, rng);
  const Positions positions = GroupPositions(points);
  const StripGrid grid(positions);
  const std::size_t m = positions.size();
  std::size_t near_total = 0;
  for (int t = 0; t < 300; ++t) {
    const TRealPoint p{positions.xy[rng() % m].X, positions.xy[rng() % m].Y};
    const TRealPoint r{positions.xy[rng() % m].X, positions.xy[rng() % m].Y};
    if (p.X == r.X && p.Y == r.Y) continue;
    const double length = std::hypot(r.X - p.X, r.Y - p.Y);
    // Widths from a sixteenth of the line's length down to nearly nothing.
    const double width = length * std::ldexp(1.0, -4 - static_cast<int>(rng() % 40));
    std::vector<char> seen(m, 0);
    grid.ForEachNearLine(p, r, width, [&](std::int32_t q, double x, double y) {
      // The coordinates handed out are the position's own.
      EXPECT_EQ(x, positions.xy[static_cast<std::size_t>(q)].X);
      EXPECT_EQ(y, positions.xy[static_cast<std::size_t>(q)].Y);
      seen[static_cast<std::size_t>(q)] = 1;
    });
    for (std::size_t q = 0; q < m; ++q) {
      if (testing_support::NearLine(p, r, length, width, positions.xy[q].X, positions.xy[q].Y)) {
        ++near_total;
        ASSERT_TRUE(seen[q]) << "line " << t << ", position " << q;
      }
    }
  }
  EXPECT_GT(near_total, 0u);
}

INSTANTIATE_TEST_SUITE_P(Families, StripGridTest,
                         ::testing::Values(families::Family::kUniform, families::Family::kPixels,
                                           families::Family::kUtm, families::Family::kShifted,
                                           families::Family::kLattice,
                                           families::Family::kNearCollinear,
                                           families::Family::kClusterOutliers,
                                           families::Family::kCollinear),
                         [](const ::testing::TestParamInfo<families::Family>& param) {
                           return std::string(families::Name(param.param));
                         });

}  // namespace
}  // namespace bestcircle::fast
