#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fast/stop_check.h"

namespace bestcircle::fast {

// One stable counting pass on the workers: item t of [0, n) belongs to
// bucket bucket(t) of `buckets`, and place(t, slot) puts it at `slot`, the
// buckets in order and each holding its items in their own order. Returns
// where each bucket starts, and n last. The items are counted and placed in
// the same stretches (at least 2^14 items, at most 64 stretches), each by one
// task; fewer than 2^32 items.
template <class Bucket, class Place>
std::vector<std::size_t> StableDeal(std::size_t n, std::size_t buckets, Bucket&& bucket,
                                    Place&& place) {
  const std::size_t stretches = std::clamp<std::size_t>(n >> 14, 1, 64);
  const auto stretch_begin = [&](std::size_t s) {
    return n / stretches * s + std::min(s, n % stretches);
  };
  const std::stop_token* const stop = CurrentStop();
  const auto each_stretch = [&](auto&& body) {
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, stretches, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
          const StopScope scope(stop);
          ThrowIfStopped(stop);
          for (std::size_t s = range.begin(); s != range.end(); ++s) {
            body(stretch_begin(s), stretch_begin(s + 1), s);
          }
        },
        tbb::simple_partitioner());
  };
  std::vector<std::uint32_t> counts(stretches * buckets, 0);
  each_stretch([&](std::size_t begin, std::size_t end, std::size_t s) {
    std::uint32_t* const mine = counts.data() + s * buckets;
    for (std::size_t t = begin; t < end; ++t) ++mine[bucket(t)];
  });
  // Each stretch's start in each bucket: buckets in order, stretches in order
  // within one, which keeps the items of a bucket in their order.
  std::vector<std::size_t> start(buckets + 1, 0);
  std::size_t at = 0;
  for (std::size_t v = 0; v < buckets; ++v) {
    start[v] = at;
    for (std::size_t s = 0; s < stretches; ++s) {
      const std::uint32_t here = counts[s * buckets + v];
      counts[s * buckets + v] = static_cast<std::uint32_t>(at);
      at += here;
    }
  }
  start[buckets] = n;
  each_stretch([&](std::size_t begin, std::size_t end, std::size_t s) {
    std::uint32_t* const mine = counts.data() + s * buckets;
    for (std::size_t t = begin; t < end; ++t) place(t, mine[bucket(t)]++);
  });
  return start;
}

}  // namespace bestcircle::fast
