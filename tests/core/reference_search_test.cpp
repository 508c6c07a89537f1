#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bestcircle/best_circle.h"

namespace bestcircle {
namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

struct SearchCase {
  const char* name;
  std::vector<TRealPoint> points;
  std::int32_t i, j, k, count;
  double xc, yc, r;
};

std::string CaseName(const ::testing::TestParamInfo<SearchCase>& param) {
  return param.param.name;
}

class ReferenceSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ReferenceSearchTest, FindsTheWinner) {
  const SearchCase& c = GetParam();
  const auto best = FindBestCircleReference(c.points);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->i, c.i);
  EXPECT_EQ(best->j, c.j);
  EXPECT_EQ(best->k, c.k);
  EXPECT_EQ(best->count, c.count);
  EXPECT_EQ(Bits(best->circle.Xc), Bits(c.xc)) << best->circle.Xc;
  EXPECT_EQ(Bits(best->circle.Yc), Bits(c.yc)) << best->circle.Yc;
  EXPECT_EQ(Bits(best->circle.R), Bits(c.r)) << best->circle.R;
}

INSTANTIATE_TEST_SUITE_P(
    PointSets, ReferenceSearchTest,
    ::testing::Values(
        SearchCase{"three_points", {{0, 0}, {4, 0}, {0, 3}}, 0, 1, 2, 0, 2, 1.5, 2.5},
        SearchCase{"one_inside", {{0, 0}, {4, 0}, {0, 3}, {1, 1}}, 0, 1, 2, 1, 2, 1.5, 2.5},
        // The degenerate first triple no longer wins over the real circles.
        SearchCase{"repeated_first_point",
                   {{0, 0}, {0, 0}, {4, 0}, {0, 3}},
                   0, 2, 3, 0, 2, 1.5, 2.5},
        // Equal counts: the lexicographically first triple wins; its first two
        // points share X, so the second bisector formula gives the centre.
        SearchCase{"tie_goes_to_first",
                   {{0, 3}, {0, 6}, {3, 3}, {4, 6}},
                   0, 1, 3, 1, 2, 4.5, 2.5},
        // The fourth corner lies exactly on the circle and is not counted.
        SearchCase{"cocircular_rectangle",
                   {{0, 0}, {6, 0}, {0, 8}, {6, 8}},
                   0, 1, 2, 0, 3, 4, 5},
        // The fourth corner counts as inside: the stored radius is a little
        // larger than the exact one.
        SearchCase{"unit_square_with_centre",
                   {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}},
                   0, 1, 2, 2, 0.5, 0.5, std::sqrt(0.5)},
        // R squared in extended precision stays above 8.5, so the cocircular
        // fourth point is inside.
        SearchCase{"radius_squared_in_extended",
                   {{4, 5}, {5, 4}, {4, 0}, {5, 1}},
                   0, 1, 2, 1, 2.5, 2.5, std::sqrt(8.5)}),
    CaseName);

TEST(ReferenceSearchTest, NoWinnerWithoutACircle) {
  const std::vector<std::vector<TRealPoint>> sets = {
      {},
      {{1, 2}},
      {{1, 2}, {3, 4}},
      {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
      {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
      {{0, 0}, {1e-6, 0}, {0, 1e-6}},
  };
  for (const auto& points : sets) {
    SCOPED_TRACE(points.size());
    EXPECT_FALSE(FindBestCircleReference(points).has_value());
  }
}

TEST(ReferenceSearchTest, DuplicatesOfACornerAreCountedByIndex) {
  // Point 3 has the coordinates of corner 0 but another index, so it takes
  // part in the count like any other point; its distance is computed in the
  // other order than the radius, so the result follows the arithmetic.
  const std::vector<TRealPoint> points = {{0, 0}, {4, 0}, {0, 3}, {0, 0}, {2, 1.5}};
  const auto best = FindBestCircleReference(points);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->i, 0);
  EXPECT_EQ(best->j, 1);
  EXPECT_EQ(best->k, 2);
  const Circle c = best->circle;
  EXPECT_EQ(best->count, 1 + (StrictlyInside(c, points[3]) ? 1 : 0));
}

TEST(ReferenceSearchTest, FaultingTriplesAreSkipped) {
  // (0, 1, 2) and (1, 2, 3) overflow when D is stored and (0, 1, 3) is
  // collinear; the search goes on to the one real circle.
  const std::vector<TRealPoint> points = {{0, 0}, {1e160, 0}, {0, 1e160}, {1, 0}};
  const auto best = FindBestCircleReference(points);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->i, 0);
  EXPECT_EQ(best->j, 2);
  EXPECT_EQ(best->k, 3);
  EXPECT_EQ(best->count, 0);
  EXPECT_DOUBLE_EQ(best->circle.Yc, 5e159);
  EXPECT_DOUBLE_EQ(best->circle.R, 5e159);
}

TEST(CountInsideTest, SkipsTheCornersOnly) {
  const std::vector<TRealPoint> points = {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {9, 9}};
  const Circle c{0, 0, 3};
  EXPECT_EQ(CountInside(points, c, 0, 1, 4), 2);  // points 2 and 3
  EXPECT_EQ(CountInside(points, c, 1, 2, 3), 1);  // point 0
}

}  // namespace
}  // namespace bestcircle
