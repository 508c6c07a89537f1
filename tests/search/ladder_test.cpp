// The grids of the ladder's levels must hold every position their level
// allows, or a walk along a pair's line would miss a third corner: checked
// against a scan of all positions, for each level, for lines of every slope.

#include "fast/ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "fast/positions.h"
#include "fast/strip_grid.h"
#include "near_line.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

class LadderGridsTest : public ::testing::TestWithParam<families::Family> {};

TEST_P(LadderGridsTest, EachLevelsGridHoldsWhatTheLevelAllows) {
  std::mt19937_64 rng(2718 + static_cast<unsigned>(GetParam()));
  const auto points = families::Generate(GetParam(), 20000, rng);
  const Positions positions = GroupPositions(points);
  const std::size_t m = positions.size();
  // Margins from 2^-30 of the set's span up, as in a search whose incumbent
  // holds all but three points.
  const auto by_x = [](const TRealPoint& a, const TRealPoint& b) { return a.X < b.X; };
  const auto by_y = [](const TRealPoint& a, const TRealPoint& b) { return a.Y < b.Y; };
  const auto [lox, hix] = std::minmax_element(positions.xy.begin(), positions.xy.end(), by_x);
  const auto [loy, hiy] = std::minmax_element(positions.xy.begin(), positions.xy.end(), by_y);
  const double base = std::hypot(hix->X - lox->X, hiy->Y - loy->Y) * 0x1p-30;
  const Ladder ladder(positions, base, 2);
  const StripGrid every(positions);
  // A grid for every level that allows at most a quarter of the positions.
  const LevelGrids grids(positions, ladder, every, 0);
  std::size_t own_grids = 0, near_total = 0;
  for (int level = 0; level < CandidateLevels::kLevels; ++level) {
    const double margin = base * std::pow(8.0, level);
    const StripGrid& grid = grids.For(margin);
    if (&grid != &every) ++own_grids;
    for (int t = 0; t < 40; ++t) {
      const TRealPoint p{positions.xy[rng() % m].X, positions.xy[rng() % m].Y};
      const TRealPoint r{positions.xy[rng() % m].X, positions.xy[rng() % m].Y};
      if (p.X == r.X && p.Y == r.Y) continue;
      const double length = std::hypot(r.X - p.X, r.Y - p.Y);
      const double width = length * std::ldexp(1.0, -2 - static_cast<int>(rng() % 20));
      std::vector<char> seen(m, 0);
      grid.ForEachNearLine(p, r, width, [&](std::int32_t q, double, double) {
        seen[static_cast<std::size_t>(q)] = 1;
      });
      for (std::size_t q = 0; q < m; ++q) {
        if (!ladder.Allowed(margin, static_cast<std::int32_t>(q))) continue;
        if (testing_support::NearLine(p, r, length, width, positions.xy[q].X, positions.xy[q].Y)) {
          ++near_total;
          ASSERT_TRUE(seen[q]) << "level " << level << ", line " << t << ", position " << q;
        }
      }
    }
  }
  // Some level has a grid of its own, or this would test only the full one.
  EXPECT_GT(own_grids, 0u);
  EXPECT_GT(near_total, 0u);
}

INSTANTIATE_TEST_SUITE_P(Families, LadderGridsTest,
                         ::testing::Values(families::Family::kUniform, families::Family::kPixels,
                                           families::Family::kClusterOutliers,
                                           families::Family::kProposal),
                         [](const ::testing::TestParamInfo<families::Family>& param) {
                           return std::string(families::Name(param.param));
                         });

}  // namespace
}  // namespace bestcircle::fast
