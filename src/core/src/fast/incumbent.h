#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <tuple>

#include "bestcircle/best_circle.h"

namespace bestcircle::fast {

// The best triple so far, shared by all workers: the largest count, then the
// lexicographically first triple. Its count and first index are also packed
// into one atomic word, so that every triple can read the bar it has to clear
// without taking the lock. Which worker offers what, and when, does not change
// the final result.
class Incumbent {
 public:
  explicit Incumbent(std::int32_t point_count) : point_count_(point_count) {}

  // The count a triple with first index i must reach to matter: ties are kept
  // for triples that may come before the incumbent, while one that starts
  // after it has to beat it.
  std::int32_t Need(std::int32_t i) const {
    return NeedIn(packed_.load(std::memory_order_relaxed), i);
  }

  // The count triple (i, j, k) must reach: as Need(i), but where i is the
  // incumbent's own first index, by where the triple falls beside it (a
  // first corner with many pairs after the incumbent's second corner, each
  // counted in full, took half a minute at 10^5 points on two lines in
  // metres). The second and third indices read may be those of a later
  // incumbent: its count is at least as high, and where it is no higher its
  // first index is no later, so the bar read is never above the true one.
  std::int32_t Need(std::int32_t i, std::int32_t j, std::int32_t k) const {
    const std::uint64_t word = packed_.load(std::memory_order_acquire);
    if (static_cast<std::uint32_t>(i) != static_cast<std::uint32_t>(word)) return NeedIn(word, i);
    return static_cast<std::int32_t>(word >> 32) - 1 +
           (Pair(j, k) > rest_.load(std::memory_order_relaxed) ? 1 : 0);
  }

  // No triple with first index i can win any more: nothing exceeds n - 3.
  bool Closed(std::int32_t i) const { return Need(i) > point_count_ - 3; }
  // The same for the triples of the pair (i, j), of which (i, j, j + 1)
  // comes first.
  bool Closed(std::int32_t i, std::int32_t j) const { return Need(i, j, j + 1) > point_count_ - 3; }

  void Offer(const BestCircle& candidate) {
    std::lock_guard lock(mutex_);
    if (best_) {
      const auto key = [](const BestCircle& b) { return std::tuple(-b.count, b.i, b.j, b.k); };
      if (key(candidate) >= key(*best_)) return;
    }
    best_ = candidate;
    rest_.store(Pair(candidate.j, candidate.k), std::memory_order_relaxed);
    packed_.store((static_cast<std::uint64_t>(candidate.count + 1) << 32) |
                      static_cast<std::uint32_t>(candidate.i),
                  std::memory_order_release);
  }

  std::optional<BestCircle> Result() const { return best_; }

 private:
  std::int32_t point_count_;
  // Need(i) from a packed word.
  static std::int32_t NeedIn(std::uint64_t word, std::int32_t i) {
    const auto count = static_cast<std::int32_t>(word >> 32) - 1;
    const auto first = static_cast<std::uint32_t>(word);
    return count + (static_cast<std::uint32_t>(i) > first ? 1 : 0);
  }
  static std::uint64_t Pair(std::int32_t j, std::int32_t k) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(j)) << 32 |
           static_cast<std::uint32_t>(k);
  }

  std::mutex mutex_;
  std::optional<BestCircle> best_;
  // (count + 1) << 32 | first index; no incumbent yet means count -1 and a
  // first index no triple exceeds.
  std::atomic<std::uint64_t> packed_{0xFFFFFFFFu};
  // The incumbent's second and third indices, stored before packed_.
  std::atomic<std::uint64_t> rest_{0};
};

}  // namespace bestcircle::fast
