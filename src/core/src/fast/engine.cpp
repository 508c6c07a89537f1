#include "fast/engine.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "fast/axis_lines.h"
#include "fast/count.h"
#include "fast/direction_fan.h"
#include "fast/error_model.h"
#include "fast/incumbent.h"
#include "fast/ladder.h"
#include "fast/parallel_loop.h"
#include "fast/screen.h"
#include "fast/steep_pairs.h"
#include "fast/stop_check.h"
#include "fast/strip_grid.h"
#include "fast/tame_thirds.h"
#include "fast/work_order.h"

// What makes skipping a triple safe. The search must return exactly what the
// reference returns: the largest count, then the lexicographically first
// index triple. So every triple that could still win is evaluated with the
// circle routine and counted exactly; a triple is skipped only when
//  (I1) an index triple realising the same ordered positions with smaller
//       indices exists: it has the same circle and the same count and wins
//       the tie (first occurrences only, in the pair loop and the third
//       corners alike);
//  (I2) its count cannot reach the bar: the incumbent's count for triples
//       that come before it, one more for those after, and nothing above
//       n - 3 (the incumbent only ever improves, so a bar once missed stays
//       missed);
//  (I3) one of its corners lies deeper than that corner's margin inside
//       enough convex layers: then more than n - 1 - c0 points lie beyond the
//       circle through that corner by more than the margin, and the error
//       model says such points are never counted inside, so at most c0 - 1
//       of the others are;
//  (I4) the margins of (I3) are those of the triple's class: a tame triple
//       (|D*| >= kTameShare |a| S) is bounded with its pair's own bisector
//       amplification; a thin one has its third corner in the pair's strip,
//       which the grid walk or the fan of the first corner's lines covers,
//       and its first two corners are bounded as for any triple with a
//       circle, separately for steep pairs.
//  (I5) where the layers rule nothing out, two of its corners lie on one
//       row or column, and more than n - 3 - c0 points of that line lie
//       beyond them by more than the rounding reaches (axis_lines.cpp).
// Where the layers rule nothing out (small or degenerate sets), every other
// triple is evaluated: that pass is exact by (I1), (I2) and (I5).
namespace bestcircle::fast {
namespace {

// Below this many positions every triple is cheaper than the layers.
constexpr std::size_t kRestrictFrom = 48;

struct Search {
  const Positions& positions;
  const Screen& screen;
  Incumbent& incumbent;

  std::int32_t PositionOf(std::int32_t t) const { return positions.PositionOf(t); }
  const TRealPoint& Point(std::int32_t t) const { return positions.PointOf(t); }
  std::int32_t Previous(std::int32_t t) const { return positions.Previous(t); }

  // Evaluates one triple exactly and offers it if it reaches the bar.
  void Evaluate(std::int32_t i, std::int32_t j, std::int32_t k) const {
    Evaluate(i, j, k, PositionOf(k), Point(k));
  }
  // The same, with the third corner's position and coordinates at hand: the
  // passes that find third corners by position read them in sequence, where
  // looking them up by index would read memory all over the points.
  void Evaluate(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t qk,
                const TRealPoint& p3) const {
    const std::int32_t need = incumbent.Need(i);
    const auto n = static_cast<std::int32_t>(positions.point_count());
    if (need > n - 3) return;
    const TRealPoint &p1 = Point(i), &p2 = Point(j);
    // The last few positions that ruled out a circle on this thread: nearby
    // circles tend to lose to the same points. Only speed depends on them.
    thread_local std::array<std::int32_t, 4> hints{-1, -1, -1, -1};
    thread_local std::size_t next_hint = 0;
    if (screen.CertainlyBelow(p1, p2, p3, PositionOf(i), PositionOf(j), qk, need, hints)) {
      return;
    }
    const auto circle = CircleThrough(p1, p2, p3);
    if (!circle) return;
    std::int32_t outside = -1;
    const std::int32_t count =
        CountInsideAtLeast(positions, n, *circle, {p1, p2, p3}, need, &outside);
    if (count >= need) {
      incumbent.Offer({i, j, k, count, *circle});
    } else if (outside >= 0) {
      hints[next_hint++ % hints.size()] = outside;
    }
  }
};

std::vector<std::int32_t> FirstOccurrences(const Positions& positions,
                                           const std::vector<std::int32_t>& indices) {
  std::vector<std::int32_t> out;
  for (const std::int32_t t : indices) {
    if (positions.Previous(t) < 0) out.push_back(t);
  }
  return out;
}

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
  tbb::parallel_for(std::size_t{0}, s, [&](std::size_t a) {
    for (std::size_t b = a + 1; b < s; ++b) {
      for (std::size_t c = b + 1; c < s; ++c) search.Evaluate(seeds[a], seeds[b], seeds[c]);
    }
  });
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

// Where the rows and columns rule out most pairs, a pair costs a few lookups.
constexpr std::size_t kCheapPairBlock = 1024;

// Every triple, for the sets the layers cannot help with, but those that two
// corners on a ruled row or column rule out.
void ExhaustivePass(const Search& search, const std::vector<std::int32_t>& all,
                    const AxisLines* lines = nullptr) {
  if (!lines || !lines->Any()) {
    ForEachPair(search.positions, FirstOccurrences(search.positions, all), all, search.incumbent,
                [&](std::int32_t i, std::int32_t j) {
                  search.positions.ForEachFirstAfter(
                      all, j, [&](std::int32_t k) { search.Evaluate(i, j, k); });
                });
    return;
  }
  const auto pair = [&](std::int32_t i, std::int32_t j) {
    const std::int32_t qi = search.PositionOf(i), qj = search.PositionOf(j);
    if (lines->Dead(qi, qj)) return;
    const auto third = [&](std::int32_t w) { return !lines->Dead(qi, w) && !lines->Dead(qj, w); };
    if (!lines->Share(qi, qj) && lines->Cover(qi, qj)) {
      // Every third corner on a ruled line shares one with i or j: only
      // their partners there can be one, besides the loose positions. The
      // first index of a position after j is the one the tie order evaluates.
      for (const std::int32_t w : lines->Partners(qi)) {
        const std::int32_t k = search.positions.FirstIndexAfter(w, j);
        if (k >= 0 && third(w)) search.Evaluate(i, j, k);
      }
      for (const std::int32_t w : lines->Partners(qj)) {
        if (lines->IsPartner(qi, w)) continue;  // done above
        const std::int32_t k = search.positions.FirstIndexAfter(w, j);
        if (k >= 0 && third(w)) search.Evaluate(i, j, k);
      }
      for (const std::int32_t w : lines->Loose()) {
        const std::int32_t k = search.positions.FirstIndexAfter(w, j);
        if (k >= 0 && w != qi && w != qj) search.Evaluate(i, j, k);
      }
      return;
    }
    search.positions.ForEachFirstAfter(all, j, [&](std::int32_t k) {
      if (third(search.PositionOf(k))) search.Evaluate(i, j, k);
    });
  };
  // First corners that pair only with the ends of lines need no other
  // second corner. Which pairs run first changes no result.
  std::vector<std::int32_t> with_ends, with_all;
  for (const std::int32_t i : FirstOccurrences(search.positions, all)) {
    (lines->PairsOnlyWithEnds(search.PositionOf(i)) ? with_ends : with_all).push_back(i);
  }
  std::vector<std::int32_t> ends;  // the indices whose positions have partners
  for (const std::int32_t t : all) {
    if (!lines->Partners(search.PositionOf(t)).empty()) ends.push_back(t);
  }
  ForEachPair(search.positions, with_ends, ends, search.incumbent, pair, kCheapPairBlock);
  ForEachPair(search.positions, with_all, all, search.incumbent, pair, kCheapPairBlock);
}

// The tame triples: corners of each pair from the ladder at the pair's own
// margins.
void TamePass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid) {
  const double lambda = TameLambda();
  // The first two corners at the margins of every tame triple: the largest
  // bisector amplification of the set.
  const double widest = RoundUp(set.span / set.min_x_gap);
  const CornerBounds any = BoundsFor(set, {Bisector::kFirstPair, lambda, widest});
  const CornerBounds any_second =
      BoundsFor(set, {Bisector::kSecondPair, lambda, std::min(widest, 0x1p22)});
  const auto firsts =
      FirstOccurrences(search.positions, ladder.Indices(std::max(any.first, any_second.first)));
  const auto& seconds = ladder.Indices(std::max(any.second, any_second.second));
  const TameThirds thirds(search.positions, set, ladder, grid);
  ForEachPair(search.positions, firsts, seconds, search.incumbent,
              [&](std::int32_t i, std::int32_t j) {
                thirds.ForEach(i, j, [&](std::int32_t k, std::int32_t q, const TRealPoint& p3) {
                  search.Evaluate(i, j, k, q, p3);
                });
              });
}

// Thin means |D*| < kTameShare |a| S, that is |cross(a, b)| below half of
// it; the cross product in double is within 2^-48 |a| S of the exact one. So
// every third corner of a thin triple lies within this distance of the line
// through the first two, in units of S.
constexpr double kThinReach = kTameShare / 2 + 0x1p-47;

double StripHalfWidth(const SetFacts& set) {
  return RoundUp(set.span * kThinReach);
}

// Evaluates the triple of a pair and the position q, at (x, y), if q is near
// enough to the pair's line to make it thin (I4).
void EvaluateThinThird(const Search& search, const SetFacts& set, std::int32_t i, std::int32_t j,
                       std::int32_t q, double x, double y) {
  const TRealPoint &p1 = search.Point(i), &p2 = search.Point(j);
  const double ax = p2.X - p1.X, ay = p2.Y - p1.Y;
  const double chord = RoundUp(std::sqrt(ax * ax + ay * ay));
  const double cross_limit = RoundUp(chord * set.span * kThinReach);
  const double bx = x - p1.X;
  const double by = y - p1.Y;
  if (!(std::fabs(ax * by - bx * ay) <= cross_limit)) return;
  const std::int32_t k = search.positions.FirstIndexAfter(q, j);
  if (k >= 0) search.Evaluate(i, j, k, q, {x, y});
}

// Whether the first two corners share a position: then ax = ay = 0, so D = 0
// exactly and no triple of the pair has a circle.
bool OnePosition(const Search& search, std::int32_t i, std::int32_t j) {
  return search.PositionOf(i) == search.PositionOf(j);
}

// The thin triples of one pair: third corners from the strip grid near the
// line through the first two.
void EvaluateStrip(const Search& search, const SetFacts& set, const StripGrid& grid, std::int32_t i,
                   std::int32_t j) {
  if (OnePosition(search, i, j)) return;
  const std::int32_t q1 = search.PositionOf(i), q2 = search.PositionOf(j);
  grid.ForEachNearLine(search.Point(i), search.Point(j), StripHalfWidth(set),
                       [&](std::int32_t q, double x, double y) {
                         if (q != q1 && q != q2) EvaluateThinThird(search, set, i, j, q, x, y);
                       });
}

// The thin triples of one first corner and many second corners: every
// position is looked up in the fan of the pairs' lines, which costs a few
// steps a position instead of a strip walk a pair.
void EvaluateFan(const Search& search, const SetFacts& set, const DirectionFan& fan, std::int32_t i,
                 std::size_t q_begin, std::size_t q_end) {
  const TRealPoint& p1 = search.Point(i);
  const auto q1 = static_cast<std::size_t>(search.PositionOf(i));
  const double reach = StripHalfWidth(set);
  const Positions& positions = search.positions;
  for (std::size_t uq = q_begin; uq < q_end; ++uq) {
    if (uq % 256 == 0 && search.incumbent.Closed(i)) return;
    if (uq == q1) continue;
    const double x = positions.xy[uq].X, y = positions.xy[uq].Y;
    const auto q = static_cast<std::int32_t>(uq);
    fan.ForEachNear(x - p1.X, y - p1.Y, reach, [&](std::int32_t j) {
      if (search.PositionOf(j) != q) EvaluateThinThird(search, set, i, j, q, x, y);
    });
  }
}

// One first corner of the thin pass and its second corners.
struct ThinCorner {
  std::int32_t i;
  std::vector<std::int32_t> seconds;
  std::optional<DirectionFan> fan;  // when a fan is cheaper than the strip walks
};

// The second corners the pair loop gives a first corner: after it, the first
// index of their position after it, and at another position.
std::vector<std::int32_t> SecondsOf(const Search& search, std::int32_t i,
                                    const std::vector<std::int32_t>& seconds) {
  std::vector<std::int32_t> out;
  for (auto jt = std::upper_bound(seconds.begin(), seconds.end(), i); jt != seconds.end(); ++jt) {
    if (search.Previous(*jt) <= i && !OnePosition(search, i, *jt)) out.push_back(*jt);
  }
  return out;
}

// The thin triples of every first corner the margins allow, in waves of
// first corners in increasing order: the incumbent then soon closes off the
// rest, and a wave holds few fans at a time. Each first corner's pairs are
// walked in the strip grid, or, where that costs more, its positions are
// looked up in a fan of its pairs' lines.
void ThinFirstCorners(const Search& search, const SetFacts& set, const StripGrid& grid,
                      const std::vector<std::int32_t>& firsts,
                      const std::vector<std::int32_t>& seconds) {
  const std::size_t m = search.positions.size();
  // A strip walk visits about 11 sqrt(m) positions (a column of the grid
  // holds two cells of 32 in the strip); a fan, a few steps for each of the
  // m positions and a sort of its lines.
  const double walk_cost = 11 * std::sqrt(static_cast<double>(m));
  // The fan's bounds need finite differences of coordinates.
  const bool fans_work = std::isfinite(4 * StripHalfWidth(set)) && std::isfinite(4 * set.span);
  const auto workers = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
  constexpr std::size_t kBlock = 2048;  // positions, or pairs, of one work item
  constexpr std::size_t kWaveLines = std::size_t{1} << 21;

  std::size_t next = 0;
  while (next < firsts.size()) {
    // The next wave: open first corners, a few for each worker, while their
    // fans (some 30 bytes a line) hold no more lines than the positions or a
    // few dozen megabytes.
    std::vector<std::int32_t> wave;
    std::size_t lines = 0;
    const std::size_t line_budget = std::max(m, kWaveLines);
    for (; next < firsts.size() && wave.size() < 4 * workers && lines < line_budget; ++next) {
      if (search.incumbent.Closed(firsts[next])) continue;
      wave.push_back(firsts[next]);
      lines += static_cast<std::size_t>(
          seconds.end() - std::upper_bound(seconds.begin(), seconds.end(), firsts[next]));
    }
    if (wave.empty()) break;
    std::vector<ThinCorner> corners(wave.size());
    const std::stop_token* const stop = CurrentStop();
    tbb::parallel_for(std::size_t{0}, wave.size(), [&](std::size_t w) {
      const StopScope scope(stop);
      ThinCorner& corner = corners[w];
      corner.i = wave[w];
      corner.seconds = SecondsOf(search, corner.i, seconds);
      const double fan_cost = static_cast<double>(m);
      if (!fans_work || static_cast<double>(corner.seconds.size()) * walk_cost < fan_cost) return;
      const TRealPoint& p1 = search.Point(corner.i);
      std::vector<double> xs, ys;
      for (const std::int32_t j : corner.seconds) {
        xs.push_back(search.Point(j).X - p1.X);
        ys.push_back(search.Point(j).Y - p1.Y);
      }
      corner.fan.emplace(xs, ys, corner.seconds);
    });
    // Work items: blocks of positions for a fan, blocks of pairs otherwise.
    std::vector<std::size_t> item_end(corners.size());
    std::size_t items = 0;
    for (std::size_t w = 0; w < corners.size(); ++w) {
      const std::size_t units = corners[w].fan ? m : corners[w].seconds.size();
      items += (units + kBlock - 1) / kBlock;
      item_end[w] = items;
    }
    tbb::parallel_for(std::size_t{0}, items, [&](std::size_t item) {
      const StopScope scope(stop);
      const auto w = static_cast<std::size_t>(
          std::upper_bound(item_end.begin(), item_end.end(), item) - item_end.begin());
      const ThinCorner& corner = corners[w];
      if (search.incumbent.Closed(corner.i)) return;
      const std::size_t begin = (item - (w == 0 ? 0 : item_end[w - 1])) * kBlock;
      if (corner.fan) {
        EvaluateFan(search, set, *corner.fan, corner.i, begin, std::min(m, begin + kBlock));
        return;
      }
      const std::size_t end = std::min(corner.seconds.size(), begin + kBlock);
      for (std::size_t t = begin; t < end && !search.incumbent.Closed(corner.i); ++t) {
        EvaluateStrip(search, set, grid, corner.i, corner.seconds[t]);
      }
    });
  }
}

// The thin triples of steep pairs: (|dx| + |dy|) / |dx| > kSteepAmplification,
// so 0 < |dx| < sqrt(2) S / kSteepAmplification. Their corners were allowed
// in the thin pass only if they pass the smaller margins, so each is checked
// here against its own.
void SteepPairs(const Search& search, const SetFacts& set, const Ladder& ladder,
                const StripGrid& grid, double lambda) {
  const Positions& positions = search.positions;
  ForEachSteepPair(positions, set, ladder, grid, lambda,
                   [&](std::int32_t first, std::int32_t second) {
                     const std::int32_t i = positions.FirstIndex(first);
                     if (search.incumbent.Closed(i)) return;
                     const std::int32_t j = positions.FirstIndexAfter(second, i);
                     if (j >= 0) EvaluateStrip(search, set, grid, i, j);
                   });
}

// The thin triples: any first two corners the margins of every triple with a
// circle allow, and the third in the strip along them. Pairs whose bisector
// amplification exceeds kSteepAmplification get their own margins.
void ThinPass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid) {
  const double lambda = AnyLambda(set);
  const double widest = RoundUp(set.span / set.min_x_gap);
  const CornerBounds level = BoundsFor(set, {Bisector::kFirstPair, lambda, kSteepAmplification});
  const CornerBounds level_second = BoundsFor(set, {Bisector::kSecondPair, lambda, widest});
  const double first_margin = std::max(level.first, level_second.first);
  const double second_margin = std::max(level.second, level_second.second);
  ThinFirstCorners(search, set, grid,
                   FirstOccurrences(search.positions, ladder.Indices(first_margin)),
                   ladder.Indices(second_margin));

  SteepPairs(search, set, ladder, grid, lambda);
}

}  // namespace

std::optional<BestCircle> SearchTriples(const Positions& positions) {
  const std::size_t n = positions.point_count();
  if (n < 3) return std::nullopt;
  Incumbent incumbent(static_cast<std::int32_t>(n));
  const SetFacts set = StudySet(positions);
  const Screen screen(positions, set, static_cast<std::int32_t>(n));
  const Search search{positions, screen, incumbent};
  SeedIncumbent(search);

  if (positions.size() < kRestrictFrom) {
    std::vector<std::int32_t> all(n);
    for (std::size_t t = 0; t < n; ++t) all[t] = static_cast<std::int32_t>(t);
    ExhaustivePass(search, all);
    return incumbent.Result();
  }

  // With the incumbent's count c0, a corner of a triple that can still win
  // has at most n - 1 - c0 points beyond it at its margin (I3).
  const auto beyond = [&] {
    return std::int64_t{static_cast<std::int32_t>(n)} - 1 - std::max(0, incumbent.Need(0));
  };
  const CornerBounds smallest = BoundsFor(set, {Bisector::kFirstPair, TameLambda(), 1});
  std::optional<Ladder> ladder_at_seed;
  ladder_at_seed.emplace(positions, smallest.first, beyond());
  if (!ladder_at_seed->Useful()) {
    const std::int32_t seeded = incumbent.Need(0);
    ClimbIncumbent(search);
    if (incumbent.Need(0) != seeded) {
      ladder_at_seed.reset();
      ladder_at_seed.emplace(positions, smallest.first, beyond());
    }
  }
  const Ladder& ladder = *ladder_at_seed;
  if (!ladder.Useful()) {
    // A triple with more than n - 3 - c0 of its other points outside has
    // fewer than c0 inside (I5).
    const AxisLines lines(positions, set, beyond() - 2);
    ExhaustivePass(search, ladder.All(), &lines);
    return incumbent.Result();
  }
  const StripGrid grid(positions);
  TamePass(search, set, ladder, grid);
  ThinPass(search, set, ladder, grid);
  return incumbent.Result();
}

}  // namespace bestcircle::fast
