// The circles with a jittered radius stay within their jitter of the circle,
// and the jitter is really there: most of its range is used.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "point_families.h"

namespace bestcircle::families {
namespace {

struct JitteredCircle {
  Family family;
  double cx, cy, radius;
  double jitter;  // the largest distance from the circle, in units of the radius
};

class JitteredCircleFamilyTest : public ::testing::TestWithParam<JitteredCircle> {};

TEST_P(JitteredCircleFamilyTest, WithinTheJitterAndUsingMostOfIt) {
  const JitteredCircle& c = GetParam();
  std::mt19937_64 rng(13);
  double widest = 0;
  for (const auto& p : Generate(c.family, 20000, rng)) {
    const double off = std::fabs(std::hypot(p.X - c.cx, p.Y - c.cy) / c.radius - 1);
    ASSERT_LE(off, c.jitter) << p.X << " " << p.Y;
    widest = std::max(widest, off);
  }
  EXPECT_GT(widest, c.jitter / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Families, JitteredCircleFamilyTest,
    ::testing::Values(JitteredCircle{Family::kJitteredCircle, 0.5, 0.5, 0.5, 1.01e-9},
                      JitteredCircle{Family::kCircleJitter1e8, 0.5, 0.5, 0.5, 1.01e-8},
                      JitteredCircle{Family::kCircleJitter1e4, 0.5, 0.5, 0.5, 1.0001e-4},
                      // 2 cm of scatter and the rounding to centimetres.
                      JitteredCircle{Family::kMetreArc, 500000, 5550000, 2000, 0.0271 / 2000}),
    [](const ::testing::TestParamInfo<JitteredCircle>& param) {
      return std::string(Name(param.param.family));
    });

}  // namespace
}  // namespace bestcircle::families
