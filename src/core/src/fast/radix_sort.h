#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_reduce.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "fast/stop_check.h"

namespace bestcircle::fast {

// Sorts `items` by key_of(item), an unsigned integer, keeping items of equal
// keys in their order, on the workers, with `scratch` (as many items) as
// room: a digit of eight bits a pass, each pass counting and then moving
// every item once. Digits that every key shares are skipped, so keys that
// differ in few bits (floats of one range) cost few passes. Comparison sorts
// on the workers took four times as long on a million keys.
template <class T, class KeyOf>
void RadixSort(std::span<T> items, std::span<T> scratch, KeyOf&& key_of) {
  using Key = std::invoke_result_t<KeyOf&, const T&>;
  static_assert(std::is_unsigned_v<Key>);
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr unsigned kDigitBits = 8;
  constexpr std::size_t kBuckets = std::size_t{1} << kDigitBits;
  constexpr unsigned kDigits = sizeof(Key) * 8 / kDigitBits;
  const std::size_t n = items.size();
  if (n < 2) return;
  // Stretches of at least 2^14 items, each counted and moved by one task.
  const std::size_t blocks = std::clamp<std::size_t>(n >> 14, 1, 64);
  const auto block_begin = [&](std::size_t b) { return n / blocks * b + std::min(b, n % blocks); };
  const std::stop_token* const stop = CurrentStop();
  const auto each_block = [&](auto&& body) {
    tbb::parallel_for(
        tbb::blocked_range<std::size_t>(0, blocks, 1),
        [&](const tbb::blocked_range<std::size_t>& range) {
          const StopScope scope(stop);
          ThrowIfStopped(stop);
          for (std::size_t b = range.begin(); b != range.end(); ++b) {
            body(block_begin(b), block_begin(b + 1), b);
          }
        },
        tbb::simple_partitioner());
  };
  // The bits in which some key differs from the first.
  const Key first = key_of(items[0]);
  const Key differ = tbb::parallel_reduce(
      tbb::blocked_range<std::size_t>(0, n, 1 << 14), Key{0},
      [&](const tbb::blocked_range<std::size_t>& range, Key acc) {
        for (std::size_t t = range.begin(); t != range.end(); ++t) {
          acc = static_cast<Key>(acc | (key_of(items[t]) ^ first));
        }
        return acc;
      },
      [](Key a, Key b) { return static_cast<Key>(a | b); });

  std::vector<std::array<std::uint32_t, kBuckets>> counts(blocks);
  T* from = items.data();
  T* to = scratch.data();
  for (unsigned digit = 0; digit < kDigits; ++digit) {
    const unsigned shift = digit * kDigitBits;
    if (((differ >> shift) & (kBuckets - 1)) == 0) continue;
    const auto bucket = [&](const T& item) {
      return static_cast<std::size_t>((key_of(item) >> shift) & (kBuckets - 1));
    };
    each_block([&](std::size_t begin, std::size_t end, std::size_t b) {
      counts[b].fill(0);
      for (std::size_t t = begin; t < end; ++t) ++counts[b][bucket(from[t])];
    });
    // Each block's start in each bucket: buckets in order, blocks in order
    // within one, which keeps equal digits in their order.
    std::uint32_t at = 0;
    for (std::size_t v = 0; v < kBuckets; ++v) {
      for (std::size_t b = 0; b < blocks; ++b) {
        const std::uint32_t here = counts[b][v];
        counts[b][v] = at;
        at += here;
      }
    }
    each_block([&](std::size_t begin, std::size_t end, std::size_t b) {
      for (std::size_t t = begin; t < end; ++t) to[counts[b][bucket(from[t])]++] = from[t];
    });
    std::swap(from, to);
  }
  if (from != items.data()) {
    each_block([&](std::size_t begin, std::size_t end, std::size_t) {
      std::copy(from + begin, from + end, items.data() + begin);
    });
  }
}

}  // namespace bestcircle::fast
