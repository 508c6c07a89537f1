#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "fast/corner_star.h"
#include "fast/hull_chain.h"
#include "fast/hull_witnesses.h"
#include "fast/passes.h"
#include "fast/pencil_cover.h"
#include "fast/tame_thirds.h"
#include "fast/work_order.h"

namespace bestcircle::fast {
namespace {

// The margins of the first two corners of every tame triple: those of the
// largest bisector amplification of the set.
std::array<double, 2> TameCornerMargins(const SetFacts& set) {
  const double lambda = TameLambda();
  const double widest = RoundUp(set.span / set.min_x_gap);
  const CornerBounds any = BoundsFor(set, {Bisector::kFirstPair, lambda, widest});
  const CornerBounds any_second = BoundsFor(
      set, {Bisector::kSecondPair, lambda, std::min(widest, kTameSecondPairAmplification)});
  return {std::max(any.first, any_second.first), std::max(any.second, any_second.second)};
}

}  // namespace

// The tame triples: corners of each pair from the ladder at the pair's own
// margins.
void TamePass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid) {
  const std::array<double, 2> margins = TameCornerMargins(set);
  const auto firsts = FirstOccurrences(search.positions, ladder.Indices(margins[0]));
  const auto& seconds = ladder.Indices(margins[1]);
  const TameThirds thirds(search.positions, set, ladder, grid);
  const Positions& positions = search.positions;
  const auto n = static_cast<std::int32_t>(positions.point_count());
  // Where every triple left must hold every other point (the incumbent
  // does), a few vertices of the outermost layer rule out most of a pair's
  // circles at once: then only the third corners whose circle they leave
  // open, and their own, are tried. A pair whose third corners are every
  // position (its margins grow with the coordinates' magnitude, as far from
  // the origin) is then a few checks, not a screen a position. The layer's
  // boxes are set up before the pairs, on the workers.
  const PencilCover cover(set, TameLambda());
  std::optional<HullWitnesses> hull;
  if (!firsts.empty() && search.incumbent.Need(firsts.front()) >= n - 3) {
    hull.emplace(positions,
                 ladder.OuterChain().size() >= 3 ? ladder.OuterChain() : PositionsHull(positions));
  }
  ForEachPair(positions, firsts, seconds, search.incumbent, [&](std::int32_t i, std::int32_t j) {
    const auto evaluate = [&](std::int32_t k, std::int32_t q, const TRealPoint& p3) {
      search.Evaluate(i, j, k, q, p3);
    };
    // Without the hull the first corner's triples need not hold every other
    // point; with it, every later one's must too, since the bar only rises.
    if (!hull) {
      thirds.ForEach(i, j, evaluate);
      return;
    }
    const TRealPoint &p1 = search.Point(i), &p2 = search.Point(j);
    const std::int32_t q1 = search.PositionOf(i), q2 = search.PositionOf(j);
    PencilCover::Pair pair(p1, p2);
    const PencilCover::Verdict verdict = hull->Judge(cover, pair, q1, q2);
    EvaluateWitnesses(search, pair, i, j);
    if (verdict.from == kInfinity) return;
    // The open circles' third corners lie near the line from i to j: a
    // cheaper test than the verdict's.
    const double window = OpenWindowSine(set, verdict);
    thirds.ForEach(i, j, [&](std::int32_t k, std::int32_t q, const TRealPoint& p3) {
      if (window < 1 && !InWindow(p1, p2, p3, window)) return;
      if (cover.MayBeOpen(verdict, p1, p2, p3)) evaluate(k, q, p3);
    });
  });
}

}  // namespace bestcircle::fast
