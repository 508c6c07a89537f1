#include "usable_threads.h"

#include <pthread.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace bestcircle {
namespace {

// A stand-in for a worker: it takes the stack and the malloc arena a worker
// takes (glibc keeps both for the next thread), and holds them until released.
void* StandIn(void* release) {
  void* volatile block = std::malloc(1);
  static_cast<std::latch*>(release)->wait();
  std::free(block);
  return nullptr;
}

// Starts up to `wanted` stand-ins with the stack oneTBB gives its workers, all
// alive at once, and returns how many started.
int StartableThreads(int wanted) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return 0;
  pthread_attr_setstacksize(
      &attributes, tbb::global_control::active_value(tbb::global_control::thread_stack_size));
  std::latch release(1);
  std::vector<pthread_t> threads;
  threads.reserve(static_cast<std::size_t>(wanted));
  for (int started = 0; started < wanted; ++started) {
    pthread_t thread;
    if (pthread_create(&thread, &attributes, StandIn, &release) != 0) break;
    threads.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  release.count_down();
  for (const pthread_t thread : threads) pthread_join(thread, nullptr);
  return static_cast<int>(threads.size());
}

// Has oneTBB bring `threads` threads, the caller's included, into one arena and
// waits until they are all there, so that its workers start now; oneTBB keeps
// them for later runs. The arena asks for no more workers than that. The wait
// is bounded: a busy machine may bring them late, which does no harm.
void StartWorkers(int threads) {
  tbb::task_arena arena(threads);
  std::atomic<int> arrived{0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  arena.execute([&] {
    tbb::parallel_for(
        0, threads,
        [&](int) {
          arrived.fetch_add(1);
          while (arrived.load() < threads && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
          }
        },
        tbb::simple_partitioner());
  });
}

}  // namespace

int UsableThreads() {
  const int wanted = std::min(tbb::info::default_concurrency(),
                              static_cast<int>(tbb::global_control::active_value(
                                  tbb::global_control::max_allowed_parallelism)));
  static std::mutex mutex;
  static int started = 1;  // threads seen to start, the caller's included
  const std::lock_guard lock(mutex);
  if (wanted > started) {
    // oneTBB sets up its own state first, so that the stand-ins measure what
    // is left for its workers.
    tbb::task_arena setup(1);
    setup.initialize();
    // Workers started before are still there; only the missing ones are tried.
    const int more = StartableThreads(wanted - started);
    if (more > 0) {
      StartWorkers(started + more);
      started += more;
    }
  }
  return std::min(wanted, started);
}

}  // namespace bestcircle
