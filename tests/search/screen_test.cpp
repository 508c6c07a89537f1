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
#include "search_expectations.h"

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
    const std::size_t i = rng() % points.size(), j = rng() % points.size(),
                      k = rng() % points.size();
    if (i == j || j == k || i == k) continue;
    const auto circle = CircleThrough(points[i], points[j], points[k]);
    if (!circle) continue;
    ++circles;
    const std::int32_t count = CountInside(points, *circle, i, j, k);
    ASSERT_FALSE(screen.CertainlyBelow(points[i], points[j], points[k], positions.position_of[i],
                                       positions.position_of[j], positions.position_of[k], count))
        << "triple " << i << " " << j << " " << k << " holds " << count;
  }
  EXPECT_GT(circles, 1000u);
}

INSTANTIATE_TEST_SUITE_P(Families, ScreenTest,
                         ::testing::Values(families::Family::kLattice,
                                           families::Family::kCocircular,
                                           families::Family::kProposal, families::Family::kPixels,
                                           families::Family::kJitteredCircle,
                                           families::Family::kShifted),
                         [](const ::testing::TestParamInfo<families::Family>& param) {
                           return std::string(families::Name(param.param));
                         });

// Coordinates at 2^53, where a double's step is 2 and the set spans 16: the
// estimate's centre and the stored one each round by a step, and the error
// of the estimate, not the points, makes up most of the screen's slack here.
// Two triples tie for every other point; with a twentieth of that slack the
// screen rules out the first of them.
TEST(ScreenTest, KeepsTheFirstOfTwoTiesAtTheCoarsestStep) {
  const auto at = [](double x, double y) { return TRealPoint{0x1p53 + x, 0x1p53 + y}; };
  const std::vector<TRealPoint> points{at(12, 16), at(14, 10), at(0, 8), at(2, 2),
                                       at(0, 6),   at(16, 6),  at(0, 6), at(10, 0)};
  const auto reference = FindBestCircleReference(points);
  ASSERT_TRUE(reference.has_value());
  const auto difference = testing_support::Difference(FindBestCircle(points), reference);
  EXPECT_FALSE(difference) << *difference;
}

}  // namespace
}  // namespace bestcircle::fast
