#include "fast/steep_pairs.h"

#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cmath>
#include <numeric>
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

  // The positions the widest level allows, listed by the ladder where it
  // rules some out.
  constexpr int kWidest = CandidateLevels::kLevels - 1;
  std::vector<std::int32_t> narrow;
  if (ladder.Restricts(kWidest)) {
    narrow = ladder.PositionsAt(kWidest);
  } else {
    narrow.resize(positions.size());
    std::iota(narrow.begin(), narrow.end(), 0);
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
  if (wide_window < set.close_x_below) {
    // Both X of every pair that close are among the set's few close ones:
    // one pass over the positions, in order, finds them, with a bit a
    // stretch of X as a filter before each search in the list.
    const std::vector<double>& listed = set.close_x;
    if (listed.empty()) return;
    const double lo = listed.front(), hi = listed.back();
    constexpr std::size_t kStretches = std::size_t{1} << 20;
    const double per = static_cast<double>(kStretches) / (hi - lo);
    const double scale = std::isfinite(per) ? per : 0;
    const auto stretch = [&](double x) {
      const double at = (x - lo) * scale;
      return at >= 1 ? std::min(kStretches - 1, static_cast<std::size_t>(std::min(at, 0x1p40)))
                     : std::size_t{0};
    };
    std::vector<std::uint64_t> marked(kStretches / 64, 0);
    for (const double x : listed) marked[stretch(x) / 64] |= std::uint64_t{1} << (stretch(x) % 64);
    const auto is_close = [&](double x) {
      if (!(x >= lo && x <= hi)) return false;
      const std::size_t at = stretch(x);
      return (marked[at / 64] >> (at % 64) & 1) != 0 &&
             std::binary_search(listed.begin(), listed.end(), x);
    };
    constexpr std::size_t kStretch = std::size_t{1} << 16;
    std::vector<std::vector<std::int32_t>> found((positions.size() + kStretch - 1) / kStretch);
    ParallelLoop(
        found.size(),
        [&](std::size_t piece) {
          for (std::size_t q = piece * kStretch;
               q < std::min(positions.size(), (piece + 1) * kStretch); ++q) {
            if (is_close(positions.xy[q].X)) found[piece].push_back(static_cast<std::int32_t>(q));
          }
        },
        1);
    std::vector<std::int32_t> close;
    for (const auto& piece : found) close.insert(close.end(), piece.begin(), piece.end());
    std::sort(close.begin(), close.end(), by_x);
    pairs_within(close, wide_window, true);
    return;
  }
  if (!(4 * wide_window <= grid.ColumnWidth())) {
    FillLater<std::int32_t> every(positions.size());
    ParallelLoop(positions.size(), [&](std::size_t q) { every[q] = static_cast<std::int32_t>(q); });
    tbb::parallel_sort(every.begin(), every.end(), by_x);
    pairs_within(every, wide_window, true);
    return;
  }
  // Pairs that close in X share a column of the strip grid or lie in
  // neighbouring ones, the left-hand corner in the left-hand column. Each
  // column is sorted once, by X with the coordinate beside each id, and its
  // ends within the window are kept for the pairs across its edges: a
  // position's coordinates are read once, out of order, where sorting each
  // column with the whole of the next read them twice, through the ids.
  struct Placed {
    double x;
    std::int32_t q;
    bool operator<(const Placed& o) const { return x < o.x || (x == o.x && q < o.q); }
  };
  const auto at = [&](const Placed& p) -> const TRealPoint& {
    return positions.xy[static_cast<std::size_t>(p.q)];
  };
  std::vector<std::vector<Placed>> heads(grid.Columns()), tails(grid.Columns());
  tbb::parallel_for(std::size_t{0}, grid.Columns(), [&](std::size_t c) {
    const StopScope scope(stop);
    std::vector<Placed> band;
    grid.ForEachInColumn(c, [&](std::int32_t q) {
      band.push_back({positions.xy[static_cast<std::size_t>(q)].X, q});
    });
    if (band.empty()) return;
    std::sort(band.begin(), band.end());
    for (std::size_t s = 0; s < band.size(); ++s) {
      for (std::size_t t = s + 1; t < band.size() && !(band[t].x - band[s].x > wide_window); ++t) {
        pair(band[s].q, at(band[s]), band[t].q, at(band[t]), true);
      }
    }
    // Every position of the next column lies at or right of this one's
    // right-hand end, so a partner there is within the window of it too.
    std::size_t head = 1, tail = band.size() - 1;
    while (head < band.size() && !(band[head].x - band.front().x > wide_window)) ++head;
    while (tail > 0 && !(band.back().x - band[tail - 1].x > wide_window)) --tail;
    heads[c].assign(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(head));
    tails[c].assign(band.begin() + static_cast<std::ptrdiff_t>(tail), band.end());
  });
  tbb::parallel_for(std::size_t{1}, grid.Columns(), [&](std::size_t c) {
    const StopScope scope(stop);
    for (const Placed& a : tails[c - 1]) {
      for (const Placed& b : heads[c]) {
        if (b.x - a.x > wide_window) break;
        pair(a.q, at(a), b.q, at(b), true);
      }
    }
  });
}

}  // namespace bestcircle::fast
