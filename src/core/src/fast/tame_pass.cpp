#include <algorithm>
#include <cstdint>

#include "fast/passes.h"
#include "fast/tame_thirds.h"
#include "fast/work_order.h"

namespace bestcircle::fast {
// The tame triples: corners of each pair from the ladder at the pair's own
// margins.
void TamePass(const Search& search, const SetFacts& set, const Ladder& ladder,
              const StripGrid& grid) {
  const double lambda = TameLambda();
  // The first two corners at the margins of every tame triple: the largest
  // bisector amplification of the set.
  const double widest = RoundUp(set.span / set.min_x_gap);
  const CornerBounds any = BoundsFor(set, {Bisector::kFirstPair, lambda, widest});
  const CornerBounds any_second = BoundsFor(
      set, {Bisector::kSecondPair, lambda, std::min(widest, kTameSecondPairAmplification)});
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

}  // namespace bestcircle::fast
