#include "fast/steep_pairs.h"

#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "fast/amplification_levels.h"
#include "fast/layers.h"
#include "fast/parallel_loop.h"
#include "fast/stop_check.h"

namespace bestcircle::fast {

namespace {
constexpr double kSteepPrescreen = kSteepAmplification / 2;
static_assert((1 + kSteepPrescreen) * (1 + 0x1p-40) < kSteepAmplification);
}  // namespace

void ForEachSteepPair(const Positions& positions, const SetFacts& set, const Ladder& ladder,
                      const StripGrid& grid, double lambda,
                      const std::function<void(std::int32_t first, std::int32_t second)>& visit) {
  const AmplificationLevels own_levels(set, lambda, [&](int rung) { return ladder.Margin(rung); });
  // The pairs whose amplification is above `levelled` have no level for
  // some corner, and |dx| < sqrt(2) S / levelled.
  const double levelled = own_levels.LevelledUpTo();
  const auto levels_of = [&](std::int32_t q) { return ladder.LevelsAllowing(q); };
  // Visits the pair (a, b), a.X <= b.X, in either order of its corners, if it
  // is steep and has levels for both corners or not, as `wide` says: each
  // steep pair is one tier's.
  const auto pair = [&](std::int32_t qa, const TRealPoint& a, std::int32_t qb, const TRealPoint& b,
                        bool wide) {
    const double dx = b.X - a.X;
    // |dy| <= kSteepAmplification / 2 |dx| makes the amplification at most
    // (1 + kSteepAmplification / 2) (1 + 2^-45), rounding included, so not
    // steep; checked first since it needs no division.
    if (dx == 0 || std::fabs(b.Y - a.Y) <= dx * kSteepPrescreen) return;
    // The same for either order of the pair.
    const double amplification = Amplification(a, b);
    if (!(amplification > kSteepAmplification)) return;
    // The corners at the margins of this amplification.
    const int first_level = own_levels.First(amplification);
    const int second_level = own_levels.Second(amplification);
    if ((first_level < 0 || second_level < 0) != wide) return;
    for (const auto& [first, second] : {std::pair{qa, qb}, std::pair{qb, qa}}) {
      if (CandidateLevels::Allows(levels_of(first), first_level) &&
          CandidateLevels::Allows(levels_of(second), second_level)) {
        visit(first, second);
      }
    }
  };
  // Every pair of `ids` (sorted by X, then id) no farther apart in X than
  // `window`.
  const std::stop_token* const stop = CurrentStop();
  const auto pairs_within = [&](const auto& ids, double window, bool wide) {
    tbb::parallel_for(std::size_t{0}, ids.size(), [&](std::size_t s) {
      const StopScope scope(stop);
      const auto qa = static_cast<std::int32_t>(ids[s]);
      const TRealPoint& a = positions.xy[static_cast<std::size_t>(qa)];
      for (std::size_t t = s + 1; t < ids.size(); ++t) {
        const auto qb = static_cast<std::int32_t>(ids[t]);
        const TRealPoint& b = positions.xy[static_cast<std::size_t>(qb)];
        if (b.X - a.X > window) break;
        pair(qa, a, qb, b, wide);
      }
    });
  };
  const auto by_x = [&](std::int32_t p, std::int32_t r) {
    const double px = positions.xy[static_cast<std::size_t>(p)].X;
    const double rx = positions.xy[static_cast<std::size_t>(r)].X;
    return px < rx || (px == rx && p < r);
  };
  const double window = RoundUp(2 * set.span / kSteepAmplification);

  std::vector<std::int32_t> narrow;
  for (std::size_t q = 0; q < positions.size(); ++q) {
    const auto id = static_cast<std::int32_t>(q);
    if (CandidateLevels::Allows(levels_of(id), CandidateLevels::kLevels - 1)) narrow.push_back(id);
  }
  tbb::parallel_sort(narrow.begin(), narrow.end(), by_x);
  pairs_within(narrow, window, false);
  std::vector<std::int32_t>().swap(narrow);

  if (!(levelled < kInfinity)) return;
  // The amplification is within 1 + 2^-50 of (|dx| + |dy|) / |dx|, at most
  // sqrt(2) S / |dx|; twice that covers the rounding of dx.
  const double wide_window = std::min(window, RoundUp(4 * set.span / levelled));
  // Every pair with distinct X is at least min_x_gap apart in X, rounding
  // included: most sets have no pair that steep.
  if (wide_window < set.min_x_gap) return;
  if (!(4 * wide_window <= grid.ColumnWidth())) {
    FillLater<std::int32_t> every(positions.size());
    ParallelLoop(positions.size(), [&](std::size_t q) { every[q] = static_cast<std::int32_t>(q); });
    tbb::parallel_sort(every.begin(), every.end(), by_x);
    pairs_within(every, wide_window, true);
    return;
  }
  // Pairs that close in X share a column of the strip grid or lie in
  // neighbouring ones, the left-hand corner in the left-hand column. Each
  // column is sorted once, by X with the coordinate beside each id, and
  // joined by the few positions of the next one within the window of its
  // right-hand edge: sorting each column with the whole of the next took
  // twice the work, through the ids.
  tbb::parallel_for(std::size_t{0}, grid.Columns(), [&](std::size_t c) {
    const StopScope scope(stop);
    struct Placed {
      double x;
      std::int32_t q;
      bool operator<(const Placed& o) const { return x < o.x || (x == o.x && q < o.q); }
    };
    std::vector<Placed> band;
    double right = -kInfinity;
    grid.ForEachInColumn(c, [&](std::int32_t q) {
      const double x = positions.xy[static_cast<std::size_t>(q)].X;
      band.push_back({x, q});
      right = std::max(right, x);
    });
    const std::size_t own = band.size();
    if (c + 1 < grid.Columns()) {
      grid.ForEachInColumn(c + 1, [&](std::int32_t q) {
        const double x = positions.xy[static_cast<std::size_t>(q)].X;
        if (x - right <= wide_window) band.push_back({x, q});
      });
    }
    // Every position of the next column lies at or right of this one's.
    std::sort(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(own));
    std::sort(band.begin() + static_cast<std::ptrdiff_t>(own), band.end());
    for (std::size_t s = 0; s < own; ++s) {
      const TRealPoint& a = positions.xy[static_cast<std::size_t>(band[s].q)];
      for (std::size_t t = s + 1; t < band.size(); ++t) {
        if (band[t].x - band[s].x > wide_window) break;
        pair(band[s].q, a, band[t].q, positions.xy[static_cast<std::size_t>(band[t].q)], true);
      }
    }
  });
}

}  // namespace bestcircle::fast
