// Where worker threads cannot start, the search runs on the calling thread
// alone; these tests hold it to the result it gives on all threads.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bestcircle/best_circle.h"
#include "bestcircle/usable_threads.h"
#include "sanitized.h"

namespace bestcircle {
namespace {

using testing_support::kSanitized;

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

void ExpectSame(const std::optional<BestCircle>& got, const std::optional<BestCircle>& want) {
  ASSERT_EQ(got.has_value(), want.has_value());
  if (!want) return;
  EXPECT_EQ(got->i, want->i);
  EXPECT_EQ(got->j, want->j);
  EXPECT_EQ(got->k, want->k);
  EXPECT_EQ(got->count, want->count);
  EXPECT_EQ(Bits(got->circle.Xc), Bits(want->circle.Xc));
  EXPECT_EQ(Bits(got->circle.Yc), Bits(want->circle.Yc));
  EXPECT_EQ(Bits(got->circle.R), Bits(want->circle.R));
}

std::vector<TRealPoint> Uniform(std::size_t n, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<TRealPoint> points(n);
  for (auto& p : points) p = {unit(rng), unit(rng)};
  return points;
}

// A 10 x 10 lattice, every point twice: repeats and exact ties.
std::vector<TRealPoint> RepeatedLattice() {
  std::vector<TRealPoint> points;
  for (int copy = 0; copy < 2; ++copy) {
    for (int x = 0; x < 10; ++x) {
      for (int y = 0; y < 10; ++y)
        points.push_back({static_cast<double>(x), static_cast<double>(y)});
    }
  }
  return points;
}

struct PointSet {
  const char* name;
  std::function<std::vector<TRealPoint>()> make;
};

class OneThreadSearchTest : public ::testing::TestWithParam<PointSet> {};

TEST_P(OneThreadSearchTest, ArenaOfOneThreadGivesTheSameResult) {
  const auto points = GetParam().make();
  const auto normal = FindBestCircle(points);
  tbb::task_arena one_thread(1);
  ExpectSame(one_thread.execute([&] { return FindBestCircle(points); }), normal);
}

TEST_P(OneThreadSearchTest, NoWorkersAllowedGivesTheSameResult) {
  const auto points = GetParam().make();
  const auto normal = FindBestCircle(points);
  const tbb::global_control no_workers(tbb::global_control::max_allowed_parallelism, 1);
  ASSERT_EQ(UsableThreads(0), 1);
  ExpectSame(FindBestCircle(points), normal);
}

INSTANTIATE_TEST_SUITE_P(
    PointSets, OneThreadSearchTest,
    ::testing::Values(PointSet{"uniform_300", [] { return Uniform(300, 1); }},
                      PointSet{"uniform_5000", [] { return Uniform(5000, 2); }},
                      PointSet{"repeated_lattice", RepeatedLattice}),
    [](const ::testing::TestParamInfo<PointSet>& param) { return std::string(param.param.name); });

// A run whose worker fails to start is repeated on the calling thread; any
// other failure is passed on.
struct FailureCase {
  const char* name;
  std::function<void()> fail;
  bool falls_back;
};

class RunOnUsableThreadsTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RunOnUsableThreadsTest, RepeatsOnlyAFailureToStartAThread) {
  if (UsableThreads(0) < 2) GTEST_SKIP() << "no worker can start here";
  const FailureCase& c = GetParam();
  int runs = 0;
  int last_threads = 0;
  const auto work = [&] {
    ++runs;
    last_threads = tbb::this_task_arena::max_concurrency();
    if (runs == 1) c.fail();
    return 7;
  };
  if (c.falls_back) {
    EXPECT_EQ(RunOnUsableThreads(work, 0), 7);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(last_threads, 1);
  } else {
    EXPECT_ANY_THROW(RunOnUsableThreads(work, 0));
    EXPECT_EQ(runs, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RunOnUsableThreadsTest,
    ::testing::Values(
        FailureCase{"thread_resource",
                    [] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); },
                    true},
        FailureCase{"pool_worker",
                    [] {
                      throw std::runtime_error(
                          "pthread_create has failed: Resource temporarily unavailable");
                    },
                    true},
        FailureCase{"out_of_memory", [] { throw std::bad_alloc(); }, false},
        FailureCase{"other_system_error",
                    [] { throw std::system_error(EINVAL, std::generic_category(), "thread"); },
                    false},
        FailureCase{"other_runtime_error", [] { throw std::runtime_error("bad"); }, false}),
    [](const ::testing::TestParamInfo<FailureCase>& param) {
      return std::string(param.param.name);
    });

// Where failures in parallel work end the process, a failure in a task calls
// std::terminate on the thread that throws it, before oneTBB can catch it and
// wait for work that the failure left unfinished.
TEST(ParallelFailureTest, EndsTheProcessWhereAsked) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::set_terminate([] { std::_Exit(3); });
        EndProcessOnParallelFailure();
        RunOnUsableThreads(
            [] {
              tbb::parallel_for(0, 1000, [](int i) {
                if (i == 999) throw std::bad_alloc();
              });
              return 0;
            },
            0);
      },
      ::testing::ExitedWithCode(3), "");
}

// The address space this process holds now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string name;
    rlim_t kibibytes = 0;
    if (fields >> name >> kibibytes && name == "VmSize:") return kibibytes << 10;
  }
  return 0;
}

// Runs with room for a few workers, then with no limit, and ends the process
// with 0 when oneTBB was held to the workers that started and then freed:
// the demand one run leaves behind, added to the next run's, must not make it
// start a worker in the middle of that run, where a failure to start it ends
// the process.
[[noreturn]] void HoldToTheWorkersThatStarted() {
  rlimit unlimited{};
  getrlimit(RLIMIT_AS, &unlimited);
  // Each worker takes a stack and reserves a malloc arena of 64 MiB.
  const rlimit room{AddressSpaceInUse() + (rlim_t{200} << 20), unlimited.rlim_max};
  setrlimit(RLIMIT_AS, &room);
  // A busy machine may bring a worker after the wait for it; a later call
  // counts it.
  constexpr int kTries = 10;
  int some = UsableThreads(0);
  for (int t = 1; t < kTries && some == 1; ++t) some = UsableThreads(0);
  const std::size_t held =
      tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  setrlimit(RLIMIT_AS, &unlimited);
  const auto most = static_cast<int>(tbb::info::default_concurrency());
  int all = UsableThreads(0);
  for (int t = 1; t < kTries && all < most; ++t) all = UsableThreads(0);
  const std::size_t freed =
      tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
  std::fprintf(stderr, "some %d held %zu all %d freed %zu\n", some, held, all, freed);
  const bool right = some > 1 && some < most && held == static_cast<std::size_t>(some) &&
                     all == most && freed == static_cast<std::size_t>(most);
  std::_Exit(right ? 0 : 1);
}

TEST(UsableThreadsTest, HoldsOneTbbToTheWorkersThatStarted) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers need an unlimited address space";
  // The room holds about three workers: more cores than that are needed.
  if (tbb::info::default_concurrency() < 8) GTEST_SKIP() << "too few cores for some workers";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(HoldToTheWorkersThatStarted(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace bestcircle
