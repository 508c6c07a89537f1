// The point families the differential tests and the benchmarks share: the
// asked size at every scale from three points up, the same points for the
// same seed, and coordinates of the promised range and number of decimals.

#include "point_families.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace bestcircle::families {
namespace {

// FamilyNamed must undo Name for each listed family. If two families shared a name, one lookup
// could return only one of them, so the other would fail the equality check.
TEST(PointFamiliesTest, EveryFamilyHasANameOfItsOwn) {
  for (const Family family : AllFamilies()) {
    const auto found = FamilyNamed(Name(family));
    // This has to be an ASSERT: the next line dereferences the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(found.has_value()) << Name(family);
    EXPECT_EQ(*found, family) << Name(family);
  }
  EXPECT_FALSE(FamilyNamed("no_such_family").has_value());
}

TEST(PointFamiliesTest, AskedSizeAndSameSeedSamePoints) {
  constexpr std::size_t kSizes[] = {3, 4, 7, 100000};
  for (const Family family : AllFamilies()) {
    for (const std::size_t n : kSizes) {
      // Two generators with the same seed start in the same state, so any difference below comes
      // from Generate drawing on something other than its arguments.
      std::mt19937_64 a(n), b(n);
      const auto first = Generate(family, n, a);
      const auto second = Generate(family, n, b);
      ASSERT_EQ(first.size(), n) << Name(family);
      for (std::size_t t = 0; t < n; ++t) {
        // Comparing bits is stricter than ==: it tells +0 from -0. It would also accept two
        // identical NaNs, hence the separate finiteness check below.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(first[t].X),
                  std::bit_cast<std::uint64_t>(second[t].X))
            << Name(family) << " point " << t;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(first[t].Y),
                  std::bit_cast<std::uint64_t>(second[t].Y))
            << Name(family) << " point " << t;
        ASSERT_TRUE(std::isfinite(first[t].X) && std::isfinite(first[t].Y)) << Name(family);
      }
    }
  }
}

// The range of each family and, for typed coordinates, their decimals: each
// coordinate is the double nearest to a value with that many decimals.
struct FamilyRange {
  Family family;
  // Lows are inclusive and highs exclusive, so a family that can reach its top value needs a high
  // slightly above it: x = -1 on the parabola gives y = 1, admitted by 1.000001.
  double x_low, x_high, y_low, y_high;
  int decimals;  // -1 when the coordinates are arbitrary doubles
};

class PointFamilyRangeTest : public ::testing::TestWithParam<FamilyRange> {};

TEST_P(PointFamilyRangeTest, CoordinatesInRangeWithTheirDecimals) {
  const FamilyRange& range = GetParam();
  std::mt19937_64 rng(7);
  const auto points = Generate(range.family, 20000, rng);
  // With decimals at -1 this is 0.1 and goes unused, since the loop then skips the decimals check.
  const double scale = std::pow(10.0, range.decimals);
  const auto typed = [&](double v) {
    // For 412345.67 and two decimals, the product rounds to the integer 41234567, and dividing by
    // 100 gives the double nearest to 412345.67. A value with stray low bits does not survive the
    // round trip.
    return static_cast<double>(std::llround(v * scale)) / scale == v;
  };
  for (const auto& p : points) {
    ASSERT_TRUE(range.x_low <= p.X && p.X < range.x_high) << p.X;
    ASSERT_TRUE(range.y_low <= p.Y && p.Y < range.y_high) << p.Y;
    if (range.decimals >= 0) {
      ASSERT_TRUE(typed(p.X)) << std::to_string(p.X);
      ASSERT_TRUE(typed(p.Y)) << std::to_string(p.Y);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, PointFamilyRangeTest,
    ::testing::Values(FamilyRange{Family::kUniform, 0, 1, 0, 1, -1},
                      FamilyRange{Family::kUniform1000, 0, 1000, 0, 1000, -1},
                      FamilyRange{Family::kPixels, 0, 1920, 0, 1080, 0},
                      FamilyRange{Family::kUtm, 4e5, 6e5, 5.5e6, 5.6e6, 2},
                      FamilyRange{Family::kLatLon, 55.65, 55.850001, 37.52, 37.720001, 6},
                      FamilyRange{Family::kShifted, 1e9, 1e9 + 1, 1e9, 1e9 + 1, -1},
                      FamilyRange{Family::kScaled, 0, 1e-3, 0, 1e-3, -1},
                      FamilyRange{Family::kParabola, -1, 1, 0, 1.000001, -1},
                      FamilyRange{Family::kEllipse, 0, 1.000001, 0.3, 0.700001, -1},
                      FamilyRange{Family::kMetreArc, 499999.9, 502000.1, 5549999.9, 5552000.1, 2}),
    [](const ::testing::TestParamInfo<FamilyRange>& param) {
      // GoogleTest builds the test's name from this, so it must be unique in the suite and hold
      // only letters, digits and underscores.
      return std::string(Name(param.param.family));
    });

// The circles' points lie on their circles, to the jitter.
TEST(PointFamiliesTest, CirclePointsLieOnTheirCircles) {
  for (const Family family : {Family::kJitteredCircle, Family::kConcentric}) {
    std::mt19937_64 rng(11);
    std::size_t outer = 0;
    for (const auto& p : Generate(family, 20000, rng)) {
      const double r = std::hypot(p.X - 0.5, p.Y - 0.5);
      // The tolerance is relative and twice the 1e-9 jitter, which leaves room for rounding. A
      // point of the inner circle gives 0.2 / 0.5 - 1 = -0.6, so no point counts for both circles.
      const bool on_outer = std::fabs(r / 0.5 - 1) < 2e-9;
      const bool on_inner = std::fabs(r / 0.2 - 1) < 2e-9;
      ASSERT_TRUE(on_outer || (family == Family::kConcentric && on_inner)) << r;
      if (on_outer) ++outer;
    }
    if (family == Family::kConcentric) {
      // An even split of the 20000 points puts 10000 on the outer circle; the bounds allow about
      // 1000 either way.
      EXPECT_GT(outer, 9000u);
      EXPECT_LT(outer, 11000u);
    }
  }
}

TEST(PointFamiliesTest, ClusterHasAtMostFiveFarOutliers) {
  constexpr std::size_t kSizes[] = {3, 4, 10, 1000};
  for (const std::size_t n : kSizes) {
    std::mt19937_64 rng(n);
    std::size_t far = 0;
    for (const auto& p : Generate(Family::kClusterOutliers, n, rng)) {
      const double r = std::hypot(p.X - 0.5, p.Y - 0.5);
      if (r > 99) ++far;
      // A corner of the unit square is about 0.71 from its middle, so nothing may lie between 1
      // and 99.
      ASSERT_TRUE(r < 1 || (r > 99 && r < 101)) << r;
    }
    // Small sets get fewer outliers: 1 for n = 3, 2 for n = 4, and the full 5 from n = 10 on.
    EXPECT_EQ(far, std::min<std::size_t>(5, n / 2)) << n;
  }
}

}  // namespace
}  // namespace bestcircle::families
