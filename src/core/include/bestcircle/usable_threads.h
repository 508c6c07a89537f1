#pragma once

#include <tbb/task_arena.h>

#include <algorithm>
#include <cstddef>
#include <exception>

#include "bestcircle/thread_start.h"

namespace bestcircle {

// How many threads a parallel run may use, the calling thread included: at
// most oneTBB's default, and no more than have been seen to start while
// `reserve` bytes of address space were kept free for the run itself. 1 when
// no thread can start besides the caller.
//
// oneTBB starts its workers lazily, most of them from other workers, where a
// failure to start one ends the process. So the first call (and a later one,
// while fewer than the default have started) first starts stand-ins for the
// workers, where a failure shows, and then has oneTBB start that many workers
// at once, before anything else can take what the stand-ins held.
int UsableThreads(std::size_t reserve);

// Runs `work`, which may use oneTBB, in an arena of no more threads than
// UsableThreads(reserve) and the caller's arena allow, so that oneTBB never
// has to start a worker that could not start; on the calling thread alone
// where no worker can start, or where starting one fails all the same.
// `work` must give the same result on any number of threads.
template <class Work>
auto RunOnUsableThreads(const Work& work, std::size_t reserve) {
  const int threads = std::min(UsableThreads(reserve), tbb::this_task_arena::max_concurrency());
  try {
    tbb::task_arena arena(threads);
    return arena.execute(work);
  } catch (const std::exception& e) {
    if (threads == 1 || !IsThreadStartFailure(e)) throw;
  }
  tbb::task_arena alone(1);
  return alone.execute(work);
}

}  // namespace bestcircle
