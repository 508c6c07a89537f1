// The fast search against the straightforward one, field by field and bit for
// bit, over many small sets of every shape the fast search takes shortcuts on.

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <random>
#include <string>
#include <vector>

#include "bestcircle/best_circle.h"
#include "point_families.h"
#include "search_expectations.h"

namespace bestcircle {
namespace {

using families::Family;
using testing_support::Describe;
using testing_support::Difference;

struct FamilyRun {
  Family family;
  std::size_t sets;
  std::size_t min_size;
  std::size_t max_size;
  std::uint64_t seed;
};

std::string RunName(const ::testing::TestParamInfo<FamilyRun>& param) {
  return std::string(families::Name(param.param.family)) + "_" +
         std::to_string(param.param.max_size);
}

class DifferentialTest : public ::testing::TestWithParam<FamilyRun> {};

TEST_P(DifferentialTest, MatchesTheReference) {
  const FamilyRun& run = GetParam();
  std::mt19937_64 rng(run.seed);
  for (std::size_t s = 0; s < run.sets; ++s) {
    const std::size_t n = run.min_size + rng() % (run.max_size - run.min_size + 1);
    const auto points = families::Generate(run.family, n, rng);
    const auto difference = Difference(FindBestCircle(points), FindBestCircleReference(points));
    ASSERT_FALSE(difference) << "set " << s << ": " << *difference << "\n" << Describe(points);
  }
}

// Small sets exercise the corners of the arithmetic; from about fifty
// positions on, the search also skips corners by depth, which the larger sets
// exercise.
INSTANTIATE_TEST_SUITE_P(
    Families, DifferentialTest,
    ::testing::Values(
        FamilyRun{Family::kUniform, 600, 3, 24, 1}, FamilyRun{Family::kUniform, 6, 60, 80, 2},
        FamilyRun{Family::kProposal, 600, 3, 24, 3}, FamilyRun{Family::kProposal, 6, 60, 80, 4},
        FamilyRun{Family::kLattice, 600, 3, 24, 5}, FamilyRun{Family::kLattice, 6, 60, 80, 6},
        FamilyRun{Family::kCocircular, 600, 3, 24, 7}, FamilyRun{Family::kCocircular, 6, 60, 80, 8},
        FamilyRun{Family::kUniform, 6, 90, 130, 14}, FamilyRun{Family::kProposal, 6, 90, 130, 15},
        FamilyRun{Family::kLattice, 6, 90, 130, 16}, FamilyRun{Family::kLargeOffset, 400, 3, 24, 9},
        FamilyRun{Family::kLargeOffset, 4, 60, 80, 17},
        FamilyRun{Family::kTinyTriangle, 4, 60, 80, 18},
        FamilyRun{Family::kTinyTriangle, 400, 3, 24, 10}, FamilyRun{Family::kHuge, 400, 3, 16, 11},
        FamilyRun{Family::kCollinear, 300, 3, 20, 12},
        FamilyRun{Family::kCoincident, 300, 3, 20, 13},
        FamilyRun{Family::kNearCollinear, 200, 3, 24, 19},
        FamilyRun{Family::kNearCollinear, 8, 60, 110, 20},
        FamilyRun{Family::kCocircular, 4, 90, 130, 21},
        FamilyRun{Family::kTinyTriangle, 4, 90, 130, 22},
        // Typed coordinates at every scale and offset, and shapes whose
        // corners all lie on the outermost layers.
        FamilyRun{Family::kUniform1000, 300, 3, 24, 23},
        FamilyRun{Family::kUniform1000, 6, 60, 80, 24}, FamilyRun{Family::kPixels, 300, 3, 24, 25},
        FamilyRun{Family::kPixels, 6, 60, 80, 26}, FamilyRun{Family::kUtm, 300, 3, 24, 27},
        FamilyRun{Family::kUtm, 6, 60, 80, 28}, FamilyRun{Family::kLatLon, 300, 3, 24, 29},
        FamilyRun{Family::kLatLon, 6, 60, 80, 30}, FamilyRun{Family::kShifted, 300, 3, 24, 31},
        FamilyRun{Family::kShifted, 6, 60, 80, 32}, FamilyRun{Family::kScaled, 300, 3, 24, 33},
        FamilyRun{Family::kScaled, 6, 60, 80, 34},
        FamilyRun{Family::kJitteredCircle, 300, 3, 24, 35},
        FamilyRun{Family::kJitteredCircle, 6, 60, 80, 36},
        FamilyRun{Family::kClusterOutliers, 300, 3, 24, 37},
        FamilyRun{Family::kClusterOutliers, 6, 60, 80, 38},
        FamilyRun{Family::kParabola, 300, 3, 24, 39}, FamilyRun{Family::kParabola, 6, 60, 80, 40},
        FamilyRun{Family::kEllipse, 300, 3, 24, 41}, FamilyRun{Family::kEllipse, 6, 60, 80, 42},
        FamilyRun{Family::kConcentric, 300, 3, 24, 43},
        FamilyRun{Family::kConcentric, 6, 60, 80, 44}, FamilyRun{Family::kOneLine, 200, 3, 24, 45},
        FamilyRun{Family::kOneLine, 4, 60, 80, 46}, FamilyRun{Family::kTwoLines, 200, 3, 24, 47},
        FamilyRun{Family::kTwoLines, 6, 60, 80, 48}, FamilyRun{Family::kGrid, 200, 3, 24, 49},
        FamilyRun{Family::kGrid, 6, 60, 100, 50},
        FamilyRun{Family::kCocircularHull, 200, 3, 24, 51},
        FamilyRun{Family::kCocircularHull, 6, 60, 80, 52},
        // Rows with many points: only pairs near both ends of a row can be two
        // corners of a winner, and the rounding decides how near.
        FamilyRun{Family::kHairRows, 100, 3, 24, 53}, FamilyRun{Family::kHairRows, 300, 50, 80, 54},
        FamilyRun{Family::kRowsAndStrays, 100, 3, 24, 55},
        FamilyRun{Family::kRowsAndStrays, 120, 50, 80, 56},
        // Triples of one sloped line are too thin for a circle; fixes of one
        // site have a span set by the few wild ones.
        FamilyRun{Family::kSlopedLines, 200, 3, 24, 57},
        FamilyRun{Family::kSlopedLines, 6, 60, 80, 58},
        FamilyRun{Family::kUtmCluster, 200, 3, 24, 59},
        FamilyRun{Family::kUtmCluster, 6, 60, 80, 60},
        // Nearly convex position, where almost every point is on the hull; one
        // set of each of a few hundred points.
        FamilyRun{Family::kCircleJitter1e8, 200, 3, 24, 61},
        FamilyRun{Family::kCircleJitter1e8, 6, 60, 80, 62},
        FamilyRun{Family::kCircleJitter1e8, 1, 160, 200, 63},
        FamilyRun{Family::kCircleJitter1e4, 200, 3, 24, 64},
        FamilyRun{Family::kCircleJitter1e4, 6, 60, 80, 65},
        FamilyRun{Family::kCircleJitter1e4, 1, 160, 200, 66},
        FamilyRun{Family::kMetreArc, 200, 3, 24, 67}, FamilyRun{Family::kMetreArc, 6, 60, 80, 68},
        FamilyRun{Family::kMetreArc, 1, 160, 200, 69}, FamilyRun{Family::kEllipse, 1, 160, 200, 70},
        // A straight run of the hull with the winner's third corner off it.
        FamilyRun{Family::kKerbAndArc, 6, 60, 80, 73},
        FamilyRun{Family::kKerbAndArc, 3, 120, 160, 74},
        // Rows too wide and sparse for any pair of one to be ruled without
        // exact arithmetic, and for their inner points without the ends of
        // the other row.
        FamilyRun{Family::kWideRows, 100, 3, 24, 75}, FamilyRun{Family::kWideRows, 8, 60, 200, 76},
        FamilyRun{Family::kParabola, 1, 160, 200, 71},
        FamilyRun{Family::kConcentric, 1, 160, 200, 72},
        // Lines at a slope ruled along the hull's straight runs: with repeats,
        // so that the winner leaves points out; a hair apart, where rounding
        // decides how near the ends a pair must be; with a scatter across
        // them near where their triples stop being too thin for a circle.
        FamilyRun{Family::kSlopedRepeats, 100, 3, 24, 77},
        FamilyRun{Family::kSlopedRepeats, 8, 60, 160, 78},
        FamilyRun{Family::kSlopedHair, 60, 3, 40, 79},
        FamilyRun{Family::kSlopedHair, 6, 60, 160, 80},
        FamilyRun{Family::kSlopedScatter, 60, 3, 40, 81},
        FamilyRun{Family::kSlopedScatter, 6, 60, 160, 82},
        // The same in metres, where rounding gives three points of a line a
        // huge circle that holds every other point: the winner's first corner
        // has many such circles after it.
        FamilyRun{Family::kSlopedMetres, 60, 3, 40, 83},
        FamilyRun{Family::kSlopedMetres, 6, 60, 160, 84}),
    RunName);

// Hand-made sets where the rounding of the count, a repeated point or the
// tie order decides the winner.
struct NamedSet {
  const char* name;
  std::vector<TRealPoint> points;
};

class DifferentialCaseTest : public ::testing::TestWithParam<NamedSet> {};

TEST_P(DifferentialCaseTest, MatchesTheReference) {
  const auto& points = GetParam().points;
  const auto difference = Difference(FindBestCircle(points), FindBestCircleReference(points));
  EXPECT_FALSE(difference) << *difference;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DifferentialCaseTest,
    ::testing::Values(
        NamedSet{"UnitSquareWithCentre", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}}},
        NamedSet{"OnCircleCountsByRounding", {{4, 5}, {5, 4}, {4, 0}, {5, 1}}},
        NamedSet{"RepeatedFirstPoint", {{0, 0}, {0, 0}, {4, 0}, {0, 3}}},
        NamedSet{"TieGoesToTheFirstTriple", {{0, 3}, {0, 6}, {3, 3}, {4, 6}}},
        NamedSet{"AllOnOneCircle", {{0, 0}, {6, 0}, {0, 8}, {6, 8}}},
        NamedSet{"OnlyCollinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        NamedSet{"EqualXInBillions",
                 {{12345678901.0, 1e9}, {12345678901.0, 2e9}, {12345678901.0, 3e9}, {1, 1}}},
        NamedSet{"NearlyVerticalPair",
                 {{0.5, 0.25}, {0.5000000000000001, 0.75}, {0.9, 0.5}, {0.6, 0.5}, {0.1, 0.5}}},
        NamedSet{"SubnormalGap", {{0, 0}, {4.9e-324, 1}, {1, 0.5}, {0.5, 0.5}, {0.2, 0.4}}},
        // Integer points, one a lattice step off the line through the others,
        // too far apart for D's products to be exact: rounding decides that
        // one triple has a circle, which holds the origin.
        NamedSet{"OneLatticeStepOffALongLine",
                 {{0, 0},
                  {17179870103, 51539608240},
                  {6767324376, 20301972313},
                  {34359740206, 103079216480}}},
        // Exactly on one line: every D is exactly zero, at any scale.
        NamedSet{"LongIntegerLine",
                 {{-2147483647, 7}, {0, 7}, {2147483647, 7}, {12345, 7}, {-99, 7}}},
        NamedSet{"ThreePointsOnly", {{0, 0}, {4, 0}, {0, 3}}},
        NamedSet{"TwoPoints", {{0, 0}, {4, 0}}}),
    [](const ::testing::TestParamInfo<NamedSet>& param) { return std::string(param.param.name); });

// The result must not depend on how the work is spread.
TEST(DifferentialThreadsTest, OneThreadGivesTheSameResult) {
  std::mt19937_64 rng(99);
  for (const Family family : {Family::kUniform, Family::kProposal, Family::kLattice}) {
    const auto points = families::Generate(family, 120, rng);
    const auto parallel = FindBestCircle(points);
    std::optional<BestCircle> serial;
    {
      tbb::global_control one(tbb::global_control::max_allowed_parallelism, 1);
      serial = FindBestCircle(points);
    }
    const auto difference = Difference(parallel, serial);
    EXPECT_FALSE(difference) << families::Name(family) << ": " << *difference;
  }
}

}  // namespace
}  // namespace bestcircle
