// The pass over first corners on sets where the depth inside the hull rules
// most first corners out and the others' stars hold only their partners (a
// cluster inside a few far points, a thick outline): run on its own from an
// empty incumbent, with third corners from every position or from the strip
// grid, whenever it claims the result that result is the reference's, bit
// for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

using families::Family;
using families::Unit;
using testing_support::Describe;
using testing_support::Difference;
using testing_support::HullCornerPassAlone;

enum class Extra {
  kNone,
  // Every point on a few columns a rounding apart in X: pairs at one X and
  // pairs of the largest amplification.
  kColumns,
  // A square's corners and positions within 10^-15 of its sides.
  kNearSides,
  // The family's points, a few of them twice, the rightmost among them: a
  // corner's copy, on its circle, may count inside by rounding.
  kCopies,
  // The family's points, then four far ones: more first corners before the
  // winner's than stars of every position would pay for.
  kFarCornersLast,
  // A square's points, every fifth in a band a nanometre high along its
  // foot: circles through three of the band are far larger than the set and
  // hold the rest by rounding, whichever corners lie deep inside.
  kBand,
};

struct DeepCase {
  const char* name;
  Family family;
  Extra extra;
  std::size_t min_size, max_size;
  int seeds;
  // Whether the pass settles most of these sets itself.
  bool settles;
};

std::vector<TRealPoint> Generate(const DeepCase& c, std::size_t n, std::mt19937_64& rng) {
  switch (c.extra) {
    case Extra::kNone:
      return families::Generate(c.family, n, rng);
    case Extra::kColumns: {
      std::vector<TRealPoint> points;
      for (std::size_t t = 0; t < n; ++t) {
        const double column = 0.25 * static_cast<double>(rng() % 5);
        points.push_back({rng() % 2 == 0 ? column : std::nextafter(column, 1.0), Unit(rng)});
      }
      return points;
    }
    case Extra::kCopies: {
      std::vector<TRealPoint> points = families::Generate(c.family, n - n / 8, rng);
      // The copy first, so that the later point is a corner only after
      // other corners.
      points.insert(points.begin(), *std::max_element(points.begin(), points.end(),
                                                      [](const TRealPoint& a, const TRealPoint& b) {
                                                        return a.X < b.X;
                                                      }));
      while (points.size() < n) points.push_back(points[rng() % points.size()]);
      return points;
    }
    case Extra::kFarCornersLast: {
      std::vector<TRealPoint> points = families::Generate(c.family, n - 4, rng);
      for (const TRealPoint& far : {TRealPoint{-100, -90}, {110, -100}, {100, 95}, {-105, 100}}) {
        points.push_back(far);
      }
      return points;
    }
    case Extra::kBand: {
      std::vector<TRealPoint> points;
      for (std::size_t t = 0; t < n; ++t) {
        points.push_back(t % 5 == 0 ? TRealPoint{Unit(rng), 1e-9 * Unit(rng)}
                                    : TRealPoint{Unit(rng), Unit(rng)});
      }
      return points;
    }
    case Extra::kNearSides: {
      std::vector<TRealPoint> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      while (points.size() < n) {
        const double along = Unit(rng), off = 1e-15 * Unit(rng);
        switch (rng() % 5) {
          case 0:
            points.push_back({along, off});
            break;
          case 1:
            points.push_back({1 - off, along});
            break;
          case 2:
            points.push_back({along, 1 - off});
            break;
          case 3:
            points.push_back({off, along});
            break;
          default:
            points.push_back({Unit(rng), Unit(rng)});
            break;
        }
      }
      return points;
    }
  }
  return {};
}

class DeepCornersPassTest : public ::testing::TestWithParam<DeepCase> {};

TEST_P(DeepCornersPassTest, ClaimsOnlyTheReferenceResult) {
  const DeepCase& c = GetParam();
  std::mt19937_64 rng(static_cast<std::uint64_t>(c.family) * 31 +
                      static_cast<std::uint64_t>(c.extra) + 7);
  int settled = 0, settled_near = 0;
  for (int s = 0; s < c.seeds; ++s) {
    const std::size_t n = c.min_size + rng() % (c.max_size - c.min_size + 1);
    const auto points = Generate(c, n, rng);
    const auto reference = FindBestCircleReference(points);
    for (const bool strip : {false, true}) {
      const auto alone = HullCornerPassAlone(points, strip, true);
      if (!alone) continue;
      settled += strip;
      const auto claimed = Difference(*alone, reference);
      ASSERT_FALSE(claimed) << "set " << s << (strip ? " with" : " without")
                            << " the strip grid: " << *claimed << "\n"
                            << Describe(points);
    }
    // As where the layers rule nothing out: where most positions lie inside
    // the hull, the depths and the supporting lines still choose the
    // partners, and stars near those lines give the third corners.
    if (const auto alone = HullCornerPassAlone(points, false, false)) {
      ++settled_near;
      const auto claimed = Difference(*alone, reference);
      ASSERT_FALSE(claimed) << "set " << s << " without the layers: " << *claimed << "\n"
                            << Describe(points);
    }
  }
  // Else the table no longer tests the pass.
  RecordProperty("settled", settled);
  RecordProperty("settled_without_layers", settled_near);
  if (c.settles) {
    EXPECT_GT(2 * settled, c.seeds) << settled << " of " << c.seeds;
    // Without the layers too, but for repeated points, which the pass
    // leaves to the others there.
    if (c.extra != Extra::kCopies) {
      EXPECT_GT(2 * settled_near, c.seeds) << settled_near << " of " << c.seeds;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, DeepCornersPassTest,
    ::testing::Values(
        DeepCase{"Uniform", Family::kUniform, Extra::kNone, 60, 200, 6, true},
        DeepCase{"ClusterOutliers", Family::kClusterOutliers, Extra::kNone, 60, 200, 6, true},
        DeepCase{"Shifted", Family::kShifted, Extra::kNone, 60, 200, 4, true},
        DeepCase{"Scaled", Family::kScaled, Extra::kNone, 60, 150, 3, true},
        DeepCase{"Metres", Family::kUtm, Extra::kNone, 60, 150, 3, true},
        DeepCase{"Degrees", Family::kLatLon, Extra::kNone, 60, 150, 3, true},
        DeepCase{"Columns", Family::kUniform, Extra::kColumns, 48, 90, 6, false},
        DeepCase{"NearSides", Family::kUniform, Extra::kNearSides, 48, 90, 6, false},
        DeepCase{"ClusterOutliersWithCopies", Family::kClusterOutliers, Extra::kCopies, 60, 200, 6,
                 true},
        DeepCase{"FarCornersLast", Family::kUniform, Extra::kFarCornersLast, 100, 200, 4, true},
        DeepCase{"FixesOfOneSite", Family::kUtmCluster, Extra::kNone, 60, 200, 6, true},
        DeepCase{"CircleJitteredBy1e4", Family::kCircleJitter1e4, Extra::kNone, 60, 200, 6, true},
        DeepCase{"MetreArc", Family::kMetreArc, Extra::kNone, 60, 200, 6, true},
        DeepCase{"Band", Family::kUniform, Extra::kBand, 60, 200, 6, false}),
    [](const ::testing::TestParamInfo<DeepCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bestcircle
