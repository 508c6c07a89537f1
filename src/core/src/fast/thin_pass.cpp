#include <tbb/task_arena.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fast/direction_fan.h"
#include "fast/hull_witnesses.h"
#include "fast/parallel_loop.h"
#include "fast/passes.h"
#include "fast/pencil_cover.h"
#include "fast/steep_pairs.h"

namespace bestcircle::fast {
namespace {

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

// A pair is judged by its pencil only where its strip walk takes longer:
// a judgement and its witnesses' triples cost about as much as a walk past
// a thousand positions (two-digit proposals, 10^4 positions, took 1.7 times
// as long in the thin pass with every pair judged).
constexpr double kJudgedFromWalk = 4096;

// Where every triple left must hold every other point (the incumbent
// does), a pair whose circles of every lambda a few vertices of the
// outermost layer rule out has no triple to try but its witnesses', which
// are tried here.
class PencilJudge {
 public:
  PencilJudge(const Search& search, const SetFacts& set, const Ladder& ladder)
      : search_(search),
        cover_(set, AnyLambda()),
        witnesses_(search.positions, ladder.OuterChain()) {}

  bool RulesOutPair(std::int32_t i, std::int32_t j) const {
    const TRealPoint &p1 = search_.Point(i), &p2 = search_.Point(j);
    PencilCover::Pair pair(p1, p2);
    if (witnesses_.Judge(cover_, pair, search_.PositionOf(i), search_.PositionOf(j)).from <
        kInfinity) {
      return false;
    }
    EvaluateWitnesses(search_, pair, i, j);
    return true;
  }

 private:
  const Search& search_;
  const PencilCover cover_;
  const HullWitnesses witnesses_;
};

// The thin triples of one first corner and many second corners: every
// position that may be a third corner (those `thirds` lists, or every one
// where it is empty; the stretch [begin, end) of them) is looked up in the fan
// of the pairs' lines, which costs a few steps a position instead of a strip
// walk a pair.
void EvaluateFan(const Search& search, const SetFacts& set, const DirectionFan& fan, std::int32_t i,
                 std::span<const std::int32_t> thirds, std::size_t begin, std::size_t end) {
  const TRealPoint& p1 = search.Point(i);
  const auto q1 = static_cast<std::size_t>(search.PositionOf(i));
  const double reach = StripHalfWidth(set);
  const Positions& positions = search.positions;
  for (std::size_t t = begin; t < end; ++t) {
    if (t % 256 == 0 && search.incumbent.Closed(i)) return;
    const std::size_t uq = thirds.empty() ? t : static_cast<std::size_t>(thirds[t]);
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
                      const std::vector<std::int32_t>& seconds,
                      std::span<const std::int32_t> thirds, const PencilJudge* judge) {
  // The positions a fan looks up.
  const std::size_t m = thirds.empty() ? search.positions.size() : thirds.size();
  // A strip walk visits StripWalkCost(m) positions; a fan, a few steps for
  // each of the m positions and a sort of its lines.
  const double walk_cost = StripWalkCost(m);
  // The fan's bounds need finite differences of coordinates.
  const bool fans_work = std::isfinite(4 * StripHalfWidth(set)) && std::isfinite(4 * set.span);
  const auto workers = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
  constexpr std::size_t kBlock = 2048;  // positions, or pairs, of one work item
  constexpr std::size_t kWaveLines = std::size_t{1} << 21;

  std::size_t next = 0;
  while (next < firsts.size()) {
    // The next wave: open first corners, a few for each worker, while their
    // fans (36 to 60 bytes a line: its angle, its tag, 4 to 8 buckets and 1
    // to 2 words of the bitmap) hold no more lines than the positions or a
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
    ParallelLoop(
        wave.size(),
        [&](std::size_t w) {
          ThinCorner& corner = corners[w];
          corner.i = wave[w];
          corner.seconds = SecondsOf(search, corner.i, seconds);
          if (judge != nullptr) {
            std::erase_if(corner.seconds,
                          [&](std::int32_t j) { return judge->RulesOutPair(corner.i, j); });
          }
          const double fan_cost = static_cast<double>(m);
          if (!fans_work || static_cast<double>(corner.seconds.size()) * walk_cost < fan_cost)
            return;
          const TRealPoint& p1 = search.Point(corner.i);
          std::vector<double> xs, ys;
          for (const std::int32_t j : corner.seconds) {
            xs.push_back(search.Point(j).X - p1.X);
            ys.push_back(search.Point(j).Y - p1.Y);
          }
          corner.fan.emplace(xs, ys, corner.seconds);
        },
        1);
    // Work items: blocks of positions for a fan, blocks of pairs otherwise.
    std::vector<std::size_t> item_end(corners.size());
    std::size_t items = 0;
    for (std::size_t w = 0; w < corners.size(); ++w) {
      const std::size_t units = corners[w].fan ? m : corners[w].seconds.size();
      items += (units + kBlock - 1) / kBlock;
      item_end[w] = items;
    }
    ParallelLoop(
        items,
        [&](std::size_t item) {
          const auto w = static_cast<std::size_t>(
              std::upper_bound(item_end.begin(), item_end.end(), item) - item_end.begin());
          const ThinCorner& corner = corners[w];
          if (search.incumbent.Closed(corner.i)) return;
          const std::size_t begin = (item - (w == 0 ? 0 : item_end[w - 1])) * kBlock;
          if (corner.fan) {
            EvaluateFan(search, set, *corner.fan, corner.i, thirds, begin,
                        std::min(m, begin + kBlock));
            return;
          }
          const std::size_t end = std::min(corner.seconds.size(), begin + kBlock);
          for (std::size_t t = begin; t < end && !search.incumbent.Closed(corner.i); ++t) {
            EvaluateStrip(search, set, grid, corner.i, corner.seconds[t]);
          }
        },
        1);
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

// The margins of the thin pass's first, second and third corners, for pairs
// that are not steep.
std::array<double, 3> ThinCornerMargins(const SetFacts& set) {
  const double lambda = AnyLambda();
  const double widest = RoundUp(set.span / set.min_x_gap);
  const CornerBounds level = BoundsFor(
      set, {Bisector::kFirstPair, lambda, std::min(kSteepAmplification, WidestAmplification(set))});
  const CornerBounds level_second = BoundsFor(set, {Bisector::kSecondPair, lambda, widest});
  return {std::max(level.first, level_second.first), std::max(level.second, level_second.second),
          std::max(level.third, level_second.third)};
}

}  // namespace

std::size_t ThinFirstCornerCount(const SetFacts& set, const Ladder& ladder) {
  return ladder.Indices(ThinCornerMargins(set)[0]).size();
}

// The thin triples: any first two corners the margins of every triple with a
// circle allow, and the third in the strip along them. Pairs whose bisector
// amplification exceeds kSteepAmplification get their own margins.
void ThinPass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid) {
  const std::array<double, 3> margins = ThinCornerMargins(set);
  // The third corners a fan looks up: those the third corners' margin
  // allows, or every position.
  const int third_level = ladder.Level(margins[2]);
  std::span<const std::int32_t> thirds;
  if (ladder.Restricts(third_level)) thirds = ladder.PositionsAt(third_level);
  const auto firsts = FirstOccurrences(search.positions, ladder.Indices(margins[0]));
  // The bar only rises: where the first corner's triples must hold every
  // other point, so must every later one's.
  const auto n = static_cast<std::int32_t>(search.positions.point_count());
  std::optional<PencilJudge> judge;
  if (!firsts.empty() && search.incumbent.Need(firsts.front()) >= n - 3 &&
      ladder.OuterChain().size() >= 3 && StripWalkCost(search.positions.size()) > kJudgedFromWalk) {
    judge.emplace(search, set, ladder);
  }
  ThinFirstCorners(search, set, grid, firsts, ladder.Indices(margins[1]), thirds,
                   judge ? &*judge : nullptr);

  SteepPairs(search, set, ladder, grid, AnyLambda());
}

}  // namespace bestcircle::fast
