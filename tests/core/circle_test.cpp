#include "bestcircle/circle.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace bestcircle {
namespace {

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& param) {
  return param.param.name;
}

struct CircleCase {
  const char* name;
  TRealPoint p1, p2, p3;
  double xc, yc, r;
};

class CircleThroughTest : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleThroughTest, MatchesBitForBit) {
  const CircleCase& c = GetParam();
  const auto circle = CircleThrough(c.p1, c.p2, c.p3);
  ASSERT_TRUE(circle.has_value());
  EXPECT_EQ(Bits(circle->Xc), Bits(c.xc)) << circle->Xc;
  EXPECT_EQ(Bits(circle->Yc), Bits(c.yc)) << circle->Yc;
  EXPECT_EQ(Bits(circle->R), Bits(c.r)) << circle->R;
}

INSTANTIATE_TEST_SUITE_P(
    Triples, CircleThroughTest,
    ::testing::Values(
        // First bisector formula.
        CircleCase{"right_triangle", {0, 0}, {4, 0}, {0, 3}, 2, 1.5, 2.5},
        // x1 == x2: the bisector of points 2 and 3 gives the centre's X.
        CircleCase{"shared_x", {0, 0}, {0, 2}, {2, 0}, 1, 1, std::sqrt(2.0)},
        // The centre's X is 5 + (-5), a positive zero.
        CircleCase{"zero_centre_is_positive", {5, 0}, {0, 5}, {-5, 0}, 0.0, 0, 5},
        // Just above the determinant threshold.
        CircleCase{"tiny_triangle", {0, 0}, {1e-5, 0}, {0, 1e-5}, 5e-6, 5e-6, std::sqrt(5e-11)},
        // The radius is measured from the first point, rounded twice.
        CircleCase{"second_formula_example", {0, 3}, {0, 6}, {4, 6}, 2, 4.5, 2.5},
        // Far from the origin the circle is as right as near it: every step
        // works on differences from the first point.
        CircleCase{"unit_triangle_at_three_million",
                   {3000000, 3000000},
                   {3000001, 3000000},
                   {3000000, 3000001},
                   3000000.5,
                   3000000.5,
                   0.70710678118654757},
        CircleCase{"right_triangle_near_1e11",
                   {1e11, 1e11},
                   {1e11 + 1000, 1e11},
                   {1e11, 1e11 + 600},
                   1e11 + 500,
                   1e11 + 300,
                   std::sqrt(340000.0)},
        CircleCase{"right_triangle_near_1e12",
                   {-1e12, 1e12},
                   {-1e12, 1e12 + 8},
                   {-1e12 + 6, 1e12},
                   -1e12 + 3,
                   1e12 + 4,
                   5}),
    CaseName<CircleCase>);

TEST(CircleThroughTest, MetresOfAMapGridAreRightToTheMicrometre) {
  // A 10 m triangle in UTM-like metres; the exact circumcentre and radius were
  // worked out in rational arithmetic.
  const auto circle =
      CircleThrough({500000.12, 5500000.34}, {500010.5, 5500003.25}, {500004, 5500012.75});
  ASSERT_TRUE(circle.has_value());
  EXPECT_NEAR(circle->Xc, 500004.1626515634, 1e-6);
  EXPECT_NEAR(circle->Yc, 5500005.887603701, 1e-6);
  EXPECT_NEAR(circle->R, 6.864323600442229, 1e-6);
}

TEST(CircleThroughTest, TinyTriangleRadiusIsTheRoundedExtendedRoot) {
  // sqrt taken in extended precision and then rounded: compare against the
  // same two-step rounding, not against a double sqrt.
  const auto circle = CircleThrough({0, 0}, {1e-5, 0}, {0, 1e-5});
  ASSERT_TRUE(circle.has_value());
  const Extended dx = Extended{0} - Extended{circle->Xc};
  const Extended dy = Extended{0} - Extended{circle->Yc};
  EXPECT_EQ(Bits(circle->R), Bits(static_cast<double>(std::sqrt(dy * dy + dx * dx))));
}

struct NoCircleCase {
  const char* name;
  TRealPoint p1, p2, p3;
};

class NoCircleTest : public ::testing::TestWithParam<NoCircleCase> {};

TEST_P(NoCircleTest, HasNoCircle) {
  const NoCircleCase& c = GetParam();
  EXPECT_FALSE(CircleThrough(c.p1, c.p2, c.p3).has_value());
}

constexpr double kHuge = 1e160;
constexpr double kMax = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Triples, NoCircleTest,
    ::testing::Values(NoCircleCase{"collinear", {0, 0}, {1, 1}, {2, 2}},
                      NoCircleCase{"repeated_point", {1, 1}, {1, 1}, {3, 5}},
                      NoCircleCase{"all_coincident", {7, 7}, {7, 7}, {7, 7}},
                      // |D| = 2e-12 is below the absolute threshold although the triangle is real.
                      NoCircleCase{"below_threshold", {0, 0}, {1e-6, 0}, {0, 1e-6}},
                      // Storing D overflows.
                      NoCircleCase{"determinant_overflow", {0, 0}, {kHuge, 0}, {0, kHuge}},
                      NoCircleCase{"determinant_overflow_at_max", {-kMax, 0}, {kMax, 0}, {0, 1}},
                      // D = 2 fits, but the centre's Y does not.
                      NoCircleCase{"centre_overflow", {0, 0}, {1e154, 0}, {3e153, 1e-154}},
                      // Same X everywhere: the differences are exact, so D is exactly zero
                      // even where absolute products of these sizes would round.
                      NoCircleCase{"equal_x_large_coordinates",
                                   {12345679429.0, 6700432462.0},
                                   {12345679429.0, 1463659930.0},
                                   {12345679429.0, 3950575246.0}}),
    CaseName<NoCircleCase>);

// A triple is too thin for a circle when the angle at its first corner has
// |sin| below 2^-32, at every scale and offset. With a = (1, 0) and b = (2, y),
// D = 2y and the test is 4y^2 < 2^-62 (4 + y^2): exactly at y = 2^-31 the
// triple keeps its circle, one ulp below it has none.
struct ThinCase {
  const char* name;
  TRealPoint p1, p2, p3;
  bool has_circle;
};

class ThinTriangleTest : public ::testing::TestWithParam<ThinCase> {};

TEST_P(ThinTriangleTest, HasACircleOnlyAboveTheSineLimit) {
  const ThinCase& c = GetParam();
  EXPECT_EQ(CircleThrough(c.p1, c.p2, c.p3).has_value(), c.has_circle);
}

// 2^20 + 2^-21 is exact, and so is one step of 2^-32 below it.
constexpr double kOrigin = 0x1p20;

INSTANTIATE_TEST_SUITE_P(
    Triples, ThinTriangleTest,
    ::testing::Values(
        ThinCase{"unit_at_the_limit", {0, 0}, {1, 0}, {2, 0x1p-31}, true},
        ThinCase{"unit_just_below", {0, 0}, {1, 0}, {2, std::nextafter(0x1p-31, 0.0)}, false},
        // |D| = 2e-10 passes the absolute threshold; |sin| is about 5e-11.
        ThinCase{"above_the_threshold_but_thin", {0, 0}, {1, 0}, {2, 1e-10}, false},
        ThinCase{"thin_but_clear", {0, 0}, {1, 0}, {2, 1e-6}, true},
        // The same shape 1024 times as large and 2^20 from the origin: D is
        // 2^-10, far above the absolute threshold, and the line is in the same place.
        ThinCase{"far_and_large_at_the_limit",
                 {kOrigin, kOrigin},
                 {kOrigin + 1024, kOrigin},
                 {kOrigin + 2048, kOrigin + 0x1p-21},
                 true},
        ThinCase{"far_and_large_just_below",
                 {kOrigin, kOrigin},
                 {kOrigin + 1024, kOrigin},
                 {kOrigin + 2048, kOrigin + (0x1p-21 - 0x1p-32)},
                 false},
        // The angle is taken at the first corner: the corner in the middle of
        // the line gives an angle near pi, just as thin.
        ThinCase{"middle_corner_first", {1, 0}, {0, 0}, {2, 1e-10}, false}),
    CaseName<ThinCase>);

TEST(StrictlyInsideTest, PointOnTheCircleIsNotInside) {
  const Circle c{3, 4, 5};
  EXPECT_FALSE(StrictlyInside(c, {6, 8}));
  EXPECT_FALSE(StrictlyInside(c, {0, 0}));
  EXPECT_TRUE(StrictlyInside(c, {3, 4}));
  EXPECT_FALSE(StrictlyInside(c, {9, 4}));
}

TEST(StrictlyInsideTest, RadiusIsSquaredInExtendedPrecision) {
  // All four points lie on the circle about (2.5, 2.5) with radius sqrt(8.5).
  // The stored radius squared in extended precision stays above 8.5; in double
  // it would round back to exactly 8.5 and the point would be outside.
  const auto circle = CircleThrough({4, 5}, {5, 4}, {4, 0});
  ASSERT_TRUE(circle.has_value());
  EXPECT_EQ(circle->R * circle->R, 8.5);
  EXPECT_TRUE(StrictlyInside(*circle, {5, 1}));
}

}  // namespace
}  // namespace bestcircle
