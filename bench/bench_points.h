#pragma once

#include <cstddef>
#include <random>
#include <vector>

#include "point_families.h"

namespace bestcircle::bench {

// The benchmark's points: a fixed seed for every family and size, so that
// every program of the benchmark, and every run, sees the same sets.
inline std::vector<TRealPoint> BenchPoints(families::Family family, std::size_t n) {
  std::mt19937_64 rng(20260101 + n);
  return families::Generate(family, n, rng);
}

}  // namespace bestcircle::bench
