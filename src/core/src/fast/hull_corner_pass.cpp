#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "fast/corner_star.h"
#include "fast/hull_chain.h"
#include "fast/parallel_loop.h"
#include "fast/passes.h"
#include "fast/pencil_cover.h"

// Where every position lies on the hull, or nearly, no layer rules a corner
// out, and the winner usually holds every other point: its count is n - 3.
// Such a triple's first corner i sees all the others within a half-turn, and
// for each second corner j the star of i gives a witness on each side of the
// line from i to j that, wherever the circle's centre lies, is certainly
// outside it, unless the pair is an edge of the farthest-point triangulation
// or within rounding of one. So a first corner costs one sort and a few
// checks per position, and only the few pairs left uncovered try every third
// corner. Thin triples (third corner within kThinWindow of the line from i to
// j, as seen from i) have wide margins and are evaluated one by one: the star
// holds them next to j.
namespace bestcircle::fast {
namespace {

// The half-width of the thin windows, as an angle at the first corner.
constexpr double kThinWindow = 0x1p-16;
// The first corners tried before the pass leaves the set to the others, and
// the pairs of one first corner that may try every third corner.
constexpr int kMostFirstCorners = 8;
constexpr std::int64_t kMostUncoveredPairs = 64;

// Outside the windows the angle at the first corner is at least kThinWindow
// less the angles' error from its sine's zeros, so lambda* = 1 / (2 |sin|)
// is at most this; the routine's lambda is within 1 + 2^-44 of it.
double RegularLambda() {
  return RoundUp(1 / (2 * std::sin(kThinWindow - kNarrowerBy)) * (1 + 0x1p-30));
}

// Every triple with first corner i that could hold every other point, or
// false once too many pairs are left uncovered.
bool FirstCornerTriples(const Search& search, const PencilCover& cover, const CornerStar& star,
                        std::int32_t i) {
  const Positions& positions = search.positions;
  const TRealPoint& a = search.Point(i);
  std::atomic<std::int64_t> uncovered{0};
  std::atomic<bool> gave_up{false};
  const std::size_t m = star.ids.size();
  ParallelLoop(
      m,
      [&](std::size_t r) {
        if (gave_up.load(std::memory_order_relaxed) || search.incumbent.Closed(i)) return;
        const std::int32_t qj = star.ids[r];
        const std::int32_t j = positions.FirstIndex(qj);
        if (j <= i) return;
        const auto thirds = [&](double lo, double hi) {
          const auto [first, last] = star.Between(lo, hi);
          for (std::size_t s = first; s < last; ++s) {
            const std::int32_t qk = star.ids[s];
            const std::int32_t k = positions.FirstIndex(qk);
            if (k > j) search.Evaluate(i, j, k, qk, positions.xy[static_cast<std::size_t>(qk)]);
          }
        };
        const double angle = star.angle[r];
        constexpr double kHalfTurn = std::numbers::pi;
        thirds(angle - kThinWindow, angle + kThinWindow);
        thirds(angle + kHalfTurn - kThinWindow, angle + kHalfTurn + kThinWindow);
        thirds(angle - kHalfTurn - kThinWindow, angle - kHalfTurn + kThinWindow);
        const auto witness = [&](std::int32_t q) {
          return q < 0 || q == qj ? nullptr : &positions.xy[static_cast<std::size_t>(q)];
        };
        if (cover.RulesOut(a, positions.xy[static_cast<std::size_t>(qj)],
                           {witness(star.left[r]), witness(star.far_left[r])},
                           {witness(star.right[r]), witness(star.far_right[r])})) {
          return;
        }
        if (uncovered.fetch_add(1, std::memory_order_relaxed) >= kMostUncoveredPairs) {
          gave_up.store(true, std::memory_order_relaxed);
          return;
        }
        positions.ForEachFirstAfter(j, [&](std::int32_t k) { search.Evaluate(i, j, k); });
      },
      64);
  return !gave_up.load();
}

std::vector<std::int32_t> PositionsHull(const Positions& positions) {
  std::vector<Placed> placed(positions.size());
  ParallelLoop(placed.size(), [&](std::size_t q) {
    placed[q] = {positions.xy[q].X, positions.xy[q].Y, static_cast<std::int32_t>(q)};
  });
  SortPlaced(placed);
  return HullChain(placed);
}

}  // namespace

bool HullCornerPass(const Search& search, const SetFacts& set) {
  const Positions& positions = search.positions;
  if (!positions.Distinct()) return false;
  const auto n = static_cast<std::int32_t>(positions.point_count());
  const auto settled = [&](std::int32_t next) {
    const std::optional<BestCircle> best = search.incumbent.Result();
    return best && best->count == n - 3 && best->i < next;
  };
  std::optional<PencilCover> cover;
  std::vector<std::int32_t> hull;
  for (std::int32_t i = 0; i < n - 2; ++i) {
    if (settled(i)) return true;
    if (i == kMostFirstCorners) return false;
    const std::int32_t qa = search.PositionOf(i);
    if (!MayBeVertex(positions, qa)) return false;
    if (!cover) {
      cover.emplace(set, RegularLambda());
      hull = PositionsHull(positions);
    }
    const std::optional<CornerStar> star = StarAround(positions, qa, set.span, hull);
    if (!star) return false;
    if (!FirstCornerTriples(search, *cover, *star, i)) return false;
  }
  return settled(n);
}

}  // namespace bestcircle::fast
