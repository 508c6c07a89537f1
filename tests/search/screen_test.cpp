// The double-precision screen may only reject a triple whose exact count
// misses the bar. On sets full of exact ties, where points lie on the circles
// and rounding decides the count, it is asked whether each triple can reach
// its own exact count: it must never say no.

#include "fast/screen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bestcircle/best_circle.h"
#include "fast/error_model.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

class ScreenTest : public ::testing::TestWithParam<families::Family> {};

TEST_P(ScreenTest, NeverRejectsATripleThatReachesTheBar) {
  std::mt19937_64 rng(2718 + static_cast<unsigned>(GetParam()));
  const auto points = families::Generate(GetParam(), 120, rng);
  const Positions positions = GroupPositions(points);
  const Screen screen(positions, StudySet(positions), static_cast<std::int32_t>(points.size()));
  std::size_t circles = 0;
  for (int t = 0; t < 20000; ++t) {
    const std::size_t i = rng() % points.size(), j = rng() % points.size(), k = rng() % points.size();
    if (i == j || j == k || i == k) continue;
    const auto circle = CircleThrough(points[i], points[j], points[k]);
    if (!circle) continue;
    ++circles;
    const std::int32_t count = CountInside(points, *circle, i, j, k);
    ASSERT_FALSE(screen.CertainlyBelow(points[i], points[j], points[k],
                                       positions.position_of[i], positions.position_of[j],
                                       positions.position_of[k], count))
        << "triple " << i << " " << j << " " << k << " holds " << count;
  }
  EXPECT_GT(circles, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Families, ScreenTest,
                         ::testing::Values(families::Family::kLattice, families::Family::kCocircular,
                                           families::Family::kProposal, families::Family::kPixels,
                                           families::Family::kJitteredCircle,
                                           families::Family::kShifted),
                         [](const ::testing::TestParamInfo<families::Family>& param) {
                           return std::string(families::Name(param.param));
                         });

}  // namespace
}  // namespace bestcircle::fast
