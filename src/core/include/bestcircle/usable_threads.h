#pragma once

#include <tbb/global_control.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>

#include "bestcircle/thread_start.h"

namespace bestcircle {

// How many threads a parallel run may use, the calling thread included: at
// most oneTBB's default, and no more than have been seen to start while
// `reserve` bytes of memory were kept free for the run itself. 1 when no
// thread can start besides the caller, or when `reserve` does not fit beside
// the workers started for earlier runs: more memory never makes a run fail
// where less lets it finish on one thread.
//
// oneTBB starts its workers lazily, most of them from other workers, where a
// failure to start one ends the process. So the first call (and a later one,
// while fewer than the default have started) first starts stand-ins for the
// workers, where a failure shows, and then has oneTBB start that many workers
// at once, before anything else can take what the stand-ins held. Until all
// it wants have started, oneTBB is held to those that have: no run can make
// it start one. A caller's own cap on oneTBB is seen while it is below that.
int UsableThreads(std::size_t reserve);

// Whether `bytes` of memory could be had now, as a run takes them.
bool CanHold(std::size_t bytes);

// Makes every exception thrown in parallel work end the process through
// std::terminate, on the thread that throws it, before oneTBB catches it: an
// allocation that fails inside oneTBB itself can leave it waiting forever.
// For a program whose terminate handler tells the failure and exits.
void EndProcessOnParallelFailure();
bool EndsProcessOnParallelFailure();

// Runs `work`, which may use oneTBB, in an arena of no more threads than
// UsableThreads(reserve) and the caller's arena allow, so that oneTBB never
// has to start a worker that could not start; on the calling thread alone
// where no worker can start, or where starting one fails all the same.
// `work` must give the same result on any number of threads.
template <class Work>
auto RunOnUsableThreads(const Work& work, std::size_t reserve) {
  const int threads = std::min(UsableThreads(reserve), tbb::this_task_arena::max_concurrency());
  try {
    // Only as many workers as have started are woken: none starts mid-run.
    const tbb::global_control cap(tbb::global_control::max_allowed_parallelism,
                                  static_cast<std::size_t>(threads));
    std::optional<tbb::global_control> fatal;
    if (EndsProcessOnParallelFailure()) {
      fatal.emplace(tbb::global_control::terminate_on_exception, 1);
    }
    tbb::task_arena arena(threads);
    return arena.execute(work);
  } catch (const std::exception& e) {
    if (threads == 1 || !IsThreadStartFailure(e)) throw;
  }
  tbb::task_arena alone(1);
  return alone.execute(work);
}

}  // namespace bestcircle
