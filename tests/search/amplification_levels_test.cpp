// A steep pair's ladder levels come from thresholds on its amplification; they
// must be the levels of its margins computed directly, for every
// amplification, including the doubles on either side of each threshold.

#include "fast/amplification_levels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fast/error_model.h"
#include "fast/positions.h"
#include "point_families.h"

namespace bestcircle::fast {
namespace {

constexpr int kLevels = CandidateLevels::kLevels;

struct Direct {
  SetFacts set;
  double lambda;
  double base;

  double Margin(int level) const { return base * std::ldexp(1.0, 3 * level); }
  int Level(double margin) const {
    for (int level = 0; level < kLevels; ++level) {
      if (Margin(level) >= margin) return level;
    }
    return -1;
  }
  CornerBounds Bounds(double a) const { return BoundsFor(set, {Bisector::kFirstPair, lambda, a}); }
};

// Where the directly computed level of one corner changes, found by
// bisection on the bit patterns of the doubles between lo and hi.
double Boundary(const Direct& direct, double CornerBounds::*corner, double lo, double hi) {
  const auto level = [&](double a) { return direct.Level(direct.Bounds(a).*corner); };
  const int low_level = level(lo);
  auto low = std::bit_cast<std::uint64_t>(lo), high = std::bit_cast<std::uint64_t>(hi);
  while (high - low > 1) {
    const std::uint64_t mid = low + (high - low) / 2;
    (level(std::bit_cast<double>(mid)) == low_level ? low : high) = mid;
  }
  return std::bit_cast<double>(high);
}

class AmplificationLevelsTest : public ::testing::TestWithParam<families::Family> {};

TEST_P(AmplificationLevelsTest, MatchTheLevelsOfTheMarginsComputedDirectly) {
  std::mt19937_64 rng(31 + static_cast<unsigned>(GetParam()));
  const SetFacts set = StudySet(GroupPositions(families::Generate(GetParam(), 2000, rng)));
  const double base = BoundsFor(set, {Bisector::kFirstPair, TameLambda(), 1}).first;
  for (const double lambda : {TameLambda(), AnyLambda()}) {
    const Direct direct{set, lambda, base};
    const AmplificationLevels levels(set, lambda, [&](int level) { return direct.Margin(level); });
    // Amplifications from just above the steep bound to where the bounds give
    // up, 256 a binade, and the doubles on either side of every threshold.
    std::vector<double> ladder;
    for (double a = kSteepAmplification * (1 + 0x1p-8); a < 0x1p66; a *= 1 + 0x1p-8) {
      ladder.push_back(a);
    }
    std::vector<double> amplifications = ladder;
    std::size_t thresholds = 0;
    for (double CornerBounds::*const corner : {&CornerBounds::first, &CornerBounds::second}) {
      for (std::size_t t = 1; t < ladder.size(); ++t) {
        const double lo = ladder[t - 1], hi = ladder[t];
        if (direct.Level(direct.Bounds(lo).*corner) == direct.Level(direct.Bounds(hi).*corner)) {
          continue;
        }
        const double edge = Boundary(direct, corner, lo, hi);
        amplifications.push_back(edge);
        amplifications.push_back(std::nextafter(edge, 0.0));
        ++thresholds;
      }
    }
    for (const double a : amplifications) {
      const CornerBounds bounds = direct.Bounds(a);
      ASSERT_EQ(levels.First(a), direct.Level(bounds.first)) << "amplification " << a;
      ASSERT_EQ(levels.Second(a), direct.Level(bounds.second)) << "amplification " << a;
    }
    // The margins climb through the ladder as the amplification grows.
    if (lambda == TameLambda()) {
      EXPECT_GE(thresholds, 2u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Families, AmplificationLevelsTest,
                         ::testing::Values(families::Family::kUniform, families::Family::kShifted,
                                           families::Family::kScaled, families::Family::kUtm,
                                           families::Family::kPixels),
                         [](const ::testing::TestParamInfo<families::Family>& param) {
                           return std::string(families::Name(param.param));
                         });

}  // namespace
}  // namespace bestcircle::fast
