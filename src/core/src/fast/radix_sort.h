#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "fast/parallel_loop.h"
#include "fast/stable_deal.h"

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

  T* from = items.data();
  T* to = scratch.data();
  for (unsigned digit = 0; digit < kDigits; ++digit) {
    const unsigned shift = digit * kDigitBits;
    if (((differ >> shift) & (kBuckets - 1)) == 0) continue;
    StableDeal(
        n, kBuckets,
        [&](std::size_t t) {
          return static_cast<std::size_t>((key_of(from[t]) >> shift) & (kBuckets - 1));
        },
        [&](std::size_t t, std::size_t slot) { to[slot] = from[t]; });
    std::swap(from, to);
  }
  if (from != items.data()) ParallelLoop(n, [&](std::size_t t) { items[t] = from[t]; });
}

}  // namespace bestcircle::fast
