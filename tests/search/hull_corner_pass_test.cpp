// The pass over first corners, for sets where nearly every point lies on the
// hull: run on its own from an empty incumbent, whenever it claims the result
// that result is the reference's, bit for bit; and the whole search agrees
// with the reference on the same sets.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bestcircle/best_circle.h"
#include "pass_alone.h"
#include "point_families.h"
#include "search_expectations.h"

namespace bestcircle {
namespace {

using families::Unit;
using testing_support::Describe;
using testing_support::Difference;
using testing_support::HullCornerPassAlone;

enum class Shape {
  kEllipse,     // rotated, off-centre, axes up to 1:4
  kParabola,    // y = x^2 over an interval
  kCircle,      // radius jittered by `jitter` relative
  kMetreArc,    // an arc of a 2 km circle in metres, two decimals, 2 cm scatter
  kConcentric,  // two circles, radii 1 and 0.6, jittered by `jitter`
  kPixels,      // a circle of radius 500 pixels, rounded to whole pixels
  kDegrees,     // a small circle in degrees with six decimals
  kFlatSide,  // a few points first, along a side within about 10^-6 of a line, then an arc above it
  kBulgingSide,   // the same with a side that bulges by 10^-5 to 10^-3
  kStraightSide,  // a straight side of slope 3/7, some points twice, under a half-circle
};

struct HullCase {
  const char* name;
  Shape shape;
  double jitter;
  double offset;  // added to both coordinates
  std::size_t min_size, max_size;
  int seeds;
  // Whether the pass settles most of these sets itself.
  bool settles;
  std::uint64_t seed;
};

double Round(double v, double unit) {
  return std::round(v / unit) * unit;
}

std::vector<TRealPoint> Generate(const HullCase& c, std::size_t n, std::mt19937_64& rng) {
  std::vector<TRealPoint> points;
  const double tilt = 2 * std::numbers::pi * Unit(rng);
  const double ct = std::cos(tilt), st = std::sin(tilt);
  const double squash = 0.25 + 0.75 * Unit(rng);
  const double arc = (0.1 + 0.4 * Unit(rng)) * std::numbers::pi;
  // The flat side's points lie on a circle of radius 10^5 to 10^8 through
  // (0, 0) and (1, 0), below the line, so that its triples are thin; a
  // bulging side's on one of 10^2 to 10^4, whose triples are not, but whose
  // circles are much larger than the set.
  const double flat_radius = c.shape == Shape::kFlatSide ? std::pow(10.0, 5 + 3 * Unit(rng))
                                                         : std::pow(10.0, 2 + 2 * Unit(rng));
  const double flat_centre = std::sqrt(flat_radius * flat_radius - 0.25);
  const std::size_t flat = 3 + rng() % 4;
  for (std::size_t t = 0; t < n; ++t) {
    const double angle = 2 * std::numbers::pi * Unit(rng);
    const double wobble = 1 + c.jitter * (2 * Unit(rng) - 1);
    double x = 0, y = 0;
    switch (c.shape) {
      case Shape::kEllipse: {
        const double ex = std::cos(angle), ey = squash * std::sin(angle);
        x = 0.3 + ct * ex - st * ey;
        y = -0.2 + st * ex + ct * ey;
        break;
      }
      case Shape::kParabola:
        x = 2 * Unit(rng) - 1;
        y = x * x;
        break;
      case Shape::kCircle:
        x = 0.5 + 0.5 * wobble * std::cos(angle);
        y = 0.5 + 0.5 * wobble * std::sin(angle);
        break;
      case Shape::kMetreArc: {
        const double along = tilt + arc * Unit(rng);
        const double radius = 2000 + 0.02 * (2 * Unit(rng) - 1);
        x = Round(512345.67 + radius * std::cos(along), 0.01);
        y = Round(5551234.56 + radius * std::sin(along), 0.01);
        break;
      }
      case Shape::kConcentric: {
        const double radius = (t % 5 == 0 ? 0.6 : 1) * wobble;
        x = radius * std::cos(angle);
        y = radius * std::sin(angle);
        break;
      }
      case Shape::kPixels:
        x = std::round(960 + 500 * std::cos(angle));
        y = std::round(540 + 500 * std::sin(angle));
        break;
      case Shape::kFlatSide:
      case Shape::kBulgingSide:
        if (t < flat) {
          x = t == 0 ? 0 : (t == flat - 1 ? 1 : Unit(rng));
          y = t == 0 || t == flat - 1
                  ? 0
                  : flat_centre - std::sqrt(flat_radius * flat_radius - (x - 0.5) * (x - 0.5));
        } else {
          const double along = std::numbers::pi * (0.02 + 0.96 * Unit(rng));
          x = 0.5 - 0.5 * std::cos(along);
          y = (0.3 + squash) * std::sin(along);
        }
        break;
      case Shape::kStraightSide:
        // Its ends lie on the half-circle's circle, and the winner's third
        // corner, the arc's outermost point, is seldom one of the set's
        // extremes.
        if (t % 14 == 6) {
          // Some points of the side twice: no circle through them holds
          // every other point.
          x = points[t - 4].X;
          y = points[t - 4].Y;
        } else if (t % 2 == 0) {
          x = t == 0 ? 0 : (t == 2 ? 1 : Round(Unit(rng), 1e-4));
          y = 3 * x / 7;
        } else {
          const double along = std::atan2(3.0, 7.0) + std::numbers::pi * Unit(rng);
          const double radius = std::hypot(1.0, 3.0 / 7) / 2 * wobble;
          x = 0.5 + radius * std::cos(along);
          y = 1.5 / 7 + radius * std::sin(along);
        }
        break;
      case Shape::kDegrees:
        x = Round(55.75 + 0.05 * wobble * std::cos(angle), 1e-6);
        y = Round(37.62 + 0.05 * wobble * std::sin(angle), 1e-6);
        break;
    }
    points.push_back({x + c.offset, y + c.offset});
  }
  return points;
}

class HullCornerPassTest : public ::testing::TestWithParam<HullCase> {};

TEST_P(HullCornerPassTest, ClaimsOnlyTheReferenceResult) {
  const HullCase& c = GetParam();
  std::mt19937_64 rng(c.seed);
  int settled = 0;
  for (int s = 0; s < c.seeds; ++s) {
    const std::size_t n = c.min_size + rng() % (c.max_size - c.min_size + 1);
    const auto points = Generate(c, n, rng);
    const auto reference = FindBestCircleReference(points);
    const auto fast = FindBestCircle(points);
    const auto difference = Difference(fast, reference);
    ASSERT_FALSE(difference) << "set " << s << ": " << *difference << "\n" << Describe(points);
    const auto alone = HullCornerPassAlone(points);
    if (!alone) continue;
    ++settled;
    const auto claimed = Difference(*alone, reference);
    ASSERT_FALSE(claimed) << "set " << s << ", the pass alone: " << *claimed << "\n"
                          << Describe(points);
  }
  // Else the table no longer tests the pass.
  RecordProperty("settled", settled);
  if (c.settles) {
    EXPECT_GT(2 * settled, c.seeds) << settled << " of " << c.seeds;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, HullCornerPassTest,
    ::testing::Values(
        HullCase{"Ellipse", Shape::kEllipse, 0, 0, 60, 120, 4, true, 101},
        HullCase{"EllipseFarOut", Shape::kEllipse, 0, 1e6, 60, 120, 3, true, 102},
        HullCase{"Parabola", Shape::kParabola, 0, 0, 60, 120, 4, true, 103},
        HullCase{"ParabolaFarOut", Shape::kParabola, 0, 1e4, 60, 100, 3, true, 104},
        // Every point within rounding of one circle: the pass
        // gives most of these up, but must not claim a wrong one.
        HullCase{"OnTheCircle", Shape::kCircle, 0, 0, 48, 64, 4, false, 119},
        HullCase{"CircleJitter1e12", Shape::kCircle, 1e-12, 0, 60, 120, 4, true, 105},
        HullCase{"CircleJitter1e10", Shape::kCircle, 1e-10, 0, 60, 120, 3, true, 106},
        HullCase{"CircleJitter1e8", Shape::kCircle, 1e-8, 0, 60, 120, 3, true, 107},
        HullCase{"CircleJitter1e6", Shape::kCircle, 1e-6, 0, 60, 120, 3, true, 108},
        HullCase{"CircleJitter1e4", Shape::kCircle, 1e-4, 0, 60, 120, 4, true, 109},
        HullCase{"CircleJitterFarOut", Shape::kCircle, 1e-9, 1e5, 60, 100, 3, false, 110},
        HullCase{"MetreArc", Shape::kMetreArc, 0, 0, 60, 120, 4, true, 111},
        HullCase{"Concentric", Shape::kConcentric, 1e-9, 0, 60, 100, 3, true, 112},
        HullCase{"Pixels", Shape::kPixels, 0, 0, 60, 120, 3, false, 113},
        HullCase{"Degrees", Shape::kDegrees, 1e-7, 0, 60, 120, 3, true, 114},
        HullCase{"FlatSide", Shape::kFlatSide, 0, 0, 50, 70, 24, true, 117},
        HullCase{"BulgingSide", Shape::kBulgingSide, 0, 0, 50, 70, 24, true, 118},
        HullCase{"StraightSide", Shape::kStraightSide, 1e-6, 0, 60, 100, 12, true, 120},
        // Its arc within rounding of one circle through the
        // side's ends: ties the rounding decides.
        HullCase{"StraightSideOnTheCircle", Shape::kStraightSide, 0, 0, 60, 100, 12, false, 121},
        HullCase{"LargeEllipse", Shape::kEllipse, 0, 0, 190, 210, 1, true, 115},
        HullCase{"LargeCircle", Shape::kCircle, 1e-9, 0, 150, 170, 1, true, 116}),
    [](const ::testing::TestParamInfo<HullCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bestcircle
