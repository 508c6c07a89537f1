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

// The positions within kRunWidth S of a run's line, by their place along it.
struct RunPositions {
  struct OnRun {
    double along;
    std::int32_t q;
    bool operator<(const OnRun& other) const {
      return along != other.along ? along < other.along : q < other.q;
    }
  };
  std::vector<OnRun> on;
  double slack = 0;   // of each place, kRunSlack S
  double offset = 0;  // the farthest of them from the line, at most
  double band = 0;    // the nearest other position from the line, at least
  double gap = 0;     // the least distance along the line between two of them
  // The least distance along the line between on[a] and on[b], a before b.
  double Apart(std::size_t a, std::size_t b) const {
    return (on[b].along - on[a].along) * (1 - 0x1p-50) - 2 * slack;
  }
  // Whether any three of them are too thin for a circle: each lies within
  // 2 offset of the line through another along the run, and at least `gap`
  // from it, so the angle there has |sin| <= 4 offset / gap (1 + 2^-30),
  // below 2^-32 with room for the rounding of the test.
  bool Thin() const { return 4 * offset <= 0x1p-33 * gap * (1 - 0x1p-20); }
};

// Those positions of `line` (`across` is scratch space, one per position);
// `band` is infinity where nothing lies off the line.
RunPositions PositionsOnRun(const Positions& positions, const RunLine& line, double span,
                            std::vector<double>& across);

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
