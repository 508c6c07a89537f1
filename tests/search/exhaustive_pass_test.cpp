// The pass over every triple where rows and columns rule pairs and corners
// out, run alone from an empty incumbent with the lines ruled for the
// reference's winner: it must still find that winner, bit for bit. Without
// the incumbent, every triple the lines leave is tried, so a rule that
// leaves out a winner's corner shows.

#include <gtest/gtest.h>

#include <cstdint>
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
using testing_support::Difference;
using testing_support::ExhaustivePassAlone;

struct LinesRun {
  Family family;
  std::size_t size;
  int seeds;
};

class ExhaustivePassTest : public ::testing::TestWithParam<LinesRun> {};

TEST_P(ExhaustivePassTest, FindsTheReferencesWinnerWithTheLinesRuledForIt) {
  const LinesRun& run = GetParam();
  int searched = 0;
  for (int seed = 0; seed < run.seeds; ++seed) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(seed));
    const std::vector<TRealPoint> points = families::Generate(run.family, run.size, rng);
    const auto reference = FindBestCircleReference(points);
    if (!reference) continue;  // no triple has a circle
    ++searched;
    const std::int64_t beyond = static_cast<std::int64_t>(points.size()) - 3 - reference->count;
    const auto difference = Difference(ExhaustivePassAlone(points, beyond), reference);
    ASSERT_FALSE(difference.has_value()) << "seed " << seed << ": " << *difference;
  }
  EXPECT_GT(searched, run.seeds / 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExhaustivePassTest,
                         ::testing::Values(LinesRun{Family::kTwoLines, 80, 12},
                                           LinesRun{Family::kRowsAndStrays, 80, 12},
                                           LinesRun{Family::kWideRows, 80, 12},
                                           LinesRun{Family::kHairRows, 80, 12},
                                           LinesRun{Family::kGrid, 64, 4}),
                         [](const ::testing::TestParamInfo<LinesRun>& param) {
                           return std::string(families::Name(param.param.family));
                         });

}  // namespace
}  // namespace bestcircle
