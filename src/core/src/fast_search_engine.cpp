#include "fast_search_engine.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <tuple>

#include "fast_search_count.h"
#include "fast_search_screen.h"

namespace bestcircle::fast {
namespace {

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
  std::vector<std::int32_t> seeds(first_corners);
  std::sort(seeds.begin(), seeds.end(), [&](std::int32_t a, std::int32_t b) {
    return positions.position_of[static_cast<std::size_t>(a)] <
           positions.position_of[static_cast<std::size_t>(b)];
  });
  if (seeds.size() > kSeedSize) seeds.resize(kSeedSize);
  std::sort(seeds.begin(), seeds.end());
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

}  // namespace

std::optional<BestCircle> SearchTriples(std::span<const TRealPoint> points,
                                        const Positions& positions,
                                        const std::vector<char>& corner_allowed) {
  const std::size_t n = points.size();
  if (n < 3) return std::nullopt;
  // Allowed indices in increasing order, and among them the first
  // occurrences of their positions, which are the only possible first corners
  // of a lexicographically first realisation.
  std::vector<std::int32_t> allowed;
  std::vector<std::int32_t> first_corners;
  for (std::size_t t = 0; t < n; ++t) {
    if (!corner_allowed[static_cast<std::size_t>(positions.position_of[t])]) continue;
    allowed.push_back(static_cast<std::int32_t>(t));
    if (positions.previous[t] < 0) first_corners.push_back(static_cast<std::int32_t>(t));
  }

  Incumbent incumbent(static_cast<std::int32_t>(n));
  SeedIncumbent(points, positions, first_corners, incumbent);

  // Work items are (first corner, block of second corners), handed out in
  // lexicographic order: the incumbent soon has a small first index, and the
  // n - 3 ceiling then closes off everything after it. Which worker takes
  // which item does not change the result.
  constexpr std::size_t kSecondBlock = 16;
  std::vector<std::size_t> starts(first_corners.size());    // index into `allowed` after i
  std::vector<std::size_t> item_end(first_corners.size());  // prefix sums of block counts
  std::size_t items = 0;
  for (std::size_t a = 0; a < first_corners.size(); ++a) {
    starts[a] = static_cast<std::size_t>(
        std::upper_bound(allowed.begin(), allowed.end(), first_corners[a]) - allowed.begin());
    items += (allowed.size() - starts[a] + kSecondBlock - 1) / kSecondBlock;
    item_end[a] = items;
  }
  const std::int32_t* prev = positions.previous.data();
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
      const std::size_t j_end = std::min(allowed.size(), j_begin + kSecondBlock);
      for (std::size_t jt = j_begin; jt < j_end; ++jt) {
        // j and k must each be the first occurrence of their position after
        // the corner before them.
        const std::int32_t j = allowed[jt];
        if (prev[j] > i) continue;
        if (incumbent.Closed(i)) break;
        const PairScreen pair = ScreenFor(points, positions, i, j);
        for (std::size_t kt = jt + 1; kt < allowed.size(); ++kt) {
          const std::int32_t k = allowed[kt];
          if (prev[k] > j) continue;
          Evaluate(points, positions, incumbent, pair, i, j, k);
        }
      }
    }
  });
  return incumbent.Result();
}

}  // namespace bestcircle::fast
