// The candidate levels on sets large enough that only the outer positions are
// peeled: every position left out at a level must have, in every direction,
// more than `beyond` points at that level's margin or farther beyond the line
// through it. Checked by brute force in many directions for the left-out
// positions nearest the outside, where a wrong margin would show first.

#include "fast/layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

struct LayerRun {
  const char* name;
  families::Family family;
  std::size_t n;
  double base_margin;
  std::int64_t beyond;
};

// Checks the left-out positions of the set at every level.
void ExpectEnoughBeyond(const std::vector<TRealPoint>& points, double base_margin,
                        std::int64_t beyond) {
  const Positions positions = GroupPositions(points);
  const CandidateLevels levels(positions, base_margin, beyond);

  constexpr int kDirections = 96;
  constexpr std::size_t kChecked = 8;
  std::vector<double> ux(kDirections), uy(kDirections), top(kDirections);
  for (int d = 0; d < kDirections; ++d) {
    const double angle = 2 * 3.14159265358979323846 * (d + 0.37) / kDirections;
    ux[static_cast<std::size_t>(d)] = std::cos(angle);
    uy[static_cast<std::size_t>(d)] = std::sin(angle);
    double best = -std::numeric_limits<double>::infinity();
    for (std::size_t q = 0; q < positions.size(); ++q) {
      best = std::max(best, ux[static_cast<std::size_t>(d)] * positions.xy[q].X +
                                uy[static_cast<std::size_t>(d)] * positions.xy[q].Y);
    }
    top[static_cast<std::size_t>(d)] = best;
  }
  bool some_left_out = false;
  double margin = base_margin;
  for (int level = 0; level < CandidateLevels::kLevels; ++level, margin *= 8) {
    // The left-out positions least deep inside the extreme positions.
    std::vector<std::pair<double, std::size_t>> left_out;
    for (std::size_t q = 0; q < positions.size(); ++q) {
      if (levels.Allowed(level, static_cast<std::int32_t>(q))) continue;
      double depth = std::numeric_limits<double>::infinity();
      for (std::size_t d = 0; d < kDirections; ++d) {
        depth = std::min(depth, top[d] - (ux[d] * positions.xy[q].X + uy[d] * positions.xy[q].Y));
      }
      left_out.emplace_back(depth, q);
    }
    some_left_out = some_left_out || !left_out.empty();
    std::sort(left_out.begin(), left_out.end());
    if (left_out.size() > kChecked) left_out.resize(kChecked);
    for (const auto& [depth, q] : left_out) {
      for (std::size_t d = 0; d < kDirections; ++d) {
        std::int64_t count = 0;
        for (std::size_t o = 0; o < positions.size(); ++o) {
          const double along = ux[d] * (positions.xy[o].X - positions.xy[q].X) +
                               uy[d] * (positions.xy[o].Y - positions.xy[q].Y);
          if (along >= margin * (1 + 0x1p-30)) count += positions.Multiplicity(o);
        }
        EXPECT_GT(count, beyond) << "level " << level << ", position " << q << ", direction " << d;
      }
    }
  }
  EXPECT_TRUE(some_left_out);
}

class CandidateLevelsTest : public ::testing::TestWithParam<LayerRun> {};

TEST_P(CandidateLevelsTest, LeftOutPositionsHaveEnoughPointsBeyond) {
  const LayerRun& run = GetParam();
  std::mt19937_64 rng(4242 + run.n);
  ExpectEnoughBeyond(families::Generate(run.family, run.n, rng), run.base_margin, run.beyond);
}

// A triangle's middle is far from its bounding box's: much of the box around
// it is not deep, though one corner of it is. The margins are small enough
// for the widest to leave most positions out.
TEST(CandidateLevelsTriangleTest, LeftOutPositionsHaveEnoughPointsBeyond) {
  std::mt19937_64 rng(99);
  std::vector<TRealPoint> points;
  while (points.size() < 70000) {
    const double u = families::Unit(rng), v = families::Unit(rng);
    if (u + v < 1) points.push_back({u, v});
  }
  ExpectEnoughBeyond(points, 1e-9, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, CandidateLevelsTest,
    ::testing::Values(LayerRun{"UniformFewBeyond", families::Family::kUniform, 70000, 1e-4, 2},
                      LayerRun{"UniformManyBeyond", families::Family::kUniform, 70000, 2e-4, 40},
                      LayerRun{"NearCollinear", families::Family::kNearCollinear, 70000, 1e-5, 6},
                      LayerRun{"SmallUniform", families::Family::kUniform, 3000, 1e-3, 10}),
    [](const ::testing::TestParamInfo<LayerRun>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bestcircle::fast
