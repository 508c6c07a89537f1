#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cstddef>

#include "fast/stop_check.h"

namespace bestcircle::fast {

// Runs body(t) for every t in [0, n) on the workers, in stretches of at least
// `grain`: a small loop stays on the calling thread and wakes no worker. A
// stop of the search ends it with SearchStopped, checked every few steps; at
// every step where the grain is small, since such steps are costly (a count
// over a million points takes milliseconds).
template <class Body>
void ParallelLoop(std::size_t n, Body&& body, std::size_t grain = 4096) {
  constexpr std::size_t kStepsPerCheck = 1024;
  const std::size_t check_every = grain < kStepsPerCheck ? 1 : kStepsPerCheck;
  const std::stop_token* const stop = CurrentStop();
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, grain),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      const StopScope scope(stop);
                      // A search that cannot be stopped pays nothing for it.
                      if (stop == nullptr) {
                        for (std::size_t t = range.begin(); t != range.end(); ++t) body(t);
                        return;
                      }
                      for (std::size_t t = range.begin(); t != range.end(); ++t) {
                        if ((t - range.begin()) % check_every == 0) ThrowIfStopped(stop);
                        body(t);
                      }
                    });
}

// Sorts on the workers when the range is large, in place: a parallel sort
// that merges through a buffer as large as the range would double the memory
// of the largest lists. A small range is sorted on the calling thread,
// without waking them.
template <class It>
void ParallelSort(It begin, It end) {
  if (end - begin < 4096) {
    std::sort(begin, end);
  } else {
    tbb::parallel_sort(begin, end);
  }
}

}  // namespace bestcircle::fast
