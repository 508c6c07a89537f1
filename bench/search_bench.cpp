// Timings of the fast search per family and size (the reference is timed by
// search_compare, side by side).

#include <benchmark/benchmark.h>

#include <random>

#include "bestcircle/best_circle.h"
#include "point_families.h"

namespace {

using bestcircle::families::Family;

void BM_FastSearch(benchmark::State& state, Family family) {
  // Seeded afresh on each call, so a family and size always give the same points, made outside the
  // timed loop.
  std::mt19937_64 rng(42);
  const auto points =
      bestcircle::families::Generate(family, static_cast<std::size_t>(state.range(0)), rng);
  for (auto _ : state) {
    benchmark::DoNotOptimize(bestcircle::FindBestCircle(points));
  }
}

// Sizes go 100, 1000, 10000, 100000, 1000000. Wall time is used because the default, the main
// thread's CPU time, would miss work done on pool threads.
BENCHMARK_CAPTURE(BM_FastSearch, uniform, Family::kUniform)
    ->RangeMultiplier(10)
    ->Range(100, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Three sizes only, 100, 1000 and 10000, as for the two families below.
BENCHMARK_CAPTURE(BM_FastSearch, proposal, Family::kProposal)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FastSearch, lattice, Family::kLattice)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FastSearch, cocircular, Family::kCocircular)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
