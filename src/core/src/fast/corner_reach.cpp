#include "fast/corner_reach.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "fast/hull_depth.h"
#include "fast/parallel_loop.h"

namespace bestcircle::fast {
namespace {

// A partner list longer than this share of the positions saves little over
// the whole star.
constexpr std::size_t kWholeShare = 4;

}  // namespace

CornerReach::CornerReach(const Positions& positions, const SetFacts& set,
                         const std::vector<std::int32_t>& hull)
    : positions_(positions), span_(set.span) {
  // The depths are needed only for the steps: the segments go once these are
  // found.
  const HullDepth depth(positions, hull, set.span);
  used_ = depth.Found();
  if (!used_) return;
  for (int k = 0; k < kSteps; ++k) {
    margins_[static_cast<std::size_t>(k)] = AnyPencilMargin(set, std::ldexp(1.0, k));
  }
  const double enough = margins_[kDeepStep];
  // A position deeper than the step's margin lies deeper than that of pairs
  // at one X.
  one_x_step_ = StepFor(AnyOneXPencilMargin(set));
  const std::size_t m = positions.size();
  steps_.resize(m);
  ParallelLoop(
      m,
      [&](std::size_t q) {
        steps_[q] = static_cast<std::uint8_t>(StepFor(depth.AtLeast(positions.xy[q], enough)));
      },
      256);
  // One list, step by step, each step's part sorted by X.
  for (const std::uint8_t step : steps_) ++step_start_[step + 1u];
  for (std::size_t s = 1; s < step_start_.size(); ++s) step_start_[s] += step_start_[s - 1];
  by_step_.resize(m);
  std::array<std::size_t, kSteps + 2> next = step_start_;
  for (std::size_t q = 0; q < m; ++q) {
    by_step_[next[steps_[q]]++] = {positions.xy[q].X, static_cast<std::int32_t>(q)};
  }
  for (std::size_t s = 0; s + 1 < step_start_.size(); ++s) {
    ParallelSort(by_step_.begin() + static_cast<std::ptrdiff_t>(step_start_[s]),
                 by_step_.begin() + static_cast<std::ptrdiff_t>(step_start_[s + 1]));
  }
}

int CornerReach::StepOf(const TRealPoint& p, const TRealPoint& q) const {
  if (q.X == p.X) return kSteps;  // the centre's X then comes from the other pair
  const double a = Amplification(p, q);
  int k = std::max(0, std::ilogb(a));
  if (std::ldexp(1.0, k) < a) ++k;
  return std::min(k, kSteps);
}

int CornerReach::StepFor(double depth) const {
  int k = 0;
  while (k < kSteps && margins_[static_cast<std::size_t>(k)] < depth) ++k;
  return k;
}

double CornerReach::ReachBelow(int k) const {
  if (k < 2) return kInfinity;
  return 8 * span_ / std::ldexp(1.0, k) * (1 + 0x1p-40);
}

std::optional<std::vector<std::int32_t>> CornerReach::Partners(std::int32_t a) const {
  if (!used_) return std::nullopt;
  const TRealPoint& p = positions_.xy[static_cast<std::size_t>(a)];
  const int first = steps_[static_cast<std::size_t>(a)];
  // Only pairs of step `first` or more can have p as a corner, and of the
  // step of the other corner or more: a deep first corner looks at few
  // positions near its X in each list.
  const auto within = [&](int step, double reach) {
    const auto s = static_cast<std::size_t>(step);
    const auto begin = by_step_.begin() + static_cast<std::ptrdiff_t>(step_start_[s]);
    const auto end = by_step_.begin() + static_cast<std::ptrdiff_t>(step_start_[s + 1]);
    const auto from = std::lower_bound(begin, end, Placed{p.X - reach, -1});
    const auto to =
        std::upper_bound(from, end, Placed{p.X + reach, std::numeric_limits<std::int32_t>::max()});
    return std::pair{from, to};
  };
  std::vector<std::int32_t> partners;
  for (int s = 0; s <= kSteps; ++s) {
    // A pair with a position of step s has a step of at least that too.
    const int least = std::max(first, s);
    const auto [from, to] = within(s, ReachBelow(least));
    for (auto it = from; it != to; ++it) {
      const TRealPoint& w = positions_.xy[static_cast<std::size_t>(it->q)];
      const bool one_x = w.X == p.X;
      if (it->q != a && (one_x ? std::max(first, s) <= one_x_step_ : StepOf(p, w) >= least)) {
        partners.push_back(it->q);
        if (partners.size() * kWholeShare > positions_.size()) return std::nullopt;
      }
    }
  }
  std::sort(partners.begin(), partners.end());
  return partners;
}

}  // namespace bestcircle::fast
