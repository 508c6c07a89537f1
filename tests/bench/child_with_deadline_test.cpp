// A measurement that never ends must not hold up the benchmark: the child is
// stopped at its deadline and what it reported before is kept.

#include "child_with_deadline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace bestcircle::bench {
namespace {

TEST(RunInChildTest, KeepsTheLinesOfAFinishedJob) {
  const auto outcome = RunInChild(
      [](const ReportLine& report) {
        report("first");
        report("second");
      },
      10);
  EXPECT_TRUE(outcome.finished);
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.lines, (std::vector<std::string>{"first", "second"}));
}

TEST(RunInChildTest, StopsAJobThatOutlivesItsDeadline) {
  const auto outcome = RunInChild(
      [](const ReportLine& report) {
        report("started");
        for (;;) pause();
      },
      0.3);
  EXPECT_TRUE(outcome.timed_out);
  EXPECT_FALSE(outcome.finished);
  EXPECT_EQ(outcome.lines, std::vector<std::string>{"started"});
  EXPECT_LT(outcome.seconds, 5);
}

TEST(RunInChildTest, AJobThatFailsIsNotFinished) {
  const auto outcome = RunInChild([](const ReportLine&) { std::abort(); }, 10);
  EXPECT_FALSE(outcome.finished);
  EXPECT_FALSE(outcome.timed_out);
}

}  // namespace
}  // namespace bestcircle::bench
