// A search stopped from another thread at a random moment gives either its
// full result or "stopped", never another winner, and leaves the points as
// they were.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "bestcircle/best_circle.h"
#include "point_families.h"
#include "search_expectations.h"

namespace bestcircle {
namespace {

using families::Family;
using testing_support::Difference;
using Clock = std::chrono::steady_clock;

bool SameBits(const std::vector<TRealPoint>& a, const std::vector<TRealPoint>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

// Runs the search with a stop requested `delay` after it starts; before, when
// the delay is negative.
StoppableResult StoppedAfter(const std::vector<TRealPoint>& points, Clock::duration delay) {
  std::stop_source source;
  if (delay < Clock::duration::zero()) {
    source.request_stop();
    return FindBestCircle(points, source.get_token());
  }
  std::jthread stopper([&] {
    std::this_thread::sleep_for(delay);
    source.request_stop();
  });
  return FindBestCircle(points, source.get_token());
}

struct StopRun {
  Family family;
  std::size_t n;
  int stops;  // random moments tried
  bool against_reference;
};

std::string RunName(const ::testing::TestParamInfo<StopRun>& param) {
  return std::string(families::Name(param.param.family)) + "_" + std::to_string(param.param.n);
}

class SearchStopTest : public ::testing::TestWithParam<StopRun> {};

TEST_P(SearchStopTest, GivesTheAnswerOrStoppedAndKeepsThePoints) {
  const StopRun& run = GetParam();
  std::mt19937_64 rng(run.n * 31 + static_cast<std::uint64_t>(run.family));
  const std::vector<TRealPoint> points = families::Generate(run.family, run.n, rng);
  const std::vector<TRealPoint> before = points;

  const Clock::time_point start = Clock::now();
  const auto expected =
      run.against_reference ? FindBestCircleReference(points) : FindBestCircle(std::span(points));
  // Moments up to a little beyond a whole search, where it has ended.
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  const auto longest = run.against_reference ? std::chrono::microseconds(2000) : whole * 5 / 4;

  int stopped = 0;
  for (int s = 0; s < run.stops; ++s) {
    const auto delay = s == 0 ? -std::chrono::microseconds(1)
                              : std::chrono::microseconds(static_cast<std::int64_t>(
                                    rng() % static_cast<std::uint64_t>(longest.count() + 1)));
    const StoppableResult result = StoppedAfter(points, delay);
    ASSERT_TRUE(SameBits(points, before)) << "stop " << s;
    if (result.stopped) {
      ++stopped;
      ASSERT_FALSE(result.best.has_value()) << "stop " << s;
      continue;
    }
    const auto difference = Difference(result.best, expected);
    ASSERT_FALSE(difference) << "stop " << s << " after "
                             << std::chrono::duration_cast<std::chrono::microseconds>(delay).count()
                             << " us: " << *difference;
  }
  // A stop requested before the search starts always stops it.
  EXPECT_GT(stopped, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, SearchStopTest,
                         ::testing::Values(
                             // Small sets, against the reference: the exhaustive pass.
                             StopRun{Family::kUniform, 40, 30, true},
                             StopRun{Family::kProposal, 45, 30, true},
                             StopRun{Family::kCocircular, 40, 30, true},
                             // Large ones, against a search that was not stopped: every pass.
                             StopRun{Family::kUniform, 20000, 24, false},
                             StopRun{Family::kPixels, 20000, 16, false},
                             StopRun{Family::kTwoLines, 20000, 16, false},
                             StopRun{Family::kJitteredCircle, 3000, 16, false},
                             StopRun{Family::kCocircularHull, 20000, 16, false},
                             StopRun{Family::kUniform1000, 5000, 16, false}),
                         RunName);

TEST(SearchStopTest, NeverRequestedGivesTheFullResult) {
  std::mt19937_64 rng(7);
  const auto points = families::Generate(Family::kUniform, 5000, rng);
  std::stop_source source;
  const StoppableResult result = FindBestCircle(points, source.get_token());
  EXPECT_FALSE(result.stopped);
  EXPECT_FALSE(Difference(result.best, FindBestCircle(std::span(points))));
}

TEST(SearchStopTest, TooFewPointsStillGiveNoWinner) {
  const std::vector<TRealPoint> two = {{0, 0}, {1, 1}};
  const StoppableResult result = FindBestCircle(two, std::stop_source().get_token());
  EXPECT_FALSE(result.stopped);
  EXPECT_FALSE(result.best.has_value());
}

}  // namespace
}  // namespace bestcircle
