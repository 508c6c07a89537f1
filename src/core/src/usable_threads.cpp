#include "bestcircle/usable_threads.h"

#include <pthread.h>
#include <sys/mman.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <latch>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace bestcircle {
namespace {

// A stand-in for a worker: it takes a worker's stack until released.
void* StandIn(void* release) {
  static_cast<std::latch*>(release)->wait();
  return nullptr;
}

// Address space held apart, without backing, for as long as it lives. Memory
// for a run is held writable, so that a limit on data (prlimit --data) counts
// it as it counts the run's own allocations; a malloc arena only as reserved
// address space, as glibc reserves it.
class HeldAddressSpace {
 public:
  enum Kind { kReserved, kWritable };
  HeldAddressSpace(std::size_t bytes, Kind kind) : bytes_(bytes) {
    if (bytes_ == 0) return;
    const int protection = kind == kWritable ? PROT_READ | PROT_WRITE : PROT_NONE;
    start_ =
        ::mmap(nullptr, bytes_, protection, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  }
  HeldAddressSpace(const HeldAddressSpace&) = delete;
  HeldAddressSpace& operator=(const HeldAddressSpace&) = delete;
  ~HeldAddressSpace() {
    if (bytes_ != 0 && start_ != MAP_FAILED) ::munmap(start_, bytes_);
  }
  bool held() const { return start_ != MAP_FAILED; }

 private:
  std::size_t bytes_;
  void* start_ = nullptr;
};

// glibc gives a thread that allocates a malloc arena of its own, which can
// take up to 64 MiB of address space (twice the largest mmap threshold).
constexpr std::size_t kMallocArenaBytes = std::size_t{64} << 20;
// What a worker allocates besides its stack and its malloc arena: oneTBB's
// state for it and its own allocator's blocks. Without this room, a run at a
// limit just above what the workers' stacks and arenas take failed now and
// then inside oneTBB.
constexpr std::size_t kWorkerStartBytes = std::size_t{2} << 20;

// Starts up to `wanted` stand-ins with the stack oneTBB gives its workers, each
// with room for its malloc arena and what it allocates as it starts held
// beside it, all alive at once, and returns how many started.
int StartableThreads(int wanted) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return 0;
  pthread_attr_setstacksize(
      &attributes, tbb::global_control::active_value(tbb::global_control::thread_stack_size));
  std::latch release(1);
  std::vector<pthread_t> threads;
  std::vector<std::unique_ptr<HeldAddressSpace>> room;
  threads.reserve(static_cast<std::size_t>(wanted));
  room.reserve(2 * static_cast<std::size_t>(wanted));
  for (int started = 0; started < wanted; ++started) {
    auto arena = std::make_unique<HeldAddressSpace>(kMallocArenaBytes, HeldAddressSpace::kReserved);
    auto start = std::make_unique<HeldAddressSpace>(kWorkerStartBytes, HeldAddressSpace::kWritable);
    if (!arena->held() || !start->held()) break;
    pthread_t thread;
    if (pthread_create(&thread, &attributes, StandIn, &release) != 0) break;
    threads.push_back(thread);
    room.push_back(std::move(arena));
    room.push_back(std::move(start));
  }
  pthread_attr_destroy(&attributes);
  release.count_down();
  for (const pthread_t thread : threads) pthread_join(thread, nullptr);
  return static_cast<int>(threads.size());
}

// Has oneTBB bring `threads` threads, the caller's included, into one arena and
// waits until they are all there, so that its workers start now; oneTBB keeps
// them for later runs. The arena asks for no more workers than that. The wait
// is bounded: a busy machine may bring them late, which does no harm. Counts
// in `arrived` the threads that came, even when starting one fails.
void StartWorkers(int threads, std::atomic<int>& arrived) {
  tbb::task_arena arena(threads);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  arena.execute([&] {
    tbb::parallel_for(
        0, threads,
        [&](int) {
          // A thread's first allocation gives it its malloc arena: taken
          // now, while the run's memory is held apart, not later from it.
          void* volatile first = std::malloc(1);
          std::free(first);
          arrived.fetch_add(1);
          while (arrived.load() < threads && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
          }
        },
        tbb::simple_partitioner());
  });
}

// Where fewer threads than wanted have been seen to start, the most oneTBB may
// use at once: those seen. An arena's demand for workers outlives the
// arena for a while, so without this cap the demand left by one run and that
// of the next could add up to more workers than have started, and oneTBB
// would start one in the middle of a run, where a failure to start it ends
// the process. Replaced, the new cap first, so that none ever lapses.
tbb::global_control* seen_cap = nullptr;

// Where the few bytes of a new cap cannot be had, the old one stays.
void CapAt(int threads, int wanted) noexcept {
  tbb::global_control* next = nullptr;
  if (threads < wanted) {
    try {
      next = new tbb::global_control(tbb::global_control::max_allowed_parallelism,
                                     static_cast<std::size_t>(threads));
    } catch (const std::bad_alloc&) {
      return;
    }
  }
  delete std::exchange(seen_cap, next);
}

std::atomic<bool> end_process_on_parallel_failure{false};

}  // namespace

int UsableThreads(std::size_t reserve) {
  static std::mutex mutex;
  static int started = 1;  // threads seen to start, the caller's included
  const std::lock_guard lock(mutex);
  // While this file's own cap is in force, at `started`, a lower one is a
  // caller's.
  const int cap = static_cast<int>(
      tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism));
  const int wanted =
      std::min(tbb::info::default_concurrency(),
               seen_cap != nullptr && cap >= started ? tbb::info::default_concurrency() : cap);
  // oneTBB sets up its own state first, so that the stand-ins measure what is
  // left for its workers.
  std::optional<tbb::task_arena> setup;
  if (wanted > started) setup.emplace(1).initialize();
  {
    // Checked on every call: workers started for an earlier, smaller run keep
    // their stacks, and this run may need that room on its own thread.
    const HeldAddressSpace held(reserve, HeldAddressSpace::kWritable);
    if (!held.held()) return 1;
    if (wanted <= started) return wanted;
    // Workers started before are still there; only the missing ones are tried.
    // They start as the stand-ins did, with the run's memory held apart.
    const int more = StartableThreads(wanted - started);
    if (more > 0) {
      std::atomic<int> arrived{0};
      CapAt(started + more, wanted);
      try {
        StartWorkers(started + more, arrived);
      } catch (const std::exception& e) {
        // Some did not start after all: the run goes on with those seen.
        if (!IsThreadStartFailure(e) && dynamic_cast<const std::bad_alloc*>(&e) == nullptr) throw;
      }
      started = std::max(started, arrived.load());
    }
  }
  // Once the run's memory is free again, so that the cap never takes from it.
  CapAt(started, wanted);
  return std::min(wanted, started);
}

bool CanHold(std::size_t bytes) {
  return HeldAddressSpace(bytes, HeldAddressSpace::kWritable).held();
}

void EndProcessOnParallelFailure() {
  end_process_on_parallel_failure = true;
}

bool EndsProcessOnParallelFailure() {
  return end_process_on_parallel_failure;
}

}  // namespace bestcircle
