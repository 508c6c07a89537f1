#pragma once

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "fast/incumbent.h"
#include "fast/positions.h"
#include "fast/stop_check.h"

namespace bestcircle::fast {

// Calls pair(i, j) for every first corner i of `firsts` and every second
// corner j of `seconds` (both in increasing order) with j after i and the
// first index of its position after i, on all workers. Work items are (first
// corner, block of second corners), handed out in lexicographic order: the
// incumbent soon has a small first index, and the n - 3 ceiling then closes
// off everything after it. A first corner is dropped once the incumbent closes
// it, and the rest of a block once it closes a pair; which worker takes which
// item does not change the result. Where most
// pairs cost little, larger blocks keep the workers from queueing for items.
// A stop of the search ends it with SearchStopped, checked at every pair.
template <class Pair>
void ForEachPair(const Positions& positions, const std::vector<std::int32_t>& firsts,
                 const std::vector<std::int32_t>& seconds, const Incumbent& incumbent, Pair&& pair,
                 std::size_t block_size = 16) {
  std::vector<std::size_t> starts(firsts.size());    // into `seconds`, after i
  std::vector<std::size_t> item_end(firsts.size());  // prefix sums of block counts
  std::size_t items = 0;
  for (std::size_t a = 0; a < firsts.size(); ++a) {
    starts[a] = static_cast<std::size_t>(
        std::upper_bound(seconds.begin(), seconds.end(), firsts[a]) - seconds.begin());
    items += (seconds.size() - starts[a] + block_size - 1) / block_size;
    item_end[a] = items;
  }
  std::atomic<std::size_t> next_item{0};
  const std::stop_token* const stop = CurrentStop();
  const auto workers = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
  tbb::parallel_for(std::size_t{0}, workers, [&](std::size_t) {
    const StopScope scope(stop);
    std::size_t a = 0;
    for (std::size_t item; (item = next_item.fetch_add(1)) < items;) {
      while (item_end[a] <= item) ++a;  // items only grow for this worker
      const std::int32_t i = firsts[a];
      // Items come in increasing first corners and a closed first corner
      // stays closed, so every later item is closed too.
      if (incumbent.Closed(i)) break;
      const std::size_t block = item - (a == 0 ? 0 : item_end[a - 1]);
      const std::size_t j_begin = starts[a] + block * block_size;
      const std::size_t j_end = std::min(seconds.size(), j_begin + block_size);
      for (std::size_t jt = j_begin; jt < j_end && !incumbent.Closed(i); ++jt) {
        const std::int32_t j = seconds[jt];
        if (positions.Previous(j) > i) continue;  // an earlier copy of j's position follows i
        // Later pairs of i come after this one, and stay closed with it.
        if (incumbent.Closed(i, j)) break;
        ThrowIfStopped(stop);
        pair(i, j);
      }
    }
  });
}

}  // namespace bestcircle::fast
