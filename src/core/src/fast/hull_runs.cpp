/*
 * Finds the hull's nearly straight stretches and gathers the positions along one such line.
 * FindHullRuns goes once round the hull, extending each run greedily; the HullRuns constructor
 * feeds it the vertices' coordinates, so the runs index its own `hull` and not the positions.
 * PositionsOnRun measures every position against a line, then derives the bounds in RunPositions
 * from those distances.
 */
#include "fast/hull_runs.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>

#include "fast/error_model.h"
#include "fast/parallel_loop.h"

namespace bestcircle::fast {
namespace {

// A run's vertices are checked against its growing line up to this many.
constexpr std::size_t kMostChecked = 64;

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> FindHullRuns(std::span<const TRealPoint> hull,
                                                              double span, double shortest,
                                                              std::size_t most) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  const std::size_t h = hull.size();
  if (h < 3) return runs;
  const double width = kRunWidth * span;
  const auto at = [&](std::size_t t) -> const TRealPoint& { return hull[t % h]; };
  // Starting in the middle of a stretch would cut it in two, so the walk starts at a vertex that
  // stands off the line through its neighbours; h means none was found.
  std::size_t start = h;
  for (std::size_t t = 0; t < h && start == h; ++t) {
    const RunLine line(at(t + h - 1), at(t + 1));
    if (line.Across(at(t)) > width) start = t;
  }
  if (start == h) return runs;
  for (std::size_t from = start; from < start + h;) {
    std::size_t to = from + 1;
    // Indices run on past h and `at` wraps them: with h = 8 and start = 3 the walk ends at 11,
    // vertex 3 again.
    while (to + 1 <= start + h) {
      const RunLine line(at(from), at(to + 1));
      // Each extension checks all the inner vertices again, so the cap bounds that cost; a longer
      // stretch goes on as another run from the same vertex.
      bool straight = to + 1 - from <= kMostChecked;
      for (std::size_t t = from + 1; t <= to && straight; ++t)
        straight = line.Across(at(t)) <= width;
      if (!straight) break;
      ++to;
    }
    const RunLine line(at(from), at(to));
    if (static_cast<double>(line.length) >= shortest * span) runs.emplace_back(from % h, to % h);
    from = to;
  }
  if (runs.size() > most) {
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(most), runs.end(),
                     [&](const auto& a, const auto& b) {
                       return RunLine(hull[a.first], hull[a.second]).length >
                              RunLine(hull[b.first], hull[b.second]).length;
                     });
    // The longest are kept in no particular order, no longer in hull order.
    runs.resize(most);
  }
  return runs;
}

RunPositions PositionsOnRun(const Positions& positions, const RunLine& line, double span,
                            std::vector<double>& across) {
  const std::size_t m = positions.size();
  const double width = kRunWidth * span;
  RunPositions run;
  run.slack = kRunSlack * span;
  across.resize(m);
  ParallelLoop(m, [&](std::size_t q) { across[q] = line.Across(positions.xy[q]); });
  run.band = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, m), kInfinity,
      [&](const tbb::blocked_range<std::size_t>& r, double least) {
        for (std::size_t q = r.begin(); q != r.end(); ++q) {
          // Slack is taken off here and added to the offset below, so that rounding can only make
          // band too small and offset too large.
          if (across[q] > width) least = std::min(least, across[q] - run.slack);
        }
        return least;
      },
      [](double a, double b) { return std::min(a, b); });
  for (std::size_t q = 0; q < m; ++q) {
    if (across[q] > width) continue;
    run.on.push_back({line.Along(positions.xy[q]), static_cast<std::int32_t>(q)});
    run.offset = std::max(run.offset, across[q] + run.slack);
  }
  ParallelSort(run.on.begin(), run.on.end());
  run.gap = kInfinity;
  // Once sorted, the least gap lies between neighbours. It stays infinite for fewer than two
  // positions, and two at the same place make it negative, so Thin fails.
  for (std::size_t r = 1; r < run.on.size(); ++r) run.gap = std::min(run.gap, run.Apart(r - 1, r));
  return run;
}

HullRuns::HullRuns(const Positions& positions, const std::vector<std::int32_t>& hull_ids,
                   double span) {
  hull.reserve(hull_ids.size());
  for (const std::int32_t q : hull_ids) hull.push_back(positions.xy[static_cast<std::size_t>(q)]);
  runs = FindHullRuns(hull, span, kShortest, kMost);
}

}  // namespace bestcircle::fast
