#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fast/parallel_loop.h"
#include "fast/stable_deal.h"
#include "fast/uninitialized.h"

namespace bestcircle::fast {

// Sorting by value in buckets of equal width: the values are dealt to the
// buckets in one pass, then each bucket is sorted on its own, in the cache,
// where a comparison sort of them all on the workers took four times as long
// on a million values. The bucket of a value is a rounded affine map, which
// is monotone, so the buckets in turn hold the values in order.
namespace buckets {

inline constexpr std::size_t kPerBucket = 256;
inline constexpr std::size_t kMostBuckets = 4096;

inline std::size_t BucketCount(std::size_t n) {
  return std::clamp<std::size_t>(std::bit_ceil(n / kPerBucket), 1, kMostBuckets);
}

// Whether values in [lo, hi] can be dealt to `count` buckets.
inline bool CanDeal(std::size_t count, double lo, double hi) {
  const double scale = static_cast<double>(count) / (hi - lo);
  return count > 1 && hi > lo && std::isfinite(scale) && scale > 0;
}

// Writes the n values value_of(t), all within [lo, hi] (CanDeal), to `out`
// bucket by bucket, and returns where each of the `count` buckets starts
// (and, last, n).
template <class ValueOf>
std::vector<std::size_t> Deal(std::size_t n, double lo, double hi, std::size_t count,
                              ValueOf&& value_of, std::span<double> out) {
  const double scale = static_cast<double>(count) / (hi - lo);
  const double last = static_cast<double>(count - 1);
  const auto bucket_of = [&](double v) {
    const double at = std::min((v - lo) * scale, last);
    return at >= 1 ? static_cast<std::size_t>(at) : std::size_t{0};
  };
  return StableDeal(
      n, count, [&](std::size_t t) { return bucket_of(value_of(t)); },
      [&](std::size_t t, std::size_t slot) { out[slot] = value_of(t); });
}

// Sorts each bucket of `values` (starts as Deal gives them); a bucket that
// holds a large share (a cluster among far outliers) is dealt to buckets of
// its own, `depth` levels down.
void SortEach(std::span<double> values, const std::vector<std::size_t>& start, int depth);

}  // namespace buckets

// The n values value_of(t), all within [lo, hi], in increasing order.
template <class ValueOf>
FillLater<double> SortedValues(std::size_t n, double lo, double hi, ValueOf&& value_of) {
  FillLater<double> out(n);
  const std::size_t count = buckets::BucketCount(n);
  if (!buckets::CanDeal(count, lo, hi)) {
    ParallelLoop(n, [&](std::size_t t) { out[t] = value_of(t); });
    ParallelSort(out.begin(), out.end());
    return out;
  }
  const std::vector<std::size_t> start = buckets::Deal(n, lo, hi, count, value_of, out);
  buckets::SortEach(out, start, 0);
  return out;
}

}  // namespace bestcircle::fast
