#include "fast_search_engine.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <tuple>

#include "fast_search_count.h"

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

void Evaluate(std::span<const TRealPoint> points, const Positions& positions, Incumbent& incumbent,
              std::int32_t i, std::int32_t j, std::int32_t k) {
  const std::int32_t need = incumbent.Need(i);
  const auto n = static_cast<std::int32_t>(points.size());
  if (need > n - 3) return;
  const TRealPoint& p1 = points[static_cast<std::size_t>(i)];
  const TRealPoint& p2 = points[static_cast<std::size_t>(j)];
  const TRealPoint& p3 = points[static_cast<std::size_t>(k)];
  const auto circle = CircleThrough(p1, p2, p3);
  if (!circle) return;
  const std::int32_t count = CountInsideAtLeast(positions, n, *circle, {p1, p2, p3}, need);
  if (count >= need) incumbent.Offer({i, j, k, count, *circle});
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
      for (std::size_t c = b + 1; c < s; ++c) {
        Evaluate(points, positions, incumbent, seeds[a], seeds[b], seeds[c]);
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

  const std::int32_t* prev = positions.previous.data();
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, first_corners.size(), 1),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t a = range.begin(); a != range.end(); ++a) {
                        const std::int32_t i = first_corners[a];
                        if (incumbent.Closed(i)) continue;
                        // j and k must each be the first occurrence of their position after
                        // the corner before them.
                        auto from = std::upper_bound(allowed.begin(), allowed.end(), i);
                        for (auto jt = from; jt != allowed.end(); ++jt) {
                          const std::int32_t j = *jt;
                          if (prev[j] > i) continue;
                          if (incumbent.Closed(i)) break;
                          for (auto kt = jt + 1; kt != allowed.end(); ++kt) {
                            const std::int32_t k = *kt;
                            if (prev[k] > j) continue;
                            Evaluate(points, positions, incumbent, i, j, k);
                          }
                        }
                      }
                    });
  return incumbent.Result();
}

}  // namespace bestcircle::fast
