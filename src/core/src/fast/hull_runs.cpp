#include "fast/hull_runs.h"

#include <algorithm>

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
  std::size_t start = h;
  for (std::size_t t = 0; t < h && start == h; ++t) {
    const RunLine line(at(t + h - 1), at(t + 1));
    if (line.Across(at(t)) > width) start = t;
  }
  if (start == h) return runs;
  for (std::size_t from = start; from < start + h;) {
    std::size_t to = from + 1;
    while (to + 1 <= start + h) {
      const RunLine line(at(from), at(to + 1));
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
    runs.resize(most);
  }
  return runs;
}

HullRuns::HullRuns(const Positions& positions, const std::vector<std::int32_t>& hull_ids,
                   double span) {
  hull.reserve(hull_ids.size());
  for (const std::int32_t q : hull_ids) hull.push_back(positions.xy[static_cast<std::size_t>(q)]);
  runs = FindHullRuns(hull, span, kShortest, kMost);
}

}  // namespace bestcircle::fast
