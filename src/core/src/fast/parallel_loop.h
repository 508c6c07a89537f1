#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstddef>
#include <execution>

namespace bestcircle::fast {

// Runs body(t) for every t in [0, n) on the workers, in stretches of at least
// `grain`: a small loop stays on the calling thread and wakes no worker.
template <class Body>
void ParallelLoop(std::size_t n, Body&& body, std::size_t grain = 4096) {
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, grain),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t t = range.begin(); t != range.end(); ++t) body(t);
                    });
}

// Sorts on the workers when the range is large; a small one is sorted on the
// calling thread, without waking them.
template <class It>
void ParallelSort(It begin, It end) {
  if (end - begin < 4096) {
    std::sort(begin, end);
  } else {
    std::sort(std::execution::par, begin, end);
  }
}

}  // namespace bestcircle::fast
