#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "bestcircle/point.h"
#include "fast/positions.h"

// The hull's long straight stretches, and the lines they lie along, for the
// rules that hold for positions on such a line (straight_runs.h,
// axis_lines.h).
namespace bestcircle::fast {

// Hull vertices this close to the line through a run's ends belong to it,
// as do the positions that close to the run's line, in spans.
inline constexpr double kRunWidth = 0x1p-40;
// The distances and offsets along a run's line are computed in extended
// precision from differences of at most S: each within 2^-61 S.
inline constexpr double kRunSlack = 0x1p-58;

// The line from u through v, in extended precision.
struct RunLine {
  using Real = long double;
  Real ux = 0, uy = 0, dx = 0, dy = 0, length = 0;

  RunLine() = default;
  RunLine(const TRealPoint& u, const TRealPoint& v)
      : ux(u.X),
        uy(u.Y),
        dx(Real{v.X} - u.X),
        dy(Real{v.Y} - u.Y),
        length(std::sqrt(dx * dx + dy * dy)) {}
  // The distance of p from the line, and its place along it from u.
  double Across(const TRealPoint& p) const {
    return static_cast<double>(std::fabs((Real{p.X} - ux) * dy - (Real{p.Y} - uy) * dx) / length);
  }
  double Along(const TRealPoint& p) const {
    return static_cast<double>(((Real{p.X} - ux) * dx + (Real{p.Y} - uy) * dy) / length);
  }
};

// The hull's straight runs, as pairs of indices of their end vertices in
// `hull` (counter-clockwise): greedy from a vertex where the hull turns, each
// run as long as its vertices stay within kRunWidth S of the line through its
// ends, and at least `shortest` S long; the `most` longest.
std::vector<std::pair<std::size_t, std::size_t>> FindHullRuns(std::span<const TRealPoint> hull,
                                                              double span, double shortest,
                                                              std::size_t most);

// The positions' hull vertices (counter-clockwise) and their runs: shorter
// ones rule out too few corners to pay, and only the longest are followed.
struct HullRuns {
  static constexpr double kShortest = 1.0 / 64;
  static constexpr std::size_t kMost = 64;
  std::vector<TRealPoint> hull;
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  HullRuns(const Positions& positions, const std::vector<std::int32_t>& hull_ids, double span);
};

}  // namespace bestcircle::fast
