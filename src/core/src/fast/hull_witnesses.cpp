/*
 * Tests the pencil of circles through a pair against chosen hull vertices. Judge seeds the pair
 * from fixed directions, then lets each open verdict's t pick the next vertices. The verdict's
 * lower radius bound gives OpenHalfWidth and OpenWindowSine their angle, and EvaluateWitnesses
 * turns the pair's listed points back into index triples.
 */
#include "fast/hull_witnesses.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "fast/corner_star.h"

namespace bestcircle::fast {

std::array<std::int32_t, 2> MostOutside(const ChainBoxes& hull, const TRealPoint& a,
                                        const TRealPoint& j, double t) {
  const double gx = j.X - a.X, gy = j.Y - a.Y;
  // The centre is the midpoint plus t times the perpendicular (-gy, gx): a = (0, 0), j = (2, 0), t
  // = 0.5 gives (1, 1).
  return hull.Farthest(a.X + gx / 2 - t * gy, a.Y + gy / 2 + t * gx, a.X, a.Y, gx, gy);
}

// Both helpers read hull_, so it must stay declared before them.
HullWitnesses::HullWitnesses(const Positions& positions, std::vector<std::int32_t> chain)
    : positions_(positions),
      hull_(std::move(chain)),
      boxes_(positions, hull_),
      extremes_(positions, hull_) {}

PencilCover::Verdict HullWitnesses::Judge(const PencilCover& cover, PencilCover::Pair& pair,
                                          std::int32_t qa, std::int32_t qj) const {
  const auto add = [&](std::int32_t q) {
    if (q < 0 || q == qa || q == qj) return;
    // Points into positions_.xy, since EvaluateWitnesses recovers the index by pointer
    // subtraction.
    pair.Add(&positions_.xy[static_cast<std::size_t>(q)]);
  };
  const TRealPoint &a = positions_.xy[static_cast<std::size_t>(qa)],
                   &j = positions_.xy[static_cast<std::size_t>(qj)];
  const double gx = j.X - a.X, gy = j.Y - a.Y;
  for (const double turn : kFarTurns) {
    const double c = std::cos(turn), s = std::sin(turn);
    add(extremes_.Farthest(c * gx - s * gy, s * gx + c * gy));
  }
  PencilCover::Verdict verdict = cover.Judge(pair);
  for (int round = 0; round < kRounds && verdict.from < kInfinity; ++round) {
    const std::size_t before = pair.Listed().size();
    for (const std::int32_t q : MostOutside(boxes_, a, j, verdict.t)) add(q);
    // Nothing new was listed, so judging again would gain nothing.
    if (pair.Listed().size() == before) break;
    verdict = cover.Judge(pair);
  }
  return verdict;
}

double OpenHalfWidth(const SetFacts& set, const PencilCover::Verdict& verdict) {
  // Rounded up to keep the bound valid; span 1 and from 1 give sine 0.5, about pi/6.
  const double sine = set.span / (2 * verdict.from) * (1 + 0x1p-50);
  return sine < 1 ? std::asin(sine) * (1 + 0x1p-50) + kNarrowerBy : 2.0;
}

double OpenWindowSine(const SetFacts& set, const PencilCover::Verdict& verdict) {
  const double half_width = OpenHalfWidth(set, verdict);
  // Beyond pi/2 the sine falls again and would no longer bound the window.
  return half_width < std::numbers::pi / 2 ? std::sin(half_width) : 1.0;
}

void EvaluateWitnesses(const Search& search, const PencilCover::Pair& pair, std::int32_t i,
                       std::int32_t j) {
  for (const TRealPoint* w : pair.Listed()) {
    const auto q = static_cast<std::int32_t>(w - search.positions.xy.data());
    // Negative when the position has no index after j.
    const std::int32_t k = search.positions.FirstIndexAfter(q, j);
    if (k >= 0) search.Evaluate(i, j, k, q, *w);
  }
}

}  // namespace bestcircle::fast
