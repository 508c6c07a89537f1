#include "fast/corner_reach.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <utility>

#include "fast/corner_star.h"
#include "fast/hull_depth.h"
#include "fast/parallel_loop.h"
#include "fast/stop_check.h"
#include "fast/supporting_lines.h"

namespace bestcircle::fast {
namespace {

// A partner list longer than this share of the positions saves little over
// the whole star.
constexpr std::size_t kWholeShare = 4;
// Where the widest band of X a position's partners may lie in holds at most
// this many positions, they are looked at one by one.
constexpr std::ptrdiff_t kFewInBand = 256;
// Partners off the supporting lines whose own lines the star near them
// follows, one pass over the positions for all.
constexpr std::size_t kMostOffLines = 16;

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
  const double one_x_margin = AnyOneXPencilMargin(set);
  one_x_step_ = StepFor(one_x_margin);
  const double line_margin = margins_[kLineStep - 1];
  one_x_on_lines_ = one_x_margin <= line_margin;
  const RunBounds bounds = RunBoundsFor(set);
  line_reach_ = bounds.line_reach;
  const double small_margin = bounds.small_margin;
  hull_.reserve(hull.size());
  for (const std::int32_t q : hull) hull_.push_back(positions.xy[static_cast<std::size_t>(q)]);
  runs_.emplace(positions, set, hull_, bounds);
  const std::size_t m = positions.size();
  steps_.resize(m);
  shallow_.resize(m);
  ParallelLoop(
      m,
      [&](std::size_t q) {
        const double d = depth.AtLeast(positions.xy[q], enough);
        steps_[q] = static_cast<std::uint8_t>(StepFor(d));
        shallow_[q] = d <= small_margin;
      },
      256);
  // Every position by X, then one list step by step, each step's part in
  // the same order: placed from the first in one pass.
  by_x_.resize(m);
  ParallelLoop(m, [&](std::size_t q) {
    by_x_[q] = {positions.xy[q].X, static_cast<std::int32_t>(q)};
  });
  ParallelSort(by_x_.begin(), by_x_.end());
  for (const std::uint8_t step : steps_) ++step_start_[step + 1u];
  for (std::size_t s = 1; s < step_start_.size(); ++s) step_start_[s] += step_start_[s - 1];
  by_step_.resize(m);
  std::array<std::size_t, kSteps + 2> next = step_start_;
  for (const Placed& placed : by_x_) {
    by_step_[next[steps_[static_cast<std::size_t>(placed.q)]]++] = placed;
  }
}

RunBounds CornerReach::RunBoundsFor(const SetFacts& set) {
  RunBounds bounds;
  bounds.small_radius = RoundUp(kSplitRadius * set.span);
  bounds.small_margin = PencilMargin(set, bounds.small_radius);
  // R' <= kSplitRadius S bulges at most |p - q|^2 / (4 R') <= S / (4 kSplitRadius)
  // beyond the chord of p and q.
  bounds.line_reach =
      RoundUp(AnyPencilMargin(set, std::ldexp(1.0, kLineStep - 1)) + set.span / (4 * kSplitRadius));
  // A circle through a pair of step below kLineStep with R* at most half the
  // small radius has R' within its centre's error and d of R*: below the
  // small radius, so the larger circles have the larger R*.
  const double half = bounds.small_radius / 2;
  const double error =
      BoundsFor(set, {Bisector::kFirstPair, AnyLambda(), std::ldexp(1.0, kLineStep), half})
          .centre_error;
  const double widest = RoundUp(half + error);
  bounds.large_are_large = PencilRadius(set, widest) < bounds.small_radius;
  return bounds;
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

std::optional<std::vector<std::int32_t>> CornerReach::Partners(std::int32_t a,
                                                               bool every_length) const {
  if (!used_) return std::nullopt;
  const TRealPoint& p = positions_.xy[static_cast<std::size_t>(a)];
  const int first = steps_[static_cast<std::size_t>(a)];
  // Only pairs of step `first` or more can have p as a corner, and of the
  // step of the other corner or more: a deep first corner looks at few
  // positions near its X in each list.
  // The entries of a list sorted by X whose X lies in [lo, hi].
  using It = std::vector<Placed>::const_iterator;
  const auto band = [](It begin, It end, double lo, double hi) {
    const auto from = std::lower_bound(begin, end, Placed{lo, -1});
    return std::pair{
        from, std::upper_bound(from, end, Placed{hi, std::numeric_limits<std::int32_t>::max()})};
  };
  const auto within = [&](int step, double reach) {
    const auto s = static_cast<std::size_t>(step);
    return band(by_step_.cbegin() + static_cast<std::ptrdiff_t>(step_start_[s]),
                by_step_.cbegin() + static_cast<std::ptrdiff_t>(step_start_[s + 1]), p.X - reach,
                p.X + reach);
  };
  // Where p is too deep for small circles, and the pair's margin is that of
  // nearly every pair, the pair's line must nearly support the hull.
  const bool shallow = shallow_[static_cast<std::size_t>(a)] != 0;
  // On a straight run, a partner of low amplification on the same run has
  // no larger circle, and none at all where p has no small one.
  const std::int32_t run = runs_ ? runs_->RunOf(a) : -1;
  const bool small_out = runs_ && runs_->SmallOut(a);
  std::optional<SupportingLines> lines;
  const auto on_a_line = [&](std::int32_t q, const TRealPoint& w, bool one_x, int step) {
    if (one_x || step >= kLineStep) {
      if (shallow && shallow_[static_cast<std::size_t>(q)] != 0) return true;
      if (!one_x || !one_x_on_lines_) return true;
    } else {
      const bool small = !small_out && shallow && shallow_[static_cast<std::size_t>(q)] != 0;
      if (run >= 0 && runs_->RunOf(q) == run) return small;
      if (small) return true;
    }
    if (!lines) lines.emplace(hull_, p, line_reach_);
    return lines->MayHold(w);
  };
  // A list may take a pass over every position on one thread.
  const std::stop_token* const stop = CurrentStop();
  std::size_t looked = 0;
  std::vector<std::int32_t> partners;
  // Well inside a straight run only the steep pairs and those at one X are
  // left.
  const int least_off_run = runs_ && runs_->Inside(a) ? kLineStep : 0;
  // A pair with a position of step s has a step of at least that too.
  const auto least_with = [&](int s) { return std::max({first, s, least_off_run}); };
  // Whether position q, of step s, within the band of its step's reach, is
  // a partner; false once the list is too long.
  const auto take = [&](std::int32_t q, int s) {
    if (++looked % kStepsPerStopCheck == 0) ThrowIfStopped(stop);
    const int least = least_with(s);
    const TRealPoint& w = positions_.xy[static_cast<std::size_t>(q)];
    const bool one_x = w.X == p.X;
    const int step = one_x ? kSteps : StepOf(p, w);
    if (q != a && (one_x ? std::max(first, s) <= one_x_step_ : step >= least) &&
        on_a_line(q, w, one_x, step)) {
      partners.push_back(q);
      if (!every_length && partners.size() * kWholeShare > positions_.size()) return false;
    }
    return true;
  };
  // Positions at p's own X pair with it only at steps up to one_x_step_: a
  // deeper p skips them (many, where X is rounded to centimetres).
  const bool skip_own_x = first > one_x_step_;
  const auto own_x = [&](It from, It to) {
    return skip_own_x ? band(from, to, p.X, p.X) : std::pair{to, to};
  };
  // The widest band, that of the least step: where it holds few positions,
  // each is looked at with its own step's band, and the steps' lists are
  // not searched one by one.
  {
    const double reach = ReachBelow(least_with(0));
    const auto [from, to] = band(by_x_.cbegin(), by_x_.cend(), p.X - reach, p.X + reach);
    const auto [skip_from, skip_to] = own_x(from, to);
    if ((to - from) - (skip_to - skip_from) <= kFewInBand) {
      for (const auto& [begin, end] : {std::pair{from, skip_from}, std::pair{skip_to, to}}) {
        for (auto it = begin; it != end; ++it) {
          const int s = steps_[static_cast<std::size_t>(it->q)];
          const double own = ReachBelow(least_with(s));
          if (!(it->x >= p.X - own && it->x <= p.X + own)) continue;
          if (!take(it->q, s)) return std::nullopt;
        }
      }
      std::sort(partners.begin(), partners.end());
      return partners;
    }
  }
  for (int s = 0; s <= kSteps; ++s) {
    const auto [from, to] = within(s, ReachBelow(least_with(s)));
    const auto [skip_from, skip_to] = own_x(from, to);
    for (const auto& [begin, end] : {std::pair{from, skip_from}, std::pair{skip_to, to}}) {
      for (auto it = begin; it != end; ++it) {
        if (!take(it->q, s)) return std::nullopt;
      }
    }
  }
  std::sort(partners.begin(), partners.end());
  return partners;
}

std::optional<std::vector<std::int32_t>> CornerReach::NearLines(
    std::int32_t a, double angle, const std::vector<std::int32_t>& partners) const {
  if (!used_) return std::nullopt;
  const TRealPoint& p = positions_.xy[static_cast<std::size_t>(a)];
  // A partner kept for its pair's amplification alone (or a small circle)
  // may lie off those lines, and so may the third corners near its line:
  // those near a few such lines are looked for along each.
  const SupportingLines partner_lines(hull_, p, line_reach_);
  std::vector<TRealPoint> off_lines;
  for (const std::int32_t q : partners) {
    const TRealPoint& w = positions_.xy[static_cast<std::size_t>(q)];
    if (partner_lines.MayHold(w)) continue;
    if (off_lines.size() == kMostOffLines) return std::nullopt;
    off_lines.push_back(w);
  }
  const double sine = std::sin(std::min(angle, std::numbers::pi / 2));
  const auto near_off_line = [&](const TRealPoint& q) {
    return std::any_of(off_lines.begin(), off_lines.end(),
                       [&](const TRealPoint& w) { return InWindow(p, w, q, sine); });
  };
  // Turning a line about p by `angle` moves it by at most S angle at any
  // position. Where every partner lies off those lines, so do the third
  // corners.
  std::optional<SupportingLines> lines;
  if (off_lines.size() < partners.size()) {
    lines.emplace(hull_, p, RoundUp(line_reach_ + span_ * angle));
  }
  // Seen from a straight run, the other positions of the run are third
  // corners only of pairs along it, which have no circle.
  const std::int32_t run = runs_ ? runs_->RunOf(a) : -1;
  const bool apart = run >= 0 && angle < StraightRuns::kApartAngle;
  std::vector<std::int32_t> near;
  auto partner = partners.begin();
  const std::stop_token* const stop = CurrentStop();
  for (std::size_t q = 0; q < positions_.size(); ++q) {
    if ((q + 1) % kStepsPerStopCheck == 0) ThrowIfStopped(stop);
    const auto id = static_cast<std::int32_t>(q);
    const bool listed = partner != partners.end() && *partner == id;
    if (listed) ++partner;
    if (id == a || (!listed && apart && runs_->RunOf(id) == run)) continue;
    if (listed || (lines && lines->MayHold(positions_.xy[q])) || near_off_line(positions_.xy[q])) {
      near.push_back(id);
      if (near.size() * kWholeShare > positions_.size()) return std::nullopt;
    }
  }
  return near;
}

}  // namespace bestcircle::fast
