#include "fast_search_engine.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "fast_search_bounds.h"
#include "fast_search_count.h"
#include "fast_search_layers.h"
#include "fast_search_screen.h"

namespace bestcircle::fast {
namespace {

// Below this many positions the exhaustive pass is cheaper than the layers.
constexpr std::size_t kRestrictFrom = 48;

// The incumbent, shared by all workers. Its count and first index are also
// packed into one atomic word so that every triple can read the bar it has to
// clear without taking the lock.
class Incumbent {
 public:
  explicit Incumbent(std::int32_t point_count) : point_count_(point_count) {}

  // The count a triple with first index i must reach to matter: ties are kept
  // for triples that may come before the incumbent, while one that starts
  // after it has to beat it.
  std::int32_t Need(std::int32_t i) const {
    const std::uint64_t word = packed_.load(std::memory_order_relaxed);
    const auto count = static_cast<std::int32_t>(word >> 32) - 1;
    const auto first = static_cast<std::uint32_t>(word);
    return count + (static_cast<std::uint32_t>(i) > first ? 1 : 0);
  }

  // No triple with first index i can win any more: nothing exceeds n - 3.
  bool Closed(std::int32_t i) const { return Need(i) > point_count_ - 3; }

  void Offer(const BestCircle& candidate) {
    std::lock_guard lock(mutex_);
    if (best_) {
      const auto key = [](const BestCircle& b) { return std::tuple(-b.count, b.i, b.j, b.k); };
      if (key(candidate) >= key(*best_)) return;
    }
    best_ = candidate;
    packed_.store((static_cast<std::uint64_t>(candidate.count + 1) << 32) |
                      static_cast<std::uint32_t>(candidate.i),
                  std::memory_order_relaxed);
  }

  std::optional<BestCircle> Result() const { return best_; }

 private:
  std::int32_t point_count_;
  std::mutex mutex_;
  std::optional<BestCircle> best_;
  // (count + 1) << 32 | first index; no incumbent yet means count -1 and a
  // first index no triple exceeds.
  std::atomic<std::uint64_t> packed_{0xFFFFFFFFu};
};

// Evaluates one triple exactly unless the screen already rules it out.
void Evaluate(std::span<const TRealPoint> points, const Positions& positions, Incumbent& incumbent,
              const PairScreen& pair, std::int32_t i, std::int32_t j, std::int32_t k) {
  const std::int32_t need = incumbent.Need(i);
  const auto n = static_cast<std::int32_t>(points.size());
  if (need > n - 3) return;
  const TRealPoint& p3 = points[static_cast<std::size_t>(k)];
  if (pair.CertainlyBelow(p3, positions.position_of[static_cast<std::size_t>(k)], need)) return;
  const TRealPoint& p1 = points[static_cast<std::size_t>(i)];
  const TRealPoint& p2 = points[static_cast<std::size_t>(j)];
  const auto circle = CircleThrough(p1, p2, p3);
  if (!circle) return;
  const std::int32_t count = CountInsideAtLeast(positions, n, *circle, {p1, p2, p3}, need);
  if (count >= need) incumbent.Offer({i, j, k, count, *circle});
}

PairScreen ScreenFor(std::span<const TRealPoint> points, const Positions& positions, std::int32_t i,
                     std::int32_t j) {
  const auto ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
  return PairScreen(positions, static_cast<std::int32_t>(points.size()), points[ui], points[uj],
                    positions.position_of[ui], positions.position_of[uj]);
}

// A first incumbent from far-out positions, which in most sets already holds
// the winning count and lets the full pass abort early.
void SeedIncumbent(std::span<const TRealPoint> points, const Positions& positions,
                   const std::vector<std::int32_t>& first_corners, Incumbent& incumbent) {
  constexpr std::size_t kSeedSize = 24;
  // Position ids run far-out first; take the first corners of the farthest.
  // First corners stand one for one for positions, so these are the first
  // corners of the positions numbered below kSeedSize, in index order.
  std::vector<std::int32_t> seeds;
  for (const std::int32_t t : first_corners) {
    if (positions.position_of[static_cast<std::size_t>(t)] < std::int32_t{kSeedSize}) {
      seeds.push_back(t);
    }
  }
  const std::size_t s = seeds.size();
  tbb::parallel_for(std::size_t{0}, s, [&](std::size_t a) {
    for (std::size_t b = a + 1; b < s; ++b) {
      const PairScreen pair = ScreenFor(points, positions, seeds[a], seeds[b]);
      for (std::size_t c = b + 1; c < s; ++c) {
        Evaluate(points, positions, incumbent, pair, seeds[a], seeds[b], seeds[c]);
      }
    }
  });
}

// The positions allowed as corners at each margin of a ladder, and the
// indices at those positions.
struct Ladder {
  Ladder(const Positions& positions, double base_margin, std::int64_t beyond)
      : levels(positions, base_margin, beyond), indices(CandidateLevels::kLevels) {
    for (int level = 0; level < CandidateLevels::kLevels; ++level) {
      if (levels.All(level)) continue;
      auto& list = indices[static_cast<std::size_t>(level)];
      for (std::size_t t = 0; t < positions.position_of.size(); ++t) {
        if (levels.Allowed(level, positions.position_of[t])) {
          list.push_back(static_cast<std::int32_t>(t));
        }
      }
    }
  }
  CandidateLevels levels;
  std::vector<std::vector<std::int32_t>> indices;
};

// The margins of one pass, with the ladder that tells which positions they
// allow.
struct Pass {
  const CornerMargins& margins;
  const Ladder& ladder;
};

// For triples sharing their first two corners, whether |D*| may be below
// `bound`. D is affine in the third corner:
// 2 ((y1 - y2) x3 + (x2 - x1) y3 + (x1 y2 - x2 y1)); evaluated so in double it
// is within 44 u M^2 < 2^-47 M^2 of D*, with M the largest magnitude in the
// set, so the filter keeps every triple with |D*| < bound.
class CollinearFilter {
 public:
  CollinearFilter(const TRealPoint& p1, const TRealPoint& p2, double bound, double magnitude)
      : a_(p1.Y - p2.Y),
        b_(p2.X - p1.X),
        c_(p1.X * p2.Y - p2.X * p1.Y),
        threshold_((bound + 0x1p-44 * magnitude * magnitude) * (1 + 0x1p-40)) {}

  bool Maybe(const TRealPoint& p3) const {
    return !(std::fabs(2 * ((a_ * p3.X + b_ * p3.Y) + c_)) > threshold_);
  }

 private:
  double a_, b_, c_, threshold_;
};

// One pass over the triples whose corners the pass allows (all triples
// without a pass), in lexicographic work order; with collinear >= 0 only the
// nearly collinear ones. magnitude is the largest coordinate magnitude of the
// set, for the collinear filters.
void RunPass(std::span<const TRealPoint> points, const Positions& positions, const Pass* pass,
             double collinear, double magnitude, std::vector<std::int32_t> first_corners,
             const std::vector<std::int32_t>& all, Incumbent& incumbent) {
  const std::int32_t* prev = positions.previous.data();
  const auto position = [&](std::int32_t t) {
    return positions.position_of[static_cast<std::size_t>(t)];
  };
  const auto point = [&](std::int32_t t) -> const TRealPoint& {
    return points[static_cast<std::size_t>(t)];
  };
  const CandidateLevels* levels = pass ? &pass->ladder.levels : nullptr;
  if (pass) {
    const int first_level = levels->LevelFor(pass->margins.First());
    std::erase_if(first_corners,
                  [&](std::int32_t i) { return !levels->Allowed(first_level, position(i)); });
  }
  // The indices a corner may take, given the margin it needs.
  const auto corner_list = [&](double margin) -> const std::vector<std::int32_t>& {
    if (!pass) return all;
    const int level = levels->LevelFor(margin);
    if (level < 0 || levels->All(level)) return all;
    return pass->ladder.indices[static_cast<std::size_t>(level)];
  };
  const auto second_allowed = [&](std::int32_t i, std::int32_t j) {
    if (!pass) return true;
    return levels->Allowed(levels->LevelFor(pass->margins.Second(point(i), point(j))), position(j));
  };
  // Work items are (first corner, block of second corners), handed out in
  // lexicographic order: the incumbent soon has a small first index, and the
  // n - 3 ceiling then closes off everything after it. Which worker takes
  // which item does not change the result.
  constexpr std::size_t kSecondBlock = 16;
  const auto& seconds = pass ? corner_list(pass->margins.AnySecond()) : all;
  std::vector<std::size_t> starts(first_corners.size());    // into `seconds`, after i
  std::vector<std::size_t> item_end(first_corners.size());  // prefix sums of block counts
  std::size_t items = 0;
  for (std::size_t a = 0; a < first_corners.size(); ++a) {
    starts[a] = static_cast<std::size_t>(
        std::upper_bound(seconds.begin(), seconds.end(), first_corners[a]) - seconds.begin());
    items += (seconds.size() - starts[a] + kSecondBlock - 1) / kSecondBlock;
    item_end[a] = items;
  }
  std::atomic<std::size_t> next_item{0};
  const auto workers = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
  tbb::parallel_for(std::size_t{0}, workers, [&](std::size_t) {
    std::size_t a = 0;
    for (std::size_t item; (item = next_item.fetch_add(1)) < items;) {
      while (item_end[a] <= item) ++a;  // items only grow for this worker
      const std::int32_t i = first_corners[a];
      if (incumbent.Closed(i)) break;
      const std::size_t block = item - (a == 0 ? 0 : item_end[a - 1]);
      const std::size_t j_begin = starts[a] + block * kSecondBlock;
      const std::size_t j_end = std::min(seconds.size(), j_begin + kSecondBlock);
      for (std::size_t jt = j_begin; jt < j_end; ++jt) {
        // j and k must each be the first occurrence of their position after
        // the corner before them.
        const std::int32_t j = seconds[jt];
        if (prev[j] > i || !second_allowed(i, j)) continue;
        if (incumbent.Closed(i)) break;
        const PairScreen pair = ScreenFor(points, positions, i, j);
        // Evaluates the third corners of `list` after j that `keep` lets
        // through; each must be the first occurrence of its position after j.
        const auto evaluate_thirds = [&](const std::vector<std::int32_t>& list, auto&& keep) {
          for (auto kt = std::upper_bound(list.begin(), list.end(), j); kt != list.end(); ++kt) {
            const std::int32_t k = *kt;
            if (prev[k] > j || !keep(k)) continue;
            Evaluate(points, positions, incumbent, pair, i, j, k);
          }
        };
        const auto every = [](std::int32_t) { return true; };
        const auto& ks = pass ? corner_list(pass->margins.Third(point(i), point(j))) : all;
        if (collinear >= 0) {
          const CollinearFilter filter(point(i), point(j), collinear, magnitude);
          evaluate_thirds(ks, [&](std::int32_t k) { return filter.Maybe(point(k)); });
          continue;
        }
        if (!pass) {
          evaluate_thirds(ks, every);
          continue;
        }
        // Triples with a stored |D| of at least the split level take their
        // third corner from the tighter list. Every other triple has
        // |D*| <= |D| + eD < split (1 + 2^-52) + 2^-56 M^2, which the
        // collinear filter keeps; among those only the ones the tighter list
        // has not already covered are evaluated.
        const double tight_margin = pass->margins.ThirdAboveSplit(point(i), point(j));
        const int tight_level = levels->LevelFor(tight_margin);
        const auto& tight = corner_list(tight_margin);
        evaluate_thirds(tight, every);
        if (&tight == &ks) continue;
        const double split = pass->margins.Split();
        const CollinearFilter filter(
            point(i), point(j),
            (split * (1 + 0x1p-51) + 0x1p-56 * magnitude * magnitude) * (1 + 0x1p-40), magnitude);
        evaluate_thirds(ks, [&](std::int32_t k) {
          return !levels->Allowed(tight_level, position(k)) && filter.Maybe(point(k));
        });
      }
    }
  });
}

}  // namespace

std::optional<BestCircle> SearchTriples(std::span<const TRealPoint> points,
                                        const Positions& positions) {
  const std::size_t n = points.size();
  if (n < 3) return std::nullopt;
  const std::int32_t* prev = positions.previous.data();
  // All indices in increasing order; the first occurrences of their positions
  // are the only possible first corners of a lexicographically first
  // realisation.
  std::vector<std::int32_t> all(n);
  std::vector<std::int32_t> first_corners;
  for (std::size_t t = 0; t < n; ++t) {
    all[t] = static_cast<std::int32_t>(t);
    if (prev[t] < 0) first_corners.push_back(static_cast<std::int32_t>(t));
  }

  Incumbent incumbent(static_cast<std::int32_t>(n));
  SeedIncumbent(points, positions, first_corners, incumbent);

  // Corners must be shallow: with the incumbent's count c0, a corner of any
  // triple that can still win has at most n - 1 - c0 points beyond the line
  // through it at its margin. Positions deeper than that at the margin a
  // corner needs are skipped; the margins come from a-priori error bounds.
  // The margins grow with the computed radius, so a first pass covers the
  // triples of moderate radius with tight margins, and a second one the rest,
  // all nearly collinear, with the margins that hold for every triple.
  if (positions.size() < kRestrictFrom) {
    RunPass(points, positions, nullptr, -1, 0, first_corners, all, incumbent);
    return incumbent.Result();
  }
  const std::int64_t beyond =
      std::int64_t{static_cast<std::int32_t>(n)} - 1 - std::max(0, incumbent.Need(0));
  const CornerMargins moderate(positions, CornerMargins::Tier::kModerateRadius);
  const CornerMargins wide(positions, CornerMargins::Tier::kAll);
  std::optional<Ladder> ladder;
  if (moderate.usable()) ladder.emplace(positions, moderate.First(), beyond);
  if (!ladder || ladder->levels.All(0)) {
    RunPass(points, positions, nullptr, -1, 0, first_corners, all, incumbent);
  } else {
    const Pass first_pass{moderate, *ladder};
    RunPass(points, positions, &first_pass, -1, moderate.magnitude(), first_corners, all,
            incumbent);
    const Pass second_pass{wide, *ladder};
    RunPass(points, positions, wide.usable() ? &second_pass : nullptr, moderate.CollinearBound(),
            moderate.magnitude(), first_corners, all, incumbent);
  }
  return incumbent.Result();
}

}  // namespace bestcircle::fast
