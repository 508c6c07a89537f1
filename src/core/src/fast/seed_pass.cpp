#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bestcircle/circle.h"
#include "fast/extremes.h"
#include "fast/parallel_loop.h"
#include "fast/passes.h"

namespace bestcircle::fast {
namespace {

struct Seed {
  std::size_t sampled;
  std::array<std::int32_t, 3> t;
};

// The triples of `seeds` (first indices, increasing), the likeliest first,
// without those whose circles hold little: a low incumbent leaves every
// screen and count a long way to go (on a parabola, whose far-out positions
// sit at its two ends, the seeds took seconds at 10^6 points), so each
// triple's circle first counts a sample of the positions, in double
// precision. Only speed depends on that.
std::vector<Seed> LikelyTriples(const Search& search, const std::vector<std::int32_t>& seeds) {
  constexpr std::size_t kSample = 256, kSampleFrom = 1 << 14;
  const Positions& positions = search.positions;
  const std::size_t s = seeds.size();
  std::vector<Seed> triples;
  for (std::size_t a = 0; a < s; ++a) {
    for (std::size_t b = a + 1; b < s; ++b) {
      for (std::size_t c = b + 1; c < s; ++c) {
        triples.push_back({0, {seeds[a], seeds[b], seeds[c]}});
      }
    }
  }
  const std::size_t step = std::max<std::size_t>(1, positions.size() / kSample);
  const std::size_t sampled_of_all = (positions.size() + step - 1) / step;
  // Among few positions every count is quick: every triple, in its order.
  if (positions.size() < kSampleFrom) {
    for (Seed& seed : triples) seed.sampled = sampled_of_all;
    return triples;
  }
  ParallelLoop(
      triples.size(),
      [&](std::size_t t) {
        const auto& [i, j, k] = triples[t].t;
        const std::optional<Circle> circle =
            CircleThrough(search.Point(i), search.Point(j), search.Point(k));
        if (!circle) return;
        std::size_t inside = 0;
        for (std::size_t q = 0; q < positions.size(); q += step) {
          const double dx = positions.xy[q].X - circle->Xc, dy = positions.xy[q].Y - circle->Yc;
          inside += dx * dx + dy * dy < circle->R * circle->R;
        }
        triples[t].sampled = inside;
      },
      16);
  std::stable_sort(triples.begin(), triples.end(),
                   [](const Seed& x, const Seed& y) { return x.sampled > y.sampled; });
  // A circle that holds less than a quarter of the sample would rule out
  // nothing as the incumbent, and proving that it holds few costs a whole
  // count; the likeliest is kept in any case.
  const auto likely =
      std::partition_point(triples.begin(), triples.end(),
                           [&](const Seed& x) { return 4 * x.sampled >= sampled_of_all; }) -
      triples.begin();
  triples.resize(std::max<std::size_t>(std::min<std::size_t>(1, triples.size()),
                                       static_cast<std::size_t>(likely)));
  return triples;
}

// Evaluates triples[from, end) on every worker.
void EvaluateSeeds(const Search& search, const std::vector<Seed>& triples, std::size_t from) {
  if (from >= triples.size()) return;
  ParallelLoop(
      triples.size() - from,
      [&](std::size_t t) {
        const auto& [i, j, k] = triples[from + t].t;
        search.Evaluate(i, j, k);
      },
      1);
}

}  // namespace

// A first incumbent from far-out positions, which in most sets already holds
// the winning count and lets the passes stop early: the first indices of the
// farthest ones (position ids run far-out first), the likeliest triple first.
// Far from the centre alone, they can all lie at the two ends of one long
// diagonal (two long lines), where every circle through three leaves half of
// a line out: where that triple leaves out more than a quarter of the points,
// the positions farthest out in eight directions are tried before the rest.
void SeedIncumbent(const Search& search) {
  constexpr std::int32_t kSeedPositions = 24;
  const Positions& positions = search.positions;
  std::vector<std::int32_t> seeds;
  for (std::size_t q = 0; q < positions.size() && q < std::size_t{kSeedPositions}; ++q) {
    seeds.push_back(positions.FirstIndex(static_cast<std::int32_t>(q)));
  }
  std::sort(seeds.begin(), seeds.end());
  const std::vector<Seed> far_out = LikelyTriples(search, seeds);
  if (far_out.empty()) return;
  search.Evaluate(far_out[0].t[0], far_out[0].t[1], far_out[0].t[2]);
  const std::optional<BestCircle> best = search.incumbent.Result();
  const auto n = static_cast<std::int64_t>(positions.point_count());
  if (!best || 4 * (n - 3 - best->count) > n) {
    seeds.clear();
    // The positions farthest out along X, Y and the two diagonals, both ways.
    const auto extremes = MostExtreme(positions.size(), [&](std::size_t q) {
      return std::pair{positions.xy[q].X, positions.xy[q].Y};
    });
    for (const std::size_t q : extremes) {
      seeds.push_back(positions.FirstIndex(static_cast<std::int32_t>(q)));
    }
    std::sort(seeds.begin(), seeds.end());
    seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
    EvaluateSeeds(search, LikelyTriples(search, seeds), 0);
  }
  EvaluateSeeds(search, far_out, 1);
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
