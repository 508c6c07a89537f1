#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fast/parallel_loop.h"
#include "fast/passes.h"

namespace bestcircle::fast {
// A first incumbent from far-out positions, which in most sets already holds
// the winning count and lets the passes stop early.
void SeedIncumbent(const Search& search) {
  constexpr std::int32_t kSeedPositions = 24;
  // Position ids run far-out first: the first indices of the farthest ones.
  std::vector<std::int32_t> seeds;
  for (std::size_t q = 0; q < search.positions.size() && q < std::size_t{kSeedPositions}; ++q) {
    seeds.push_back(search.positions.FirstIndex(static_cast<std::int32_t>(q)));
  }
  std::sort(seeds.begin(), seeds.end());
  const std::size_t s = seeds.size();
  ParallelLoop(
      s,
      [&](std::size_t a) {
        for (std::size_t b = a + 1; b < s; ++b) {
          for (std::size_t c = b + 1; c < s; ++c) search.Evaluate(seeds[a], seeds[b], seeds[c]);
        }
      },
      1);
}

// A better incumbent from the one the seed found: every position in turn takes
// the place of each corner of the incumbent's triple, while that raises the
// count. Where the far-out positions all lie on one circle, so does every
// circle of their triples, and an incumbent from them may leave the layers
// nothing to rule out. Only speed depends on it.
void ClimbIncumbent(const Search& search) {
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    const std::optional<BestCircle> start = search.incumbent.Result();
    if (!start) return;
    for (std::size_t corner = 0; corner < 3; ++corner) {
      const BestCircle best = *search.incumbent.Result();
      const std::array<std::int32_t, 3> corners{best.i, best.j, best.k};
      ParallelLoop(
          search.positions.size(),
          [&](std::size_t q) {
            std::array<std::int32_t, 3> t = corners;
            t[corner] = search.positions.FirstIndex(static_cast<std::int32_t>(q));
            std::sort(t.begin(), t.end());
            if (t[0] != t[1] && t[1] != t[2]) search.Evaluate(t[0], t[1], t[2]);
          },
          64);
    }
    if (search.incumbent.Result()->count == start->count) return;
  }
}

}  // namespace bestcircle::fast
