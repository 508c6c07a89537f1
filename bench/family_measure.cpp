/*
 * Times the search and the yardstick in a child process and rebuilds a Measurement in the parent
 * from the lines it reports. Those lines are the only way back, since the child's memory is a
 * separate copy, so the formats printed in Job and scanned in Measure must change together.
 */
#include "family_measure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_points.h"
#include "bestcircle/best_circle.h"
#include "child_with_deadline.h"
#include "hull_yardstick.h"

namespace bestcircle::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Takes a copy, so sorting leaves the caller's order alone. The values must not be empty, as half
// - 1 would wrap around. With 1, 2, 4 and 10 the result is 3.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// What the child does: it reports "yardstick TOTAL HULL HULL_SIZE", then
// "winner I J K COUNT" once and "run SECONDS" after every search.
void Job(families::Family family, std::size_t n, bool search, bool yardstick,
         const ReportLine& report) {
  // The points are made inside the child, so generating them uses up the deadline but is not part
  // of any reported time.
  const auto points = BenchPoints(family, n);
  char line[128];
  if (yardstick) {
    std::vector<double> totals, hulls;
    YardstickTimes last{};
    // The two medians are taken separately and may come from different repeats; the hull size is
    // the same in each, because the points are.
    for (int repeat = 0; repeat < 3; ++repeat) {
      last = RunYardstick(points);
      totals.push_back(last.hull_seconds + last.count_seconds);
      hulls.push_back(last.hull_seconds);
    }
    std::snprintf(line, sizeof line, "yardstick %.9g %.9g %zu", Median(totals), Median(hulls),
                  last.hull_size);
    report(line);
  }
  if (!search) return;
  double total = 0;
  // Three runs at least, then more until they add up to 0.5 s or number 200. Searches of 0.15 s
  // total 0.45 s after three, so a fourth follows; at 0.2 s each, three are enough.
  for (std::size_t runs = 0; runs < 3 || (total < 0.5 && runs < 200); ++runs) {
    const auto start = Clock::now();
    const auto best = FindBestCircle(points);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The winner goes out before the first run line, so a parent that has received a run has its
    // winner too.
    if (runs == 0) {
      if (best) {
        std::snprintf(line, sizeof line, "winner %d %d %d %d", best->i, best->j, best->k,
                      best->count);
      } else {
        std::snprintf(line, sizeof line, "winner none");
      }
      report(line);
    }
    std::snprintf(line, sizeof line, "run %.9g", seconds);
    report(line);
    total += seconds;
  }
}

}  // namespace

Measurement Measure(families::Family family, std::size_t n, bool search, bool yardstick,
                    double limit) {
  const ChildOutcome outcome = RunInChild(
      [&](const ReportLine& report) { Job(family, n, search, yardstick, report); }, limit);
  Measurement result;
  std::vector<double> runs;
  for (const std::string& line : outcome.lines) {
    double seconds = 0, hull = 0;
    std::size_t hull_size = 0;
    if (std::sscanf(line.c_str(), "run %lf", &seconds) == 1) {
      runs.push_back(seconds);
    } else if (std::sscanf(line.c_str(), "yardstick %lf %lf %zu", &seconds, &hull, &hull_size) ==
               3) {
      result.yardstick = Yardstick{seconds, hull, hull_size};
    } else if (line.rfind("winner ", 0) == 0) {
      // Drops the seven characters of "winner ", leaving "i j k count" or "none".
      result.search.winner = line.substr(7);
    }
  }
  if (!search) return result;
  SearchTime& time = result.search;
  time.runs = runs.size();
  time.limit = limit;
  // The runs are looked at before the timeout: a child killed during its third search still counts
  // as measured, with the median of two runs.
  if (!runs.empty()) {
    time.state = SearchTime::State::kMeasured;
    time.seconds = Median(runs);
  } else {
    time.state = outcome.timed_out ? SearchTime::State::kTimedOut : SearchTime::State::kFailed;
  }
  return result;
}

}  // namespace bestcircle::bench
