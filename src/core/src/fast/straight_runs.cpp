#include "fast/straight_runs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "fast/hull_runs.h"
#include "fast/parallel_loop.h"

// Let q lie on a run, l the line through q along the run, and C a circle
// through q about c, of radius R. A position p = q + s e w + h (w the unit
// direction of l, s = +-1, h across l, |h| <= delta) has power
//   |p - c|^2 - R^2 = e^2 + 2 s e w.(q - c) + 2 h.(q - c) + |h|^2
//                  >= e^2 + 2 s e k - 2 delta R,   k = w.(q - c).
// Of three positions on each side of q, at least one on each is no corner
// of a triple through q; if neither of those two, e1 and e2 from q, lay
// beyond C by more than the margin m, both powers would be at most
// P = m (2 R + m), so 2 k <= (P + 2 delta R - e1^2) / e1 and
// -2 k <= (P + 2 delta R - e2^2) / e2, whose sum needs
// e1 e2 <= P + 2 delta R. So where e1 e2 is larger for the nearest of the
// three on each side, every small circle (R <= small_radius) through q
// leaves a point that is no corner outside by more than its margin: never
// counted inside.
//
// A larger circle through q and a second corner b of low amplification has a
// radius R* of at least half the small one's (the centre's error cannot make
// up the rest), so sin(angle at q) = |b - k| / (2 R*) <= S / small_radius for
// its third corner k, which lies within S^2 / small_radius of the line qb.
// Where b lies on the run, that line is within 4 delta / gap of l, every
// position that close to l lies on the run, and the triple's angle at q is
// below 2^-33: no circle (|sin| < 2^-32). Where b lies off the run, by at
// least the width W of the band around the run's line that holds nothing
// else, the line qb leaves the run's positions beyond it on both sides:
// the second ones from each end, e apart from q, by e W / S less 2 delta; by
// more than line_reach, two on each side rule the line out as one that
// nearly supports the hull, which such a circle's line must be.
namespace bestcircle::fast {
namespace {

// A run with fewer positions on it is not worth a pass.
constexpr std::size_t kFewestOnRun = 16;

}  // namespace

StraightRuns::StraightRuns(const Positions& positions, const SetFacts& set,
                           std::span<const TRealPoint> hull, const RunBounds& bounds) {
  const double span = set.span;
  if (!(span > 0) || !std::isfinite(span * span)) return;
  const std::size_t m = positions.size();
  const double r1 = bounds.small_radius;
  const auto runs = FindHullRuns(hull, span, HullRuns::kShortest, HullRuns::kMost);
  std::vector<double> across;  // scratch, run by run
  for (const auto& [first, last] : runs) {
    const RunPositions run_on =
        PositionsOnRun(positions, RunLine(hull[first], hull[last]), span, across);
    const auto& on = run_on.on;
    const double band = run_on.band, delta = run_on.offset;
    const std::size_t k = on.size();
    if (k < kFewestOnRun || !run_on.Thin()) continue;
    const auto apart = [&](std::size_t a, std::size_t b) { return run_on.Apart(a, b); };
    // A third corner near the line through two of the run's positions lies
    // on the run.
    const double near_pair =
        RoundUp(span * span / bounds.small_radius + span * 0x1p-33) + 2 * delta;
    if (!bounds.large_are_large) continue;
    // Where other positions come that close to the run's line (the ends of
    // an arc that meets a kerb), the rules for the larger circles do not
    // hold, and the run is no run for them; that for the small circles
    // needs the run's positions alone.
    const bool apart_from_others = band > near_pair;
    if (run_of_.empty()) {
      run_of_.assign(m, -1);
      rank_.assign(m, -1);
      state_.assign(m, 0);
    }
    const auto run = static_cast<std::int32_t>(order_.size());
    if (apart_from_others) {
      std::vector<std::int32_t>& order = order_.emplace_back(k);
      for (std::size_t r = 0; r < k; ++r) order[r] = on[r].q;
    }
    const double far = 2 * delta;
    const double held =
        RoundUp(bounds.small_margin * (2 * r1 + bounds.small_margin) + 2 * far * r1);
    for (std::size_t r = 0; r < k; ++r) {
      const auto q = static_cast<std::size_t>(on[r].q);
      if (run_of_[q] >= 0) continue;  // a vertex where two runs meet keeps the first
      if (apart_from_others) {
        run_of_[q] = run;
        rank_[q] = static_cast<std::int32_t>(r);
      }
      if (r < 3 || r + 3 >= k) continue;
      // The third positions from each end, for the small circles.
      const double before = apart(2, r), after = apart(r, k - 3);
      if (!(before > 0 && after > 0 && before * after * (1 - 0x1p-50) > held)) continue;
      // The second ones, for the larger circles with a second corner off
      // the run.
      const double e2 = std::min(apart(1, r), apart(r, k - 2));
      const bool lines_out = apart_from_others && e2 * (band - delta) / span * (1 - 0x1p-40) >
                                                      RoundUp(bounds.line_reach + 2 * far);
      state_[q] = std::max(state_[q], lines_out ? kInside : kSmallOut);
    }
  }
}

std::array<std::int32_t, 2> StraightRuns::BeyondChord(std::int32_t q, std::int32_t b) const {
  const std::int32_t run = RunOf(q);
  if (run < 0 || RunOf(b) != run) return {-1, -1};
  const auto& order = order_[static_cast<std::size_t>(run)];
  const std::int32_t lo =
      std::min(rank_[static_cast<std::size_t>(q)], rank_[static_cast<std::size_t>(b)]);
  const std::int32_t hi =
      std::max(rank_[static_cast<std::size_t>(q)], rank_[static_cast<std::size_t>(b)]);
  return {lo > 0 ? order[static_cast<std::size_t>(lo - 1)] : -1,
          static_cast<std::size_t>(hi) + 1 < order.size() ? order[static_cast<std::size_t>(hi + 1)]
                                                          : -1};
}

}  // namespace bestcircle::fast
